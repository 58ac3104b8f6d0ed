#include "Runtime/Graphics/Screenshot.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cmath>

namespace
{
DocumentsFolderFunction gDocumentsFolder = &GetDocumentsFolder;
std::string gPendingPath;

// The window rectangle is a float rectangle from the render manager: a value outside the int range
// converts to 0, so that it reads nothing instead of an undefined size.
int ToPixels(float value)
{
    if (!(std::fabs(value) < 2147483520.0f))
        return 0;
    return static_cast<int>(value);
}

void LogCaptureError(const char* message, int line)
{
    LogMessageWithLocation(message, 0, "Runtime/Misc/CaptureScreenshot", line, kLogError, 0, 0);
}
} // namespace

void SetScreenshotFolderFunction(DocumentsFolderFunction function)
{
    gDocumentsFolder = function != nullptr ? function : &GetDocumentsFolder;
}

void CaptureScreenshot(const std::string& name)
{
    // A name with folders in it could write anywhere; the request is refused and an earlier one stands.
    if (!IsPlainFileName(name))
    {
        ErrorString(Format("'%s' is not a plain file name for the documents folder", name.c_str()));
        return;
    }
    gPendingPath = AppendPathComponent(gDocumentsFolder(), name);
}

const std::string& GetPendingScreenshotPath()
{
    return gPendingPath;
}

void CaptureScreenshotAtEndOfFrame()
{
    if (gPendingPath.empty())
        return;
    const Rectf window = GetScreenWindowRect();
    const int x = ToPixels(window.x), y = ToPixels(window.y);
    const int width = ToPixels(window.width), height = ToPixels(window.height);
    {
        ImageBuffer frame(width, height, kTexFormatRGBA32);
        if (!frame.IsEmpty() && gGfxDevice != nullptr &&
            gGfxDevice->ReadPixels(x, y, width, height, frame.GetImageData()))
        {
            ImageBuffer rgb(width, height, kTexFormatRGB24);
            BlitImage(rgb, frame);
            if (!WritePNGFile(rgb, gPendingPath))
                LogCaptureError("Failed to store screen shot", 46);
        }
        else
            LogCaptureError("Failed to capture screen shot", 51);
    }
    gPendingPath.clear();
}
