#include "Runtime/Audio/AudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <string>

#include "External/AudioQueue/AudioQueue.h"
#include "Runtime/Audio/AudioChannel.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLoopback.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kDefaultSpeedOfSound = 343.3f;

struct OpenALState
{
    ALCcontext* context = nullptr;
    ALCdevice* device = nullptr;
    bool deviceOpen = false;
    bool initialized = false;
    bool deviceLost = false;
    // The output device could not be opened: a loopback device stands in, its mix dropped every frame.
    bool droppingOutput = false;
    int framesSinceConnectionCheck = 0;
    AudioDeviceHooks hooks;
    std::vector<unsigned> sourcePool;
    std::vector<unsigned> releasedSources;
};

OpenALState gAL;

AudioSource* ResolveSource(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->GetClassID() == CLASS_AudioSource ? static_cast<AudioSource*>(object)
                                                                          : nullptr;
}

// How many frames go by between two looks at whether the device is still there: a few a second.
const int kConnectionCheckFrames = 10;

// A sound server that goes away takes the device with it: OpenAL stops every source and mixes no more, and
// the device cannot be opened again without losing every buffer and source the game holds. The game goes on
// silent, and says so once.
void WatchDeviceConnection()
{
    if (!gAL.deviceOpen || gAL.deviceLost || ++gAL.framesSinceConnectionCheck < kConnectionCheckFrames)
        return;
    gAL.framesSinceConnectionCheck = 0;
    if (!alcIsExtensionPresent(gAL.device, "ALC_EXT_disconnect"))
        return;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(gAL.device, ALC_CONNECTED, 1, &connected);
    if (connected != ALC_FALSE)
        return;
    gAL.deviceLost = true;
    ConsolePrintf("-> the sound device was lost: the game goes on silent\n");
}

void RunAudioUpdate()
{
    WatchDeviceConnection();
    if (gAL.droppingOutput && gAL.deviceOpen)
    {
        // The time since the last frame as the player's clock has it, as a device plays on whatever the
        // game's time scale: the frame's delta is of the game's time, and dividing it by the scale a script
        // changed in the frame would send the sound ahead. A frame that took long (a level's load) mixes at
        // most a second.
        TimeManager* time = GetTimeManager();
        static double lastRealtime = 0.0;
        const double realtime = time != nullptr ? time->GetRealtimeSinceStartup() : lastRealtime;
        const double elapsed = realtime - lastRealtime;
        DropLoopbackAudio(std::isfinite(elapsed) ? std::clamp(elapsed, 0.0, 1.0) : 0.0);
        lastRealtime = realtime;
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
    // The music queue's buffers come back here, on the main thread, once per frame.
    AudioQueuePumpCallbacks();
}

void RunAudioFixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void SetAudioPauseService(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(pause);
}
} // namespace

AudioManager::AudioManager(int mode)
    : Super(mode), m_Volume(1.0f), m_ListenerVolume(1.0f), m_SpeedOfSound(kDefaultSpeedOfSound),
      m_DopplerFactor(0.0f), m_IsPaused(false)
{
    ProbeOpenALExtensions();
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_POSITION, origin);
    alListenerfv(AL_VELOCITY, origin);
    alListenerfv(AL_ORIENTATION, orientation);
    alSpeedOfSound(kDefaultSpeedOfSound);
    alDopplerFactor(0.0f);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

AudioManager::~AudioManager()
{
    m_PausedSources.clear();
    for (AudioListener* listener : m_Listeners)
        listener->DetachFromManager();
    m_Listeners.clear();
    m_Sources.clear();
}

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", 2048);
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(AudioManager);
IMPLEMENT_OBJECT_SERIALIZE(AudioManager);

void AudioManager::InitializeClass()
{
    InitializeOpenAL();
    SetPlayerLoopStep(kPlayerLoopAudioFixedUpdate, &RunAudioFixedUpdate);
    SetPlayerLoopStep(kPlayerLoopAudioUpdate, &RunAudioUpdate);
    PlayerLevelServices services = GetPlayerLevelServices();
    services.setAudioPause = &SetAudioPauseService;
    SetPlayerLevelServices(services);
}

void AudioManager::CleanupClass()
{
    SetPlayerLoopStep(kPlayerLoopAudioFixedUpdate, nullptr);
    SetPlayerLoopStep(kPlayerLoopAudioUpdate, nullptr);
    PlayerLevelServices services = GetPlayerLevelServices();
    if (services.setAudioPause == &SetAudioPauseService)
    {
        services.setAudioPause = nullptr;
        SetPlayerLevelServices(services);
    }
    CleanupOpenAL();
}

void AudioManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_ListenerVolume = m_Volume;
    // A damaged file must not hand OpenAL a value it refuses (and then keeps the old one silently).
    if (m_SpeedOfSound > 0.0f)
        alSpeedOfSound(m_SpeedOfSound);
    if (m_DopplerFactor >= 0.0f)
        alDopplerFactor(m_DopplerFactor);
    ApplyVolumeToSources();
}

void AudioManager::ApplyVolumeToSources()
{
    for (int instanceID : std::vector<int>(m_Sources.begin(), m_Sources.end()))
    {
        if (AudioSource* source = ResolveSource(instanceID))
            source->ApplyVolume();
    }
}

void AudioManager::SetVolume(float volume)
{
    if (!CHECK_FINITE_SETTING(volume, "AudioListener.volume", GetInstanceID()))
        return;
    m_ListenerVolume = volume;
    ApplyVolumeToSources();
}

void AudioManager::SetPause(bool paused)
{
    // The audio session may have given the context up before the player pauses (a movie, the application
    // put aside): the pause is still the game's own context's, so that nothing of it plays on unheard, or
    // under a movie's sound.
    OpenALThreadContext own(gAL.context);
    if (paused)
        AudioQueuePlayer::Pause();
    else
        AudioQueuePlayer::Start();
    m_IsPaused = paused;
    if (paused)
    {
        m_PausedSources.clear();
        auto pauseIfPlaying = [this](unsigned source)
        {
            if (source == 0)
                return;
            ALint state = AL_INITIAL;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING)
                return;
            m_PausedSources.insert(source);
            alSourcePause(source);
        };
        for (int instanceID : m_Sources)
        {
            AudioSource* source = ResolveSource(instanceID);
            if (source == nullptr)
                continue;
            pauseIfPlaying(source->GetMainChannel().GetSource());
            for (const AudioSource::OneShot* oneShot : source->GetOneShots())
                pauseIfPlaying(oneShot->channel.GetSource());
        }
        alListenerf(AL_GAIN, 0.0f);
        if (gAL.context != nullptr)
            alcSuspendContext(gAL.context);
        AudioChannel::SetStreamingPaused(true);
    }
    else
    {
        for (unsigned source : m_PausedSources)
            alSourcePlay(source);
        m_PausedSources.clear();
        if (gAL.context != nullptr)
            alcProcessContext(gAL.context);
        alListenerf(AL_GAIN, 1.0f);
        AudioChannel::SetStreamingPaused(false);
        // A source woken while the player was paused (a level loaded, then the application resigned before
        // its first frame) starts with the resume, so that the scripts told of the resume find it playing,
        // rather than with the delayed calls of the next frame.
        for (int instanceID : std::vector<int>(m_Sources.begin(), m_Sources.end()))
        {
            if (AudioSource* source = ResolveSource(instanceID))
                source->PlayHeldOnAwake();
        }
    }
}

void AudioManager::AddListener(AudioListener& listener)
{
    if (std::find(m_Listeners.begin(), m_Listeners.end(), &listener) == m_Listeners.end())
        m_Listeners.push_back(&listener);
    listener.Update();
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), &listener), m_Listeners.end());
}

AudioListener* AudioManager::GetActiveListener() const
{
    return m_Listeners.empty() ? nullptr : m_Listeners.back();
}

int AudioManager::ResolveVelocityUpdateMode(Zelvo::GameObject& gameObject)
{
    if (gameObject.FindComponentByClass(CLASS_Rigidbody) != nullptr)
        return kVelocityUpdateModeFixed;
    Transform* transform = gameObject.QueryComponent<Transform>();
    for (Transform* father = transform != nullptr ? transform->GetParent() : nullptr; father != nullptr;
         father = father->GetParent())
    {
        Zelvo::GameObject* owner = father->GetGameObjectPtr();
        if (owner != nullptr && owner->FindComponentByClass(CLASS_Rigidbody) != nullptr)
            return kVelocityUpdateModeFixed;
    }
    return kVelocityUpdateModeDynamic;
}

void AudioManager::SetSourcePitch(unsigned source, float pitch)
{
    alSourcef(source, AL_PITCH, pitch);
}

void AudioManager::Update()
{
    gAL.sourcePool.insert(gAL.sourcePool.end(), gAL.releasedSources.begin(), gAL.releasedSources.end());
    gAL.releasedSources.clear();
    if (AudioListener* listener = GetActiveListener())
        listener->Update();
    // An update may destroy or unregister sources; the walk goes over the IDs as they were.
    for (int instanceID : std::vector<int>(m_Sources.begin(), m_Sources.end()))
    {
        if (AudioSource* source = ResolveSource(instanceID))
            source->Update();
    }
}

void AudioManager::FixedUpdate()
{
    if (AudioListener* listener = GetActiveListener())
        listener->FixedUpdate();
    for (int instanceID : std::vector<int>(m_Sources.begin(), m_Sources.end()))
    {
        if (AudioSource* source = ResolveSource(instanceID))
            source->FixedUpdate();
    }
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerFromTable(kAudioManagerSlot));
}

AudioManager& GetAudioManager()
{
    return *GetAudioManagerPtr();
}

namespace
{
#if defined(__linux__)
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

std::string gAlsaLines;

void CollectAlsaLine(const char* file, int line, const char* function, int, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    gAlsaLines += Format("ALSA lib %s:%d:(%s) ", file, line, function) + VFormat(format, arguments) + "\n";
    va_end(arguments);
}
#endif

// Opens the default output device. When it cannot be opened, what the sound library printed on the way
// (ALSA's lines about a card the machine does not have) is explained by the player's own line and dropped;
// when it opens, it is printed as it would have been.
ALCdevice* OpenOutputDevice()
{
#if defined(__linux__)
    // The first call loads the library's drivers, ALSA among them; only a loaded ALSA is quietened.
    alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT");
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    auto setHandler = alsa != nullptr
                          ? reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))
                          : nullptr;
    gAlsaLines.clear();
    if (setHandler != nullptr)
        setHandler(&CollectAlsaLine);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (setHandler != nullptr)
        setHandler(nullptr);
    if (alsa != nullptr)
        dlclose(alsa);
    if (device != nullptr && !gAlsaLines.empty())
        ConsolePrintf("%s", gAlsaLines.c_str());
    gAlsaLines.clear();
    return device;
#else
    return alcOpenDevice(nullptr);
#endif
}
} // namespace

void SetAudioDeviceHooks(const AudioDeviceHooks& hooks)
{
    gAL.hooks = hooks;
}

bool InitializeOpenAL()
{
    gAL.context = nullptr;
    ActivateAudioSession(false);
    bool result = false;
    gAL.droppingOutput = false;
    const int* attributes = gAL.hooks.contextAttributes;
    ALCdevice* device = gAL.hooks.openDevice != nullptr ? gAL.hooks.openDevice() : OpenOutputDevice();
    if (device == nullptr && gAL.hooks.openDevice == nullptr)
    {
        // Whatever kept the output from opening, every audio interface keeps its clock and state.
        device = OpenDroppingLoopbackDevice();
        attributes = GetLoopbackContextAttributes();
        gAL.droppingOutput = device != nullptr;
        if (device != nullptr)
            ConsolePrintf("-> the sound device cannot be opened: the sound goes nowhere\n");
    }
    if (device == nullptr)
        ConsolePrintf("Failed OpenAL device initialization\n");
    else
    {
        ALCcontext* context = alcCreateContext(device, attributes);
        if (context == nullptr)
        {
            ConsolePrintf("Failed OpenAL context initialization\n");
            alcCloseDevice(device);
        }
        else if (!alcMakeContextCurrent(context))
        {
            ConsolePrintf("Failed openal making context active initialization\n");
            alcDestroyContext(context);
            alcCloseDevice(device);
        }
        else
        {
            alcProcessContext(context);
            gAL.context = context;
            gAL.device = device;
            gAL.deviceOpen = true;
            gAL.deviceLost = false;
            gAL.framesSinceConnectionCheck = 0;
            // A device of the hooks is rendered by its owner, who asks the session whether it is heard.
            // The stand-in for an output that cannot be opened is rendered the same way.
            AudioSessionSetOutputDevice(gAL.hooks.openDevice == nullptr && !gAL.droppingOutput ? device
                                                                                               : nullptr);
            result = true;
        }
    }
    gAL.initialized = result;
    AudioChannel::SetStreamingPaused(false);
    return result;
}

void CleanupOpenAL()
{
    for (unsigned source : gAL.sourcePool)
        alDeleteSources(1, &source);
    for (unsigned source : gAL.releasedSources)
        alDeleteSources(1, &source);
    gAL.sourcePool.clear();
    gAL.releasedSources.clear();
    AudioChannel::SetStreamingPaused(true);
    // The music queue lives on the context: it goes before the context does.
    DeactivateAudioSession();
    AudioSessionSetOutputDevice(nullptr);
    if (gAL.initialized && gAL.deviceOpen && AudioSessionLeftBehind(gAL.device))
    {
        // Its pause hangs on its server: the device and its context stay as they are, as closing either would
        // wait on the pause.
        alcMakeContextCurrent(nullptr);
        gAL.context = nullptr;
        gAL.device = nullptr;
        gAL.deviceOpen = false;
    }
    else if (gAL.initialized && gAL.deviceOpen)
    {
        bool cleaned = false;
        if (alcMakeContextCurrent(nullptr))
        {
            ALCdevice* device = alcGetContextsDevice(gAL.context);
            alcDestroyContext(gAL.context);
            gAL.context = nullptr;
            if (alcGetError(device) == ALC_NO_ERROR)
            {
                alcCloseDevice(device);
                gAL.deviceOpen = false;
                gAL.device = nullptr;
                cleaned = true;
            }
        }
        if (!cleaned)
            LogMessageWithLocation("OpenAL cleanup failed", 0, "Runtime/Audio/AudioManager", 153, 1, 0, 0);
    }
    gAL.initialized = false;
}

void ResumeOpenALContext()
{
    if (gAL.context != nullptr)
    {
        alcMakeContextCurrent(gAL.context);
        alcProcessContext(gAL.context);
    }
}

void SuspendOpenALContext()
{
    alcMakeContextCurrent(nullptr);
    if (gAL.context != nullptr)
        alcSuspendContext(gAL.context);
}

ALCdevice* GetOpenALDevice()
{
    return gAL.deviceOpen ? gAL.device : nullptr;
}

const int* GetOpenALContextAttributes()
{
    return gAL.hooks.contextAttributes;
}

namespace
{
using SetThreadContextFunction = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
using GetThreadContextFunction = ALCcontext*(ALC_APIENTRY*)();

struct ThreadContextFunctions
{
    SetThreadContextFunction set = nullptr;
    GetThreadContextFunction get = nullptr;
};

const ThreadContextFunctions& GetThreadContextFunctions()
{
    static const ThreadContextFunctions functions = []
    {
        ThreadContextFunctions found;
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
        {
            found.set =
                reinterpret_cast<SetThreadContextFunction>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
            found.get =
                reinterpret_cast<GetThreadContextFunction>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
        }
        if (found.set == nullptr || found.get == nullptr)
            found = ThreadContextFunctions();
        return found;
    }();
    return functions;
}
} // namespace

OpenALThreadContext::OpenALThreadContext(ALCcontext* context)
{
    const ThreadContextFunctions& functions = GetThreadContextFunctions();
    if (context == nullptr || functions.set == nullptr)
        return;
    m_Previous = functions.get();
    m_Active = functions.set(context) == ALC_TRUE;
}

OpenALThreadContext::~OpenALThreadContext()
{
    if (m_Active)
        GetThreadContextFunctions().set(m_Previous);
}

bool IsOpenALInitialized()
{
    return gAL.initialized;
}

unsigned TakePooledSource()
{
    if (!gAL.sourcePool.empty())
    {
        const unsigned source = gAL.sourcePool.back();
        gAL.sourcePool.pop_back();
        return source;
    }
    ALuint source = 0;
    // An error an earlier call left behind must not be taken for a failure of this one.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    return source;
}

void ReleasePooledSource(unsigned source)
{
    if (source != 0)
        gAL.releasedSources.push_back(source);
}

void DetachBufferFromPooledSources(unsigned buffer)
{
    auto detach = [buffer](unsigned source)
    {
        ALint attached = 0;
        alGetSourcei(source, AL_BUFFER, &attached);
        if (static_cast<unsigned>(attached) == buffer)
            alSourcei(source, AL_BUFFER, 0);
    };
    std::for_each(gAL.sourcePool.begin(), gAL.sourcePool.end(), detach);
    std::for_each(gAL.releasedSources.begin(), gAL.releasedSources.end(), detach);
}

size_t GetPooledSourceCount()
{
    return gAL.sourcePool.size();
}

size_t GetReleasedSourceCount()
{
    return gAL.releasedSources.size();
}
