#include "Runtime/Audio/AudioLoopback.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include "External/AudioQueue/AudioQueue.h"
#include "Runtime/Audio/AudioManager.h"

namespace
{
LPALCLOOPBACKOPENDEVICESOFT gOpenLoopback = nullptr;
LPALCRENDERSAMPLESSOFT gRenderSamples = nullptr;
ALCdevice* gLoopbackDevice = nullptr;

// Key and value pairs ended by 0. Stereo float must agree with kLoopbackChannels and the float
// vector that rendering fills.
const ALCint kLoopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                      ALC_STEREO_SOFT,
                                      ALC_FORMAT_TYPE_SOFT,
                                      ALC_FLOAT_SOFT,
                                      ALC_FREQUENCY,
                                      kLoopbackSampleRate,
                                      ALC_HRTF_SOFT,
                                      ALC_FALSE,
                                      0};

ALCdevice* OpenLoopbackDevice()
{
    gLoopbackDevice = gOpenLoopback != nullptr ? gOpenLoopback(nullptr) : nullptr;
    return gLoopbackDevice;
}

bool LoadEntryPoints()
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    gOpenLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    gRenderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return gOpenLoopback != nullptr && gRenderSamples != nullptr;
}
} // namespace

bool UseLoopbackAudioDevice()
{
    if (!LoadEntryPoints())
        return false;
    AudioDeviceHooks hooks;
    // The hooks are copied but the attributes only pointed to, so that array has to outlive this
    // call.
    hooks.openDevice = &OpenLoopbackDevice;
    hooks.contextAttributes = kLoopbackAttributes;
    SetAudioDeviceHooks(hooks);
    return true;
}

void UseDefaultAudioDevice()
{
    SetAudioDeviceHooks(AudioDeviceHooks());
}

ALCdevice* OpenDroppingLoopbackDevice()
{
    return LoadEntryPoints() ? OpenLoopbackDevice() : nullptr;
}

const int* GetLoopbackContextAttributes()
{
    return kLoopbackAttributes;
}

void DropLoopbackAudio(double seconds)
{
    static double owed = 0.0;
    static std::vector<float> dropped;
    // The fraction of a frame is carried over, so no time is lost: 0.016 s is 705.6 frames, which
    // mixes 705 and leaves 0.6; the next 0.016 s makes 706.2 and mixes 706.
    owed += seconds * kLoopbackSampleRate;
    const int frames = static_cast<int>(owed);
    owed -= frames;
    dropped.clear();
    RenderLoopbackAudio(frames, dropped);
}

bool RenderLoopbackAudio(int frames, std::vector<float>& samples)
{
    ALCdevice* device = GetOpenALDevice();
    // Comparing with the current device also rejects a loopback device that has since been closed
    // or replaced.
    if (device == nullptr || device != gLoopbackDevice || gRenderSamples == nullptr || frames < 0)
        return false;
    // Kept as an index because the resize may move the storage; the floats it adds are zero, which
    // is the silence left when nothing is mixed.
    const size_t at = samples.size();
    samples.resize(at + static_cast<size_t>(frames) * kLoopbackChannels);
    // An inactive audio session is not heard: silence, and the mixer stands still as a paused device's does.
    if (frames > 0 && AudioSessionIsOutputHeard())
        gRenderSamples(device, samples.data() + at, frames);
    return true;
}
