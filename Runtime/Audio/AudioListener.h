#pragma once
// The component that places the OpenAL listener. Of all registered listeners only the one registered last
// is driven; it pushes its game object's position, velocity and orientation.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class AudioListener : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, Behaviour)
    DECLARE_OBJECT_SERIALIZE(AudioListener)

public:
    explicit AudioListener(int mode);
    ~AudioListener() override;

    /// A listener read from a file (mode bit 0) starts from where its transform is.
    void AwakeAfterLoad(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    /// The manager is going: forget it.
    void DetachFromManager() { m_InManager = false; }

private:
    void ResolveVelocityUpdateModeOnce();
    void PushToOpenAL();
    Vector3f CurrentPosition();

    int m_VelocityUpdateMode;
    bool m_InManager;
    Vector3f m_LastPosition;
};
