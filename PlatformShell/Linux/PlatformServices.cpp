// The platform services of Runtime/Misc/PlayerPlatform.h on Linux.

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
PlatformView* gMainView = nullptr;

MonotonicClockSource gClockSource = nullptr;
bool gClockStarted = false;
double gClockStart = 0.0;

double SystemMonotonicSeconds()
{
    using namespace std::chrono;
    return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}

double ReadClockSource()
{
    return gClockSource != nullptr ? gClockSource() : SystemMonotonicSeconds();
}

// Makes the folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

void SetMainView(PlatformView* view)
{
    gMainView = view;
}

PlatformView* GetMainView()
{
    return gMainView;
}

PlatformView* FindGLView()
{
    if (gMainView == nullptr)
        return nullptr;
    for (PlatformView* view : gMainView->subviews)
    {
        if (view != nullptr && view->isGLView)
            return view;
    }
    return nullptr;
}

bool DeliverTouchesToOverlay(const int* phases, std::size_t count)
{
    if (gMainView == nullptr)
        return false;
    for (auto view = gMainView->subviews.rbegin(); view != gMainView->subviews.rend(); ++view)
    {
        if (*view == nullptr || (*view)->touchesEnded == nullptr)
            continue;
        PlatformView* overlay = *view;
        for (std::size_t i = 0; i < count; ++i)
        {
            if (phases[i] == 3) // ended
            {
                overlay->touchesEnded(overlay->owner);
                break;
            }
        }
        return true;
    }
    return false;
}

std::string GetDocumentsFolder()
{
    // Beside the preference file, in the product's folder of the user's data folder.
    const std::string folder = GetPreferenceFolder() + "/Documents";
    // A data folder that cannot be written was told once; its documents folder cannot be made either.
    if (CanWritePreferenceFolder() && !MakeFolders(folder))
        ErrorString(Format("Could not create the documents folder %s", folder.c_str()));
    return folder;
}

std::string GetDocumentsFilePath(const std::string& fileName)
{
    if (!IsPlainFileName(fileName))
    {
        ErrorString(Format("'%s' is not a plain file name for the documents folder", fileName.c_str()));
        return std::string();
    }
    return GetDocumentsFolder() + "/" + fileName;
}

double MonotonicSeconds()
{
    const double now = ReadClockSource();
    if (!gClockStarted)
    {
        gClockStarted = true;
        gClockStart = now;
    }
    return now - gClockStart;
}

void SetMonotonicClockSource(MonotonicClockSource source)
{
    // A new source has its own origin: the next reading starts again at 0.
    gClockSource = source;
    gClockStarted = false;
}

bool IsMonotonicClockStepped()
{
    return gClockSource != nullptr;
}

bool IsPlayModeActive()
{
    return true;
}
