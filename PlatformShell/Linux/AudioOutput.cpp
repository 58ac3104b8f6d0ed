#include "PlatformShell/Linux/AudioOutput.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool AnyMatches(const char* pattern)
{
    glob_t found;
    const bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}
} // namespace

bool HasSoundOutput()
{
    const char* server = std::getenv("PULSE_SERVER");
    if (server != nullptr && server[0] != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtimeFolder =
        runtime != nullptr && runtime[0] != '\0' ? runtime : "/run/user/" + std::to_string(getuid());
    if (Exists(runtimeFolder + "/pulse/native") || Exists(runtimeFolder + "/pipewire-0"))
        return true;
    // ALSA playback devices are named pcmC<card>D<device>p.
    return AnyMatches("/dev/snd/pcmC*D*p") || Exists("/dev/dsp");
}

void ChooseAudioOutput()
{
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if ((drivers != nullptr && drivers[0] != '\0') || HasSoundOutput())
        return;
    // OpenAL Soft reads its driver list once, on its first call; this runs before any.
    setenv("ALSOFT_DRIVERS", "null", 1);
    ConsolePrintf("-> no sound device: the sound goes nowhere (OpenAL Soft's no-output device)\n");
}
