#include "Tests/Mono/MonoTestFixture.h"

// The copies are found through their names: they must be gone before the next test.
class CloneScriptTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        for (const char* name : {"Enemy(Clone)", "Enemy"})
        {
            while (Zelvo::GameObject* copy = FindGameObjectByName(name))
                DeleteObject(copy);
        }
        ScriptTest::TearDown();
    }

    static Zelvo::GameObject* FindGameObjectByName(const std::string& name)
    {
        std::vector<Object*> gameObjects;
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
    EXPECT_EQ(FindGameObjectByName("Enemy(Clone)"), nullptr);
}
