using ZelvoEngine;

// Reads, sets and reads back the device's settings, the quality levels, an audio source's stored settings and
// the keyboard's static flags; each line logged under "device ".
public class SettingsProbe : MonoBehaviour
{
    static void Log(string text)
    {
        Debug.Log("device " + text);
    }

    static string Quality()
    {
        return (int)QualitySettings.currentLevel + " " + QualitySettings.shadowCascades + " " +
               QualitySettings.shadowDistance.ToString("F1") + " " + QualitySettings.softVegetation;
    }

    static string Location()
    {
        LocationInfo at = iPhoneInput.lastLocation;
        return at.latitude.ToString("F2") + " " + at.longitude.ToString("F2") + " " + at.altitude.ToString("F1") +
               " " + at.horizontalAccuracy.ToString("F1") + " " + at.verticalAccuracy.ToString("F1");
    }

    static string Source(AudioSource source)
    {
        return source.volume.ToString("F2") + " " + source.pitch.ToString("F2") + " " + source.clip.name + " " +
               source.loop + " " + source.ignoreListenerVolume + " " + source.playOnAwake + " " +
               source.minVolume.ToString("F2") + " " + source.maxVolume.ToString("F2") + " " +
               source.rolloffFactor.ToString("F2") + " " + (int)source.velocityUpdateMode;
    }

    static string Rotations()
    {
        return iPhoneKeyboard.autorotateToPortrait + " " + iPhoneKeyboard.autorotateToPortraitUpsideDown + " " +
               iPhoneKeyboard.autorotateToLandscapeLeft + " " + iPhoneKeyboard.autorotateToLandscapeRight;
    }

    static string Area()
    {
        Rect area = iPhoneKeyboard.area;
        return area.x + " " + area.y + " " + area.width + " " + area.height;
    }

    iPhoneKeyboard keyboard;

    void Update()
    {
        switch (Time.frameCount)
        {
        case 2:
            ScreenSettings();
            Identity();
            QualityLevels();
            AudioSettings();
            KeyboardFlags();
            Log("orientation " + (int)iPhoneInput.orientation);
            Log("location " + (int)iPhoneSettings.locationServiceStatus + " " +
                iPhoneSettings.locationServiceEnabledByUser + " " + Location());
            iPhoneSettings.StartLocationServiceUpdates(5, 10);
            Log("location started " + (int)iPhoneSettings.locationServiceStatus);
            iPhoneUtils.Vibrate();
            break;
        case 3:
            Log("orientation " + (int)iPhoneInput.orientation);
            break;
        case 4:
            Log("location " + (int)iPhoneSettings.locationServiceStatus + " " + Location());
            iPhoneSettings.StopLocationServiceUpdates();
            Log("location stopped " + (int)iPhoneSettings.locationServiceStatus);
            break;
        case 5:
            keyboard = iPhoneKeyboard.Open("first", iPhoneKeyboardType.Default, false, false, false);
            keyboard.text = "second";
            Log("keyboard " + keyboard.text + " " + keyboard.active + " " + iPhoneKeyboard.visible);
            keyboard.active = false;
            Log("keyboard hidden " + keyboard.active + " " + iPhoneKeyboard.visible + " " + Area());
            keyboard.active = true;
            Log("keyboard again " + keyboard.text + " " + keyboard.active);
            keyboard.active = false;
            break;
        }
    }

    static void ScreenSettings()
    {
        iPhoneScreenOrientation loaded = iPhoneSettings.screenOrientation;
        iPhoneSettings.verticalOrientation = false;
        string landscape = (int)iPhoneSettings.screenOrientation + " " + iPhoneSettings.verticalOrientation;
        iPhoneSettings.verticalOrientation = true;
        Log("vertical " + landscape + ", " + (int)iPhoneSettings.screenOrientation + " " +
            iPhoneSettings.verticalOrientation);
        iPhoneSettings.screenOrientation = loaded;

        string darken = iPhoneSettings.screenCanDarken.ToString();
        iPhoneSettings.screenCanDarken = false;
        darken += " " + iPhoneSettings.screenCanDarken;
        iPhoneSettings.screenCanDarken = true;
        Log("darken " + darken + " " + iPhoneSettings.screenCanDarken);

        string touches = iPhoneInput.multiTouchEnabled.ToString();
        iPhoneInput.multiTouchEnabled = true;
        touches += " " + iPhoneInput.multiTouchEnabled;
        iPhoneInput.multiTouchEnabled = false;
        Log("multitouch " + touches + " " + iPhoneInput.multiTouchEnabled);
    }

    static void Identity()
    {
        Log("identifier " + iPhoneSettings.uniqueIdentifier);
        Log("name " + iPhoneSettings.name);
        Log("model " + iPhoneSettings.model);
        Log("system " + iPhoneSettings.systemName + " " + iPhoneSettings.systemVersion);
        Log("generation " + (int)iPhoneSettings.generation + " " + (int)iPhoneSettings.generation);
        Log("reachability " + (int)iPhoneSettings.internetReachability);
    }

    static void QualityLevels()
    {
        string line = Quality();
        QualitySettings.IncreaseLevel();
        line += ", " + Quality();
        QualitySettings.IncreaseLevel();
        QualitySettings.IncreaseLevel();
        line += ", " + Quality();
        QualitySettings.DecreaseLevel();
        line += ", " + Quality();
        QualitySettings.currentLevel = (QualityLevel)(-3);
        QualitySettings.DecreaseLevel();
        line += ", " + Quality();
        Log("quality " + line);

        QualitySettings.shadowCascades = 3;
        QualitySettings.shadowDistance = 42.5f;
        QualitySettings.softVegetation = true;
        line = Quality();
        QualitySettings.currentLevel = QualityLevel.Fast;
        line += ", " + Quality();
        QualitySettings.currentLevel = QualityLevel.Fastest;
        Log("quality set " + line + ", " + Quality());
        QualitySettings.currentLevel = QualityLevel.Good;
    }

    static void AudioSettings()
    {
        AudioSource source = (AudioSource)GameObject.Find("Speaker").GetComponent(typeof(AudioSource));
        string loaded = Source(source);
        source.pitch = 20;
        string high = source.pitch.ToString("F2");
        source.pitch = 0;
        source.ignoreListenerVolume = true;
        source.playOnAwake = true;
        source.velocityUpdateMode = AudioVelocityUpdateMode.Fixed;
        Log("source " + loaded + ", " + high + " " + Source(source));
    }

    static void KeyboardFlags()
    {
        string line = iPhoneKeyboard.hideInput + " " + Rotations();
        iPhoneKeyboard.hideInput = true;
        iPhoneKeyboard.autorotateToPortrait = false;
        iPhoneKeyboard.autorotateToLandscapeRight = false;
        line += ", " + iPhoneKeyboard.hideInput + " " + Rotations();
        iPhoneKeyboard.hideInput = false;
        iPhoneKeyboard.autorotateToPortrait = true;
        iPhoneKeyboard.autorotateToLandscapeRight = true;
        Log("keyboard flags " + line + ", " + iPhoneKeyboard.hideInput + " " + Rotations() + ", area " + Area());
    }
}
