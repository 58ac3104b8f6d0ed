/*
 * Runs script methods of a "Spawner" behaviour through Call and compares the text the scripts log
 * with the exact sequence expected. TakeLog empties the log as it returns it, so a call to it just
 * before Call leaves only the entries the instantiation causes. The copies are made inside the
 * scripts, so the tests get hold of them by searching the live game objects for the name
 * "Enemy(Clone)".
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Mono/MonoTestFixture.h"

#include <cmath>

// The copies are found through their names: they must be gone before the next test.
class CloneScriptTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        for (const char* name : {"Enemy(Clone)", "Enemy"})
        {
            // Names need not be unique, so the search is repeated until it finds nothing. Each
            // pass starts afresh because the pointers collected earlier may be stale after a
            // deletion.
            while (Zelvo::GameObject* copy = FindGameObjectByName(name))
                DeleteObject(copy);
        }
        ScriptTest::TearDown();
    }

    static Zelvo::GameObject* FindGameObjectByName(const std::string& name)
    {
        std::vector<Object*> gameObjects;
        // The query is limited to game objects, which is what makes the static_cast below valid.
        // With several of the same name, the first one collected is returned.
        Object::FindAllDerivedObjectPointers(ClassID(GameObject), &gameObjects);
        for (Object* object : gameObjects)
        {
            if (object->GetName() == name)
                return static_cast<Zelvo::GameObject*>(object);
        }
        return nullptr;
    }
};

TEST_F(CloneScriptTest, InstantiateFromScriptWakesAndStartsTheCopiedBehaviours)
{
    Zelvo::GameObject* enemy = MakeGameObject("Enemy");
    MonoBehaviour* original = AddScript(*enemy, "CloneCounter");
    MonoBehaviour* spawner = AddScript(*MakeGameObject("Spawner"), "Spawner");
    // The original has to get its Start over with here; otherwise that entry would turn up in the
    // log next to the copy's.
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "Awake Enemy,Start Enemy");

    Call(*spawner, "Spawn", "Enemy");
    // Awake runs on the copy while it is made, Start only in the next frame.
    EXPECT_EQ(TakeLog(), "Awake Enemy(Clone),spawned Enemy(Clone)");
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "Start Enemy(Clone)");

    Zelvo::GameObject* copy = FindGameObjectByName("Enemy(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsActive());
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(copy->FindComponentByClass(ClassID(MonoBehaviour)));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_NE(behaviour, original);
    // The copy needs a managed instance of its own, or both behaviours would share their script
    // state; the script itself is shared.
    EXPECT_NE(behaviour->GetInstance(), original->GetInstance());
    EXPECT_EQ(behaviour->GetScript(), original->GetScript());
}

TEST_F(CloneScriptTest, InstantiateOfABehaviourReturnsTheCopiedBehaviour)
{
    AddScript(*MakeGameObject("Enemy"), "CloneCounter");
    MonoBehaviour* spawner = AddScript(*MakeGameObject("Spawner"), "Spawner");
    TakeLog();
    Call(*spawner, "SpawnBehaviour", "Enemy");
    EXPECT_EQ(TakeLog(), "Awake Enemy(Clone),copied CloneCounter of Enemy(Clone)");
}

TEST_F(CloneScriptTest, InstantiateOfNullRaisesTheNullReferenceException)
{
    MonoBehaviour* spawner = AddScript(*MakeGameObject("Spawner"), "Spawner");
    TakeLog();
    Call(*spawner, "SpawnNull");
    EXPECT_EQ(TakeLog(), "refused ''");
}

TEST_F(CloneScriptTest, CopyDestroyedByItsOwnAwakeIsAnsweredAsNull)
{
    AddScript(*MakeGameObject("Enemy"), "DestroysCopyInAwake");
    MonoBehaviour* spawner = AddScript(*MakeGameObject("Spawner"), "Spawner");
    TakeLog();
    Call(*spawner, "SpawnChecked", "Enemy");
    EXPECT_EQ(TakeLog(), "copy gone");
    // The null the script sees is not enough: the native game object must be gone as well.
    EXPECT_EQ(FindGameObjectByName("Enemy(Clone)"), nullptr);
}

TEST_F(CloneScriptTest, InstantiateAtAPlacePutsTheCopyThereAsARoot)
{
    Zelvo::GameObject* squad = CreateGameObjectWithComponents("Squad", {"Transform"});
    Zelvo::GameObject* enemy = CreateGameObjectWithComponents("Enemy", {"Transform"});
    // Squad is entered in the fixture's list by hand, while Enemy is left out of it and is removed
    // by name in TearDown.
    m_GameObjectIDs.push_back(squad->GetInstanceID());
    Transform* father = squad->QueryComponent<Transform>();
    // The offset tells a world placement from a local one: a copy put at (1, 2, 3) relative to
    // this father would stand at x = 11.
    father->SetPosition(Vector3f(10, 0, 0));
    enemy->QueryComponent<Transform>()->SetParent(father);
    MonoBehaviour* spawner = AddScript(*MakeGameObject("Spawner"), "Spawner");
    TakeLog();

    Call(*spawner, "SpawnAt", "Enemy");
    EXPECT_EQ(TakeLog(), "placed Enemy(Clone) at 1 2 3 as root");
    Zelvo::GameObject* copy = FindGameObjectByName("Enemy(Clone)");
    ASSERT_NE(copy, nullptr);
    // Euler (0, 90, 0) is a quarter turn about y: (0, sin 45, 0, cos 45).
    const Quaternionf rotation = copy->QueryComponent<Transform>()->GetLocalRotation();
    // A quaternion and its negation are the same rotation, so only the magnitudes are compared.
    EXPECT_NEAR(std::fabs(rotation.y), 0.7071068f, 0.0001f);
    EXPECT_NEAR(std::fabs(rotation.w), 0.7071068f, 0.0001f);
}
