/*
 * Gives each test its own pair of managers and removes them afterwards. A derived fixture calls
 * this SetUp before building anything, since objects are made with both managers already in the
 * table; Make, Box and Floor then fill the scene, Step runs it and Position reads the result. Step
 * drives the physics manager alone, and the class itself never advances the time manager.
 */
#pragma once
// A physics manager and a time manager in the manager table, game objects made with components, and fixed
// steps of 0.02 s; for the controller and wheel tests.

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
#include "Runtime/Input/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"

class SteppedScene : public testing::Test
{
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override
    {
        // Shared by all tests of the program, so the object model is started by the first SetUp
        // only. The log capture ends with the block, leaving later messages to the tests.
        static bool initialized = false;
        if (!initialized)
        {
            initialized = true;
            LogCapture quiet;
            TestObjectModel::StartOnce();
        }
        m_Manager = static_cast<PhysicsManager*>(Object::Produce(ClassID(PhysicsManager)));
        GetManagerTable().m_Managers[kPhysicsManagerSlot] = m_Manager;
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
        GetManagerTable().m_Managers[kTimeManagerSlot] = m_Time;
    }

    void TearDown() override
    {
        // Objects go in reverse order of creation, before the managers. Ids are kept instead of
        // pointers because a test may delete an object itself.
        for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
            DeleteObject(Object::LookupInstanceID(*id));
        // Both slots are emptied before either manager is deleted, so neither deletion runs with a
        // dead manager in the table.
        GetManagerTable().m_Managers[kPhysicsManagerSlot] = nullptr;
        GetManagerTable().m_Managers[kTimeManagerSlot] = nullptr;
        DeleteObject(m_Manager);
        DeleteObject(m_Time);
    }

    // The position is set before the components are added, so they start out in place. A class
    // that cannot be added fails the test without stopping it.
    Zelvo::GameObject& Make(const std::string& name, const Vector3f& position,
                            const std::vector<int>& classes)
    {
        Zelvo::GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        for (int classID : classes)
        {
            std::string error;
            EXPECT_NE(AddComponent(*gameObject, classID, nullptr, &error), nullptr) << error;
        }
        return *gameObject;
    }

    /// A static box of the given size centred at the position, rotated by degrees about Z.
    Zelvo::GameObject& Box(const std::string& name, const Vector3f& center, const Vector3f& size,
                           float degreesAboutZ = 0.0f)
    {
        // Made without components so that the rotation comes first and the collider is added to an
        // object already in its final pose. The quaternion takes radians: 90 degrees become about
        // 1.5708.
        Zelvo::GameObject& box = Make(name, center, {});
        if (degreesAboutZ != 0.0f)
            box.QueryComponent<Transform>()->SetRotation(
                AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), degreesAboutZ * 3.14159265f / 180.0f));
        std::string error;
        BoxCollider* collider =
            static_cast<BoxCollider*>(AddComponent(box, ClassID(BoxCollider), nullptr, &error));
        collider->SetSize(size);
        return box;
    }

    /// The ground: a box whose top is at y = 0.
    Zelvo::GameObject& Floor()
    {
        // The centre at -0.5 plus half the height of 1 gives the top; the sides reach 30 from the
        // origin.
        return Box("Floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(60.0f, 1.0f, 60.0f));
    }

    // Step(200) covers 200 x 0.02 = 4 seconds.
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            m_Manager->Simulate(kDt);
    }

    static Vector3f Position(Zelvo::GameObject& gameObject)
    {
        return gameObject.QueryComponent<Transform>()->GetPosition();
    }

    PhysicsManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    std::vector<int> m_Objects;
};
