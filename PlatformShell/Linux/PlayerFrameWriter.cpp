/*
 * Saves chosen frames of a run as numbered PNG files. Begin prepares the folder and registers
 * OnPresented as the reader of presented frames; from then on each call picks, reads back, turns
 * and stores one frame, until End removes the reader. A frame that fails is logged and counted,
 * and the run goes on. The counts and the folder stay readable after End.
 */
#include "PlatformShell/Linux/PlayerFrameWriter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "PlatformShell/Linux/FramePresentation.h"
#include "PlatformShell/Linux/GLWindow.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

bool PlayerFrameWriter::Begin(const std::string& folder, int interval)
{
    // An existing folder is fine. mkdir makes only the last part of the path, so the parent must
    // exist.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
    {
        ConsolePrintf("Cannot create the frame folder '%s'\n", folder.c_str());
        return false;
    }
    struct stat info;
    // EEXIST is also reported when a plain file has that name, so the type needs its own check.
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        ConsolePrintf("The frame folder '%s' is not a folder\n", folder.c_str());
        return false;
    }
    // The PNG writer resolves relative paths against the data folder; the frames belong where the user asked.
    char* resolved = realpath(folder.c_str(), nullptr);
    // realpath allocates its result, hence the free; if it fails, the path is used as given.
    m_Folder = resolved != nullptr ? resolved : folder;
    std::free(resolved);
    m_Interval = interval;
    m_Written = 0;
    m_Failed = 0;
    m_Active = true;
    // Registered last, because OnPresented uses the folder, interval and counters set above.
    SetPresentedFrameReader(OnPresented, this);
    return true;
}

void PlayerFrameWriter::End()
{
    // A writer that never began must not remove a reader that somebody else registered.
    if (!m_Active)
        return;
    SetPresentedFrameReader(nullptr, nullptr);
    m_Active = false;
}

bool PlayerFrameWriter::ShouldWrite(int frame, int interval, bool last)
{
    // The test for interval > 0 also prevents a division by zero. With interval 10 and 23 frames,
    // frames 10, 20 and 23 are written.
    return last || (interval > 0 && frame % interval == 0);
}

std::string PlayerFrameWriter::FrameFileName(int frame)
{
    return Format("frame-%05d.png", frame);
}

void PlayerFrameWriter::OnPresented(WindowSurface& surface, int frame, bool last, void* userData)
{
    auto* writer = static_cast<PlayerFrameWriter*>(userData);
    // The reader counts frames from 0, file names and the interval from 1.
    const int number = frame + 1;
    if (!ShouldWrite(number, writer->m_Interval, last))
        return;
    std::vector<std::uint8_t> rgba;
    if (!ReadSurfacePixels(surface, rgba))
    {
        ErrorString(Format("Could not read frame %d back from the window surface", number));
        ++writer->m_Failed;
        return;
    }
    // Upright, as the desktop window shows it: a landscape screen's frame is turned a quarter turn.
    FramePresentation presentation;
    presentation.orientation = GetScreenOrientation();
    presentation.surfaceWidth = static_cast<int>(surface.width);
    presentation.surfaceHeight = static_cast<int>(surface.height);
    std::vector<std::uint8_t> shown;
    presentation.Turn(rgba, shown);
    const int width = presentation.GetWidth();
    const int height = presentation.GetHeight();
    const ImageReference image(width, height, width * 4, kTexFormatRGBA32, shown.data());
    const std::string path = writer->m_Folder + "/" + FrameFileName(number);
    if (WritePNGFile(image, path))
        ++writer->m_Written;
    else
    {
        ErrorString(Format("Could not write frame %d to '%s'", number, path.c_str()));
        ++writer->m_Failed;
    }
}
