using ZelvoEngine;

// In frame 2: the device's facts, the screen's size and modes, and resolution requests from each
// orientation, with the three keys each request writes read back (deleted before each request). The screen is
// turned upright again at the end.
public class ScreenProbe : MonoBehaviour
{
    const string kWidthKey = "Screenmanager Resolution Width";
    const string kHeightKey = "Screenmanager Resolution Height";
    const string kFullscreenKey = "Screenmanager Is Fullscreen mode";

    static string Size()
    {
        return (int)iPhoneSettings.screenOrientation + " " + Screen.width + "x" + Screen.height;
    }

    static string Describe(Resolution resolution)
    {
        return resolution.width + "x" + resolution.height + "@" + resolution.refreshRate;
    }

    static void Request(iPhoneScreenOrientation from, int width, int height)
    {
        iPhoneSettings.screenOrientation = from;
        PlayerPrefs.DeleteKey(kWidthKey);
        PlayerPrefs.DeleteKey(kHeightKey);
        PlayerPrefs.DeleteKey(kFullscreenKey);
        Screen.SetResolution(width, height, false);
        Debug.Log("screen SetResolution " + width + "x" + height + " from " + (int)from + ": " + Size() + " keys " +
                  PlayerPrefs.GetInt(kWidthKey, -1) + " " + PlayerPrefs.GetInt(kHeightKey, -1) + " " +
                  PlayerPrefs.GetInt(kFullscreenKey, -1) + " current " + Describe(Screen.currentResolution));
    }

    void Update()
    {
        if (Time.frameCount != 2)
            return;
        Debug.Log("system " + SystemInfo.operatingSystem + "|" + SystemInfo.processorType + "|" +
                  SystemInfo.processorCount + "|" + SystemInfo.systemMemorySize + "|" + SystemInfo.graphicsMemorySize +
                  "|" + SystemInfo.graphicsDeviceName + "|" + SystemInfo.graphicsDeviceVendor + "|" +
                  SystemInfo.graphicsDeviceVersion);
        Debug.Log("system supports render textures " + SystemInfo.supportsRenderTextures + ", formats " +
                  SystemInfo.SupportsRenderTextureFormat(-1) + " " + SystemInfo.SupportsRenderTextureFormat(0) + " " +
                  SystemInfo.SupportsRenderTextureFormat(1) + " " + SystemInfo.SupportsRenderTextureFormat(2) +
                  ", image effects " + SystemInfo.supportsImageEffects + ", shadows " + SystemInfo.supportsShadows +
                  ", vertex programs " + SystemInfo.supportsVertexPrograms);
        Debug.Log("screen " + Size() + " current " + Describe(Screen.currentResolution) + " resolutions " +
                  Screen.resolutions.Length + " full screen " + Screen.fullScreen);
        Screen.lockCursor = true;
        bool locked = Screen.lockCursor;
        Screen.showCursor = false;
        bool shown = Screen.showCursor;
        Screen.showCursor = true;
        Debug.Log("screen lockCursor after set " + locked + ", showCursor after clear " + shown + " then " +
                  Screen.showCursor);

        Request(iPhoneScreenOrientation.Portrait, 480, 320);
        Request(iPhoneScreenOrientation.LandscapeRight, 320, 480);
        Request(iPhoneScreenOrientation.LandscapeLeft, 480, 320);
        Request(iPhoneScreenOrientation.LandscapeRight, 800, 600);
        Request(iPhoneScreenOrientation.Portrait, 800, 600);
        Request(iPhoneScreenOrientation.PortraitUpsideDown, 600, 800);
        Request(iPhoneScreenOrientation.PortraitUpsideDown, 800, 600);

        iPhoneSettings.screenOrientation = iPhoneScreenOrientation.LandscapeRight;
        PlayerPrefs.DeleteKey(kWidthKey);
        Screen.fullScreen = true;
        Debug.Log("screen fullScreen true: " + Size() + " key " + PlayerPrefs.GetInt(kWidthKey, -1));
        Screen.fullScreen = false;
        Debug.Log("screen fullScreen false: " + Size() + " key " + PlayerPrefs.GetInt(kWidthKey, -1) + " full screen " +
                  Screen.fullScreen);
        iPhoneSettings.screenOrientation = iPhoneScreenOrientation.Portrait;
    }
}
