#pragma once
// The audio settings (listener volume, speed of sound, Doppler factor), the global pause, the registered
// sources and listeners driven once per frame and once per fixed step, and the process-wide OpenAL device,
// context and pool of source names.

#include <AL/alc.h>

#include <set>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectDefines.h"

class AudioListener;
namespace Zelvo
{
class GameObject;
}

enum VelocityUpdateMode
{
    kVelocityUpdateModeAuto = 0,
    kVelocityUpdateModeFixed = 1,
    kVelocityUpdateModeDynamic = 2,
};

class AudioManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(AudioManager)

public:
    explicit AudioManager(int mode);
    ~AudioManager() override;

    /// Opens the device and context (InitializeOpenAL) after the graphics start-up.
    static void InitializeClass();
    /// Closes them again (CleanupOpenAL) at shutdown.
    static void CleanupClass();

    /// Takes the loaded settings into the listener volume and OpenAL.
    void AwakeAfterLoad(int mode) override;

    float GetVolume() const { return m_ListenerVolume; }
    /// The listener volume; re-applied to every registered source, never written back to m_Volume.
    void SetVolume(float volume);
    void SetPause(bool paused);
    bool GetPause() const { return m_IsPaused; }
    float GetSerializedVolume() const { return m_Volume; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }
    float GetDopplerFactor() const { return m_DopplerFactor; }

    void AddSource(int instanceID) { m_Sources.insert(instanceID); }
    void RemoveSource(int instanceID) { m_Sources.erase(instanceID); }
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    /// The listener driven now: the one registered last; null when none.
    AudioListener* GetActiveListener() const;
    const std::set<int>& GetSources() const { return m_Sources; }

    static int ResolveVelocityUpdateMode(Zelvo::GameObject& gameObject);
    static void SetSourcePitch(unsigned source, float pitch);

    /// Once per frame after the behaviours' LateUpdate.
    void Update();
    /// Once per fixed step before the behaviours' FixedUpdate.
    void FixedUpdate();

private:
    void ApplyVolumeToSources();

    float m_Volume;
    float m_ListenerVolume;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    bool m_IsPaused;
    std::set<int> m_Sources;
    std::vector<AudioListener*> m_Listeners;
    std::set<unsigned> m_PausedSources;
};

/// The manager in slot 3; null while none is loaded.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();

/// How InitializeOpenAL opens its device: the default output unless a test or the headless audio writer
/// installs another (OpenAL Soft's loopback device), with the attributes its context needs.
struct AudioDeviceHooks
{
    ALCdevice* (*openDevice)() = nullptr;
    const int* contextAttributes = nullptr;
};
void SetAudioDeviceHooks(const AudioDeviceHooks& hooks);

bool InitializeOpenAL();
void CleanupOpenAL();
void ResumeOpenALContext();
void SuspendOpenALContext();
/// The open device (null when none), for rendering the loopback device.
ALCdevice* GetOpenALDevice();
/// The attributes the device's contexts are made with (null for the defaults): another context on the
/// device needs the same (a loopback device refuses one without its format).
const int* GetOpenALContextAttributes();

/// Makes a context current on this thread alone for the scope's life, whatever the process's current
/// context is (none while the audio session is inactive); the thread's own context before it comes back
/// after. Without OpenAL's thread-local contexts, the scope does nothing and IsActive says so.
class OpenALThreadContext
{
public:
    explicit OpenALThreadContext(ALCcontext* context);
    ~OpenALThreadContext();
    OpenALThreadContext(const OpenALThreadContext&) = delete;
    OpenALThreadContext& operator=(const OpenALThreadContext&) = delete;
    bool IsActive() const { return m_Active; }

private:
    ALCcontext* m_Previous = nullptr;
    bool m_Active = false;
};
bool IsOpenALInitialized();

/// A free source name (the last pooled one, else a new one); 0 when OpenAL gives none.
unsigned TakePooledSource();
/// Back to the pool after the next AudioManager::Update.
void ReleasePooledSource(unsigned source);
/// Takes a buffer off every pooled and released source.
void DetachBufferFromPooledSources(unsigned buffer);
size_t GetPooledSourceCount();
size_t GetReleasedSourceCount();
