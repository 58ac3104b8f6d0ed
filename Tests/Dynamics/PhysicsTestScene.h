/*
 * Lets tests run physics in small scenes and read back what the engine reported. SetUp empties the
 * global records and puts a fresh manager in the table, Make and Floor fill the scene, Step
 * simulates, and a test then checks heights, Count or the recorded entries. The recorders are
 * plain functions writing to those globals, handed over once at program start and not per scene,
 * so the records have to be cleared for each test.
 */
#pragma once
// The scene fixture of the physics tests: a physics manager in its slot, game objects made from class
// lists, fixed steps of dt 0.02, and a record of the trigger and collision messages each game object gets.

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"

namespace physics_test
{
inline const float kDt = 0.02f;

// Holds copies of the names and no object pointers, so an entry stays readable after its objects
// are deleted. Trigger messages leave relativeVelocity at zero.
struct Received
{
    std::string message;
    std::string receiver;
    std::string other;
    Vector3f relativeVelocity; // of a collision, as the receiver sees it
};
inline std::vector<Received> gReceived;
inline std::vector<float> gJointBreaks; // the forces of "OnJointBreak"

// Gives the name of the game object that owns the component. Null, an object that is no component,
// and a component without a game object all give an empty string.
inline std::string NameOf(Object* object)
{
    Zelvo::Component* component = dynamic_cast<Zelvo::Component*>(object);
    return component != nullptr && component->GetGameObjectPtr() != nullptr
               ? component->GetGameObject().GetName()
               : "";
}

// The message is a template argument, so each instantiation is a separate function that knows
// which name to record without reading the int it is passed.
template <const MessageIdentifier* Message>
int RecordCollider(Object* receiver, int, MessageData& data)
{
    gReceived.push_back(
        {Message->messageName, NameOf(receiver), NameOf(data.GetData<Object*>()), Vector3f::zero});
    return 1;
}

template <const MessageIdentifier* Message>
int RecordCollision(Object* receiver, int, MessageData& data)
{
    const Collision* collision = data.GetData<Collision*>();
    gReceived.push_back({Message->messageName, NameOf(receiver), NameOf(collision->GetOtherCollider()),
                         collision->GetRelativeVelocity()});
    return 1;
}

inline int RecordJointBreak(Object*, int, MessageData& data)
{
    gJointBreaks.push_back(data.GetData<float>());
    return 1;
}

// The Transform of every game object listens, so the tests see what each game object receives.
inline void RegisterRecorders()
{
    RegisterMessageHandler(ClassID(Transform), kTriggerEnter, &RecordCollider<&kTriggerEnter>,
                           kMessageParamCollider);
    RegisterMessageHandler(ClassID(Transform), kTriggerStay, &RecordCollider<&kTriggerStay>,
                           kMessageParamCollider);
    RegisterMessageHandler(ClassID(Transform), kTriggerExit, &RecordCollider<&kTriggerExit>,
                           kMessageParamCollider);
    RegisterMessageHandler(ClassID(Transform), kCollisionEnter, &RecordCollision<&kCollisionEnter>,
                           kMessageParamCollision);
    RegisterMessageHandler(ClassID(Transform), kCollisionStay, &RecordCollision<&kCollisionStay>,
                           kMessageParamCollision);
    RegisterMessageHandler(ClassID(Transform), kCollisionExit, &RecordCollision<&kCollisionExit>,
                           kMessageParamCollision);
    RegisterMessageHandler(ClassID(Transform), kJointBreak, &RecordJointBreak, kMessageParamFloat);
}
// Constructed during static initialization, so the function is handed over before the first SetUp
// reaches StartOnce.
inline const TestObjectModel::Handlers gRecorders(&RegisterRecorders);

inline void EnsureEngineInitialized()
{
    // The capture lives until the function returns and so spans StartOnce.
    LogCapture quiet;
    TestObjectModel::StartOnce();
}

// Both strings must match exactly. Game objects sharing a name are counted together: two named
// "Box" with one matching message each give 2.
inline int Count(const std::string& message, const std::string& receiver)
{
    int count = 0;
    for (const Received& r : gReceived)
        count += r.message == message && r.receiver == receiver;
    return count;
}

class PhysicsScene : public testing::Test
{
protected:
    void SetUp() override
    {
        // The object model has to be started before Produce can make the manager.
        EnsureEngineInitialized();
        gReceived.clear();
        gJointBreaks.clear();
        m_Manager = static_cast<PhysicsManager*>(Object::Produce(ClassID(PhysicsManager)));
        GetManagerTable().m_Managers[kPhysicsManagerSlot] = m_Manager;
    }

    void TearDown() override
    {
        // Newest first, while the manager is still in its slot. Looking up ids avoids a dangling
        // pointer when a test has already deleted an object itself.
        for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
            DeleteObject(Object::LookupInstanceID(*id));
        // Emptied before the deletion, so the table never points at a dead manager.
        GetManagerTable().m_Managers[kPhysicsManagerSlot] = nullptr;
        DeleteObject(m_Manager);
    }

    // Layer and position are set before the components are added, so a collider starts out in its
    // place. Classes are added in list order. A failed addition marks the test as failed, but the
    // object is still returned.
    Zelvo::GameObject& Make(const std::string& name, const Vector3f& position,
                            const std::vector<int>& classes, int layer = 0)
    {
        Zelvo::GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->SetLayer(layer);
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        for (int classID : classes)
        {
            std::string error;
            EXPECT_NE(AddComponent(*gameObject, classID, nullptr, &error), nullptr) << error;
        }
        return *gameObject;
    }

    // The top lies at y = 0 (-0.5 plus half of the height 1), and the sides reach 20 from the
    // origin along X and Z.
    Zelvo::GameObject& Floor(int layer = 0)
    {
        Zelvo::GameObject& floor = Make("Floor", Vector3f(0.0f, -0.5f, 0.0f), {ClassID(BoxCollider)}, layer);
        floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(40.0f, 1.0f, 40.0f));
        return floor;
    }

    // Step(50) advances the scene by 50 x 0.02 = 1 second.
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            m_Manager->Simulate(kDt);
    }

    // The height of the transform's origin, not of the lowest point: a centred unit box resting on
    // Floor reads about 0.5.
    static float Height(Zelvo::GameObject& gameObject)
    {
        return gameObject.QueryComponent<Transform>()->GetPosition().y;
    }

    PhysicsManager* m_Manager = nullptr;
    std::vector<int> m_Objects;
};
} // namespace physics_test
