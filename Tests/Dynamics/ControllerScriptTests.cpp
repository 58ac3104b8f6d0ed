// "OnControllerColliderHit" reaching a script with the managed hit, and the script's push flag reaching
// the move.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Mono/MonoTestFixture.h"

namespace
{
class ControllerScriptTest : public ScriptTest
{
protected:
    // Makes an object with a Transform, adding one only if it is missing, and then the given
    // components in order.
    Zelvo::GameObject& Place(const char* name, const Vector3f& position, const std::vector<int>& classes)
    {
        Zelvo::GameObject& gameObject = *MakeGameObject(name);
        std::string error;
        if (gameObject.QueryComponent<Transform>() == nullptr)
        {
            EXPECT_NE(AddComponent(gameObject, ClassID(Transform), nullptr, &error), nullptr) << error;
        }
        // The position is set before the colliders and bodies are added, so they are created where
        // they belong.
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        for (int classID : classes)
            EXPECT_NE(AddComponent(gameObject, classID, nullptr, &error), nullptr) << error;
        return gameObject;
    }
};

TEST_F(ControllerScriptTest, HitMessageCarriesTheHitAndItsPushFlag)
{
    Zelvo::GameObject& floor = Place("Floor", Vector3f(0.0f, -0.5f, 0.0f), {ClassID(BoxCollider)});
    // A box 1 high centred at y = -0.5 has its top at y = 0.
    floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(20.0f, 1.0f, 20.0f));
    Zelvo::GameObject& crate =
        Place("Crate", Vector3f(1.0f, 0.5f, 0.0f), {ClassID(BoxCollider), ClassID(Rigidbody)});
    Zelvo::GameObject& walker = Place("Walker", Vector3f(0.0f, 1.05f, 0.0f), {ClassID(CharacterController)});
    CharacterController& controller = *walker.QueryComponent<CharacterController>();
    controller.SetRadius(0.3f);
    AddScript(walker, "ControllerHitRecorder");
    // Empties the log so that the exact comparison after the first move sees only that move's
    // message.
    TakeLog();

    // The floor below; then, once the capsule (0.3 + 0.08 of skin) reaches the crate's face at 0.5, the
    // crate ahead, which the script pushes.
    controller.Move(Vector3f(0.0f, -0.1f, 0.0f));
    EXPECT_EQ(TakeLog(), "Floor:below:own:still");
    // The gap to the crate is 0.5 - 0.38 = 0.12, so moves of 0.05 reach it on the third. The log
    // then holds several messages, hence the searches below.
    for (int i = 0; i < 4; ++i)
        controller.Move(Vector3f(0.05f, -0.01f, 0.0f));
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Floor:below:own:forward"), std::string::npos) << log;
    EXPECT_NE(log.find("Crate:ahead:own:forward"), std::string::npos) << log;
    // No simulation step has run since the moves, so the push must have set the body's velocity
    // directly.
    EXPECT_GT(crate.QueryComponent<Rigidbody>()->GetVelocity().x, 1.0f);
    DeleteObject(crate.QueryComponent<Rigidbody>());
}
} // namespace
