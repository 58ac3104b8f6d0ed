using System;
using System.Runtime.CompilerServices;
using ZelvoEngine;

// Uses what the device offers a game, in order, and says what it saw: the device's identity and network,
// dimming and vibration, a location update, an address typed into the keyboard that is then opened and
// downloaded, a keyboard dropped to the collector, and a movie from the data's raw files played to its end.
// The player's pause, resume and quit are logged as they reach the script; every frame's count is kept
// as a preference.
public class DeviceProbe : MonoBehaviour
{
    iPhoneKeyboard address;
    iPhoneKeyboard dropped;
    WeakReference droppedReference;
    int frame;
    int dropAt = -1;
    bool paused;
    bool locationShown;
    WWW download;

    void Start()
    {
        Debug.Log("identity: " + iPhoneSettings.uniqueIdentifier.Length + " | " + iPhoneSettings.name + " | " +
                  iPhoneSettings.model + " | " + iPhoneSettings.systemName + " | " +
                  iPhoneSettings.systemVersion);
        Debug.Log("generation: " + iPhoneSettings.generation);
        Debug.Log("reachability: " + iPhoneSettings.internetReachability);
        iPhoneSettings.screenCanDarken = false;
        Debug.Log("screen can darken: " + iPhoneSettings.screenCanDarken);
        iPhoneUtils.Vibrate();
        Debug.Log("location enabled: " + iPhoneSettings.locationServiceEnabledByUser);
        iPhoneSettings.StartLocationServiceUpdates(5, 10);
        Debug.Log("location status: " + iPhoneSettings.locationServiceStatus);
        address = iPhoneKeyboard.Open("", iPhoneKeyboardType.URL, false, false, false);
    }

    void Update()
    {
        ++frame;
        // The last frame's count is what a quit must save.
        PlayerPrefs.SetInt("probe frame", frame);
        if (paused)
            Debug.Log("Update ran while paused");
        if (!locationShown && iPhoneSettings.locationServiceStatus == LocationServiceStatus.Running)
        {
            locationShown = true;
            LocationInfo at = iPhoneInput.lastLocation;
            Debug.Log(string.Format("location: {0:F2} {1:F2} {2} {3} {4} {5}", at.latitude, at.longitude,
                                    at.altitude, at.horizontalAccuracy, at.verticalAccuracy, at.timestamp > 0));
            iPhoneSettings.StopLocationServiceUpdates();
            Debug.Log("location status: " + iPhoneSettings.locationServiceStatus);
        }
        if (address != null && address.done)
        {
            string url = address.text;
            address = null;
            Application.OpenURL(url);
            download = new WWW(url);
            OpenKeyboardToDrop();
            dropAt = frame + 2;
        }
        if (frame == dropAt)
        {
            Debug.Log("keyboard to drop shown: " + iPhoneKeyboard.visible);
            DropKeyboard();
        }
        if (droppedReference != null)
            Collect();
        if (download != null)
            Download();
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    void OpenKeyboardToDrop()
    {
        dropped = iPhoneKeyboard.Open("dropped", iPhoneKeyboardType.Default, false, false, false);
        droppedReference = new WeakReference(dropped);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    void DropKeyboard()
    {
        dropped = null;
    }

    // The collector finalizes the keyboard on its own thread; the keyboard goes on the main thread's next
    // frame.
    void Collect()
    {
        if (!droppedReference.IsAlive)
        {
            Debug.Log("keyboard after the collector's frame: " + iPhoneKeyboard.visible);
            droppedReference = null;
            return;
        }
        if (frame < dropAt)
            return;
        GC.Collect();
        GC.WaitForPendingFinalizers();
        if (!droppedReference.IsAlive)
            Debug.Log("keyboard finalized: " + iPhoneKeyboard.visible);
    }

    void Download()
    {
        if (!download.isDone)
        {
            // The download runs beside a clock that does not wait for it.
            System.Threading.Thread.Sleep(2);
            return;
        }
        Debug.Log("downloaded: '" + download.error + "' " + download.bytes.Length + " " + download.data);
        download = null;
        iPhoneUtils.PlayMovie("colors.avi", Color.black, iPhoneMovieControlMode.Hidden,
                              iPhoneMovieScalingMode.AspectFit);
        Debug.Log("movie asked for");
    }

    void OnApplicationQuit()
    {
        Debug.Log("OnApplicationQuit at frame " + frame);
    }

    void OnApplicationPause(bool pause)
    {
        paused = pause;
        Debug.Log("OnApplicationPause(" + pause + ") at frame " + frame);
    }
}
