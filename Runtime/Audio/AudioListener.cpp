/*
 * Turns the movement of the game object's transform into OpenAL's listener position, velocity and
 * orientation. The velocity update mode decides whether Update or FixedUpdate does the push, so
 * one movement is not measured by both. Velocity is the distance from m_LastPosition, which is
 * kept in OpenAL's mirrored coordinates, so anything compared with it must be converted first.
 */
#include "Runtime/Audio/AudioListener.h"

#include <AL/al.h>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
// Squared to spare a root: the limit is 1000 units a second, about 20 units in a 0.02 s step.
const float kMaxSquaredSpeed = 1000000.0f;

// Forward is +z here but -z in OpenAL, so (1, 2, 3) becomes (1, 2, -3).
Vector3f ToOpenAL(const Vector3f& v)
{
    return Vector3f(v.x, v.y, -v.z);
}
} // namespace

AudioListener::AudioListener(int mode)
    : Super(mode), m_VelocityUpdateMode(kVelocityUpdateModeAuto), m_InManager(false)
{
}

AudioListener::~AudioListener()
{
    // The manager holds raw pointers, so a registered listener must take itself out; a manager
    // destroyed earlier has already cleared the flag.
    if (m_InManager)
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveListener(*this);
    }
}

template <class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_CLASS(AudioListener);
IMPLEMENT_OBJECT_SERIALIZE(AudioListener);

Vector3f AudioListener::CurrentPosition()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? ToOpenAL(transform->GetPosition()) : m_LastPosition;
}

void AudioListener::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (mode & 1)
        m_LastPosition = CurrentPosition();
}

void AudioListener::ResolveVelocityUpdateModeOnce()
{
    // Auto stays until there is a game object to inspect; after that the choice is kept, even if a
    // Rigidbody is added later.
    if (m_VelocityUpdateMode == kVelocityUpdateModeAuto && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
}

void AudioListener::Update()
{
    ResolveVelocityUpdateModeOnce();
    if (m_VelocityUpdateMode == kVelocityUpdateModeDynamic)
        PushToOpenAL();
}

void AudioListener::FixedUpdate()
{
    ResolveVelocityUpdateModeOnce();
    if (m_VelocityUpdateMode == kVelocityUpdateModeFixed)
        PushToOpenAL();
}

void AudioListener::PushToOpenAL()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position = ToOpenAL(transform->GetPosition());
    TimeManager* time = GetTimeManager();
    Vector3f velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    // Stored even when the speed is rejected below, so a teleport silences the velocity for one
    // push only.
    m_LastPosition = position;
    if (SqrMagnitude(velocity) > kMaxSquaredSpeed)
        velocity = Vector3f();
    const float p[3] = {position.x, position.y, position.z};
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_VELOCITY, v);
    // OpenAL wants "at" followed by "up"; an unrotated transform gives (0, 0, -1) and (0, 1, 0).
    const Vector3f at = ToOpenAL(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    const Vector3f up = ToOpenAL(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const float orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioListener::AddToManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        m_InManager = true;
        manager->AddListener(*this);
    }
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
    m_InManager = false;
}
