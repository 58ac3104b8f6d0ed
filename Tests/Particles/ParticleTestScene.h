/*
 * Gives each particle test its own clock in the manager table and a way to make game objects, step
 * frames and read which collision messages arrived. Constructing the scene starts the engine's
 * classes, empties the message log and the handler's action, and installs the clock; Make and
 * Frame then work on that state and the destructor takes it down. The log and the action are
 * shared by the whole process, so a second scene built while one is alive would wipe what the
 * first has recorded.
 */
#pragma once
// Particle tests' scene: the engine's classes set up once, a time manager that advances 1/60 s a frame, and
// game objects made through it that are destroyed with the scene.

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"

#include <string>
#include <vector>

/// Messages the particle tests' game objects receive, as "receiver<-other".
inline std::vector<std::string>& ParticleMessageLog()
{
    static std::vector<std::string> log;
    return log;
}

/// Runs inside a handler of "OnParticleCollision" (on the receiving Transform), when set.
inline void (*&ParticleMessageAction())(Zelvo::GameObject& receiver)
{
    // The reference to the pointer lets a test assign the action through the call itself, as the
    // scene's constructor does to clear it.
    static void (*action)(Zelvo::GameObject&) = nullptr;
    return action;
}

inline int RecordParticleCollision(Object* receiver, int, MessageData& data)
{
    auto* transform = static_cast<Transform*>(receiver);
    auto* other = data.GetData<Zelvo::GameObject*>();
    ParticleMessageLog().push_back(transform->GetGameObject().GetName() + "<-" +
                                   (other != nullptr ? other->GetName() : std::string("null")));
    // The entry is already in the log and the receiver is not touched afterwards, so an action may
    // destroy the receiver without losing the record.
    if (ParticleMessageAction() != nullptr)
        ParticleMessageAction()(transform->GetGameObject());
    return 1;
}

inline void RegisterParticleRecorder()
{
    RegisterMessageHandler(ClassID(Transform), kParticleCollision, &RecordParticleCollision,
                           kMessageParamGameObject);
}
// An inline variable, so several test files can include this header and still share one object
// that hands the registration over once.
inline const TestObjectModel::Handlers gParticleRecorder(&RegisterParticleRecorder);

inline void EnsureParticleEngineInitialized()
{
    LogCapture quiet;
    TestObjectModel::StartOnce();
}

class ParticleTestScene
{
public:
    ParticleTestScene()
    {
        EnsureParticleEngineInitialized();
        ParticleMessageLog().clear();
        ParticleMessageAction() = nullptr;
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
        m_Time->Reset();
        m_Time->ResetTime();
        m_Time->SetTimeScale(1.0f);
        m_Time->SetCaptureFramerate(60);
        GetManagerTable().m_Managers[kTimeManagerSlot] = m_Time;
        // The clock takes one step before the test sees the scene, so DeltaTime() already follows
        // an Update and the first Frame() makes the second.
        m_Time->Update();
    }
    ~ParticleTestScene()
    {
        // IDs are kept instead of pointers because a test may have destroyed some of the objects
        // itself.
        for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
            DeleteObject(Object::LookupInstanceID(*id));
        // The slot is emptied before the clock is destroyed, so the table never names a dead
        // manager.
        GetManagerTable().m_Managers[kTimeManagerSlot] = nullptr;
        DeleteObject(m_Time);
    }
    ParticleTestScene(const ParticleTestScene&) = delete;
    ParticleTestScene& operator=(const ParticleTestScene&) = delete;

    Zelvo::GameObject& Make(const std::string& name, const std::vector<std::string>& components,
                            const Vector3f& position = Vector3f::zero)
    {
        // Transform is added here, so callers list only the other components, and SetPosition
        // below has one to work on.
        std::vector<std::string> all = {"Transform"};
        all.insert(all.end(), components.begin(), components.end());
        Zelvo::GameObject* gameObject = CreateGameObjectWithComponents(name, all);
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        return *gameObject;
    }

    /// One frame of the particle step (the clock advances 1/60 s first).
    void Frame()
    {
        m_Time->Update();
        ParticleEmitter::UpdateAllParticleSystems();
    }
    float DeltaTime() const { return m_Time->GetDeltaTime(); }

private:
    TimeManager* m_Time;
    std::vector<int> m_Objects;
};

// The game object must have a T: the query's result is dereferenced unchecked.
template <class T>
T& Get(Zelvo::GameObject& gameObject)
{
    return *gameObject.QueryComponent<T>();
}
