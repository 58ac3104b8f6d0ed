/*
 * Builds small hierarchies of game objects and test assets, clones them, and compares names,
 * instance IDs, links and wake-up order between source and copy. The CloneTest fixture makes the
 * sources and deletes what is left after each test. Most tests go through CloneObject or
 * InstantiateObject, which return finished copies; one drives the two halves, CloneObjects and
 * then AwakeClonedObjects, by hand. Others check the collecting of owned objects and the plain
 * field copy through serialization. Activation and awake events land in one shared log, so a test
 * that compares it clears it after building its sources.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/CollectReferencedObjects.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Cloning/CloneTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Shared base of the cloning tests. Sources are built by hand from Object::Produce rather than
// loaded, and belong to the object system, so the references the helpers return stay valid until
// TearDown deletes the objects.
class CloneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureCloneTestsInitialized();
        // The log outlives a single test, so events left by an earlier one would otherwise show up
        // in this test's comparison.
        CloneEventLog().clear();
    }
    void TearDown() override
    {
        // Copies are ordinary run-time objects: everything this test made goes.
        for (int classID : {static_cast<int>(ClassID(GameObject)), kCloneTestAssetID})
        {
            // IDs are kept instead of pointers: an object that has gone along with an earlier
            // deletion is then found missing by the lookup below, not deleted through a dangling
            // pointer.
            std::vector<int> ids;
            Object::FindAllDerivedObjects(classID, &ids);
            for (int id : ids)
            {
                if (Object* object = Object::LookupInstanceID(id))
                    DeleteObject(object);
            }
        }
    }

    /// A game object with a transform (under father when given) and a CloneTestComponent.
    Zelvo::GameObject& Make(const std::string& name, Zelvo::GameObject* father = nullptr)
    {
        // Production order matters to the tests that compare event order, because a game object
        // made later gets a lower ID. Each object made here ends up with exactly two components,
        // the transform and the test component, which the expected copy counts rely on.
        Zelvo::GameObject* gameObject = static_cast<Zelvo::GameObject*>(Object::Produce(ClassID(GameObject)));
        gameObject->SetName(name);
        Transform* transform = static_cast<Transform*>(Object::Produce(ClassID(Transform)));
        transform->Reset();
        gameObject->AddComponentInternal(transform);
        gameObject->AddComponentInternal(
            static_cast<Zelvo::Component*>(Object::Produce(kCloneTestComponentID)));
        if (father != nullptr)
            transform->SetParent(TransformOf(*father), false);
        return *gameObject;
    }

    // The asset belongs to no game object; TearDown finds it by its class ID.
    CloneTestAsset& MakeAsset(const std::string& name)
    {
        CloneTestAsset* asset = static_cast<CloneTestAsset*>(Object::Produce(kCloneTestAssetID));
        asset->SetName(name);
        return *asset;
    }

    static Transform* TransformOf(Zelvo::GameObject& gameObject)
    {
        return gameObject.QueryComponent<Transform>();
    }
    static CloneTestComponent* TestComponentOf(Zelvo::GameObject& gameObject)
    {
        return static_cast<CloneTestComponent*>(gameObject.FindComponentByClass(kCloneTestComponentID));
    }
    // The index must be below the child count, which is not checked here; callers that are unsure
    // assert GetChildrenCount first.
    static Zelvo::GameObject& ChildOf(Zelvo::GameObject& gameObject, int index)
    {
        return TransformOf(gameObject)->GetChild(index)->GetGameObject();
    }
};

// Compares each axis on its own within 0.0001, so rounding is tolerated and a failure names every
// axis that is off.
void ExpectNear(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 0.0001f);
    EXPECT_NEAR(expected.y, actual.y, 0.0001f);
    EXPECT_NEAR(expected.z, actual.z, 0.0001f);
}
} // namespace

// The references set below cover three cases: a target inside the cloned hierarchy, which must
// become the target's copy, a target outside it, which source and copy share, and a field that
// must not travel at all.
TEST_F(CloneTest, HierarchyIsCopiedWithInnerReferencesRewiredAndOuterOnesShared)
{
    CloneTestAsset& material = MakeAsset("Shared");
    Zelvo::GameObject& outsider = Make("Outsider");
    Zelvo::GameObject& root = Make("Root");
    Zelvo::GameObject& child = Make("Child", &root);
    CloneTestComponent& rootComponent = *TestComponentOf(root);
    rootComponent.m_Material = &material;
    rootComponent.m_Target = &child;
    rootComponent.m_Scratch = &material;
    // Mixes one outer and two inner references in a single array, so the copy has to decide per
    // element and keep the order.
    rootComponent.m_Neighbours = {&outsider, TransformOf(child), TestComponentOf(child)};
    rootComponent.m_Value = 7;
    TestComponentOf(child)->m_Target = &outsider;
    // Nonzero flags and an inactive root make the checks below meaningful: a copy with flags 0
    // that is active cannot have taken either from its source.
    root.SetHideFlags(13);
    root.Deactivate(0);

    // Capturing starts only now, so the empty text expected below speaks for the cloning alone and
    // not for the set-up.
    LogCapture log;
    Object* result = CloneObject(&root);
    EXPECT_EQ(log.Take(), "");
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(Object::DerivesFromClass(result, ClassID(GameObject)));
    Zelvo::GameObject& copy = *static_cast<Zelvo::GameObject*>(result);
    ASSERT_EQ(TransformOf(copy)->GetChildrenCount(), 1);
    Zelvo::GameObject& childCopy = ChildOf(copy, 0);

    // Two game objects with two components each: six new run-time objects.
    for (Zelvo::GameObject* gameObject : {&copy, &childCopy})
    {
        // Run-time objects carry negative instance IDs.
        EXPECT_LT(gameObject->GetInstanceID(), 0);
        EXPECT_NE(gameObject, &root);
        EXPECT_NE(gameObject, &child);
        EXPECT_TRUE(gameObject->IsActive());
        EXPECT_EQ(gameObject->GetHideFlags(), 0);
        ASSERT_EQ(gameObject->GetComponentCount(), 2);
        for (int i = 0; i < 2; i++)
        {
            Zelvo::Component* component = gameObject->GetComponentAtIndex(i);
            EXPECT_LT(component->GetInstanceID(), 0);
            // The link back from component to game object must be rewired as well; left alone it
            // would still name the source.
            EXPECT_EQ(component->GetGameObjectPtr(), gameObject);
            EXPECT_EQ(component->GetHideFlags(), 0);
        }
    }
    // Only the root of the copied hierarchy takes the suffix; the child keeps its plain name.
    EXPECT_EQ(copy.GetName(), "Root(Clone)");
    EXPECT_EQ(childCopy.GetName(), "Child");
    EXPECT_EQ(TransformOf(copy)->GetParent(), nullptr);
    EXPECT_EQ(TransformOf(childCopy)->GetParent(), TransformOf(copy));

    CloneTestComponent& componentCopy = *TestComponentOf(copy);
    EXPECT_EQ(componentCopy.m_Value, 7);
    EXPECT_EQ(componentCopy.m_Material.Get(), &material);
    EXPECT_EQ(componentCopy.m_Target.Get(), &childCopy);
    // The source's field points at the material, so null here shows that this field is not carried
    // over.
    EXPECT_TRUE(componentCopy.m_Scratch.IsNull());
    EXPECT_EQ(componentCopy.m_Neighbours,
              (std::vector<PPtr<Object>>{&outsider, TransformOf(childCopy), TestComponentOf(childCopy)}));
    EXPECT_EQ(TestComponentOf(childCopy)->m_Target.Get(), &outsider);

    // The sources are untouched.
    EXPECT_FALSE(root.IsActive());
    EXPECT_EQ(rootComponent.m_Target.Get(), &child);
    EXPECT_EQ(TransformOf(child)->GetParent(), TransformOf(root));
    EXPECT_EQ(TransformOf(root)->GetChildrenCount(), 1);
}

namespace
{
// Which object of the chain Root, Child, Grandchild is handed to CloneObject.
enum class CloneSource
{
    RootGameObject,
    RootComponent,
    ChildGameObject,
    ChildTransform,
};

// One source with what its cloning must give: the name of the topmost copied game object and how
// many game objects are added.
struct SourceCase
{
    // Becomes the last part of the generated test's name, so it must be unique and made of letters
    // and digits only.
    const char* name;
    CloneSource source;
    const char* copiedRootName;
    int copiedGameObjects;
};

class CloneSourceTest : public CloneTest, public testing::WithParamInterface<SourceCase>
{
};
} // namespace

// Cloning a component copies its entire game object with everything below, yet returns the
// matching component. For ChildTransform the result is a Transform on "Child(Clone)", and two game
// objects are added, Child's copy and Grandchild's.
TEST_P(CloneSourceTest, CopiesTheWholeGameObjectBelowTheSourceAndReturnsTheCopyOfTheSource)
{
    Zelvo::GameObject& root = Make("Root");
    Zelvo::GameObject& child = Make("Child", &root);
    Make("Grandchild", &child);
    Object* source = nullptr;
    switch (GetParam().source)
    {
    case CloneSource::RootGameObject:
        source = &root;
        break;
    case CloneSource::RootComponent:
        source = TestComponentOf(root);
        break;
    case CloneSource::ChildGameObject:
        source = &child;
        break;
    case CloneSource::ChildTransform:
        source = TransformOf(child);
        break;
    }
    // Holds the three sources; the copies are counted as the growth from here, so cloning the root
    // must give 6 in total and cloning the child 5.
    std::vector<int> before;
    Object::FindAllDerivedObjects(ClassID(GameObject), &before);

    Object* result = CloneObject(source);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetClassID(), source->GetClassID());
    EXPECT_NE(result, source);
    // The result has the source's class, so a component has to be led back to its game object
    // before the name and parent can be checked.
    Zelvo::GameObject* copiedRoot = Object::DerivesFromClass(result, ClassID(Component))
                                        ? static_cast<Zelvo::Component*>(result)->GetGameObjectPtr()
                                        : static_cast<Zelvo::GameObject*>(result);
    ASSERT_NE(copiedRoot, nullptr);
    EXPECT_EQ(copiedRoot->GetName(), GetParam().copiedRootName);
    // Child has a father, but its copy is not attached to it: a copied root stands alone.
    EXPECT_EQ(TransformOf(*copiedRoot)->GetParent(), nullptr);

    std::vector<int> after;
    Object::FindAllDerivedObjects(ClassID(GameObject), &after);
    EXPECT_EQ(after.size() - before.size(), static_cast<size_t>(GetParam().copiedGameObjects));
    // The child of the source's father is still the source alone.
    EXPECT_EQ(TransformOf(root)->GetChildrenCount(), 1);
}

// The count takes in the source's game object and its descendants: Root, Child and Grandchild make
// 3, Child and Grandchild make 2.
INSTANTIATE_TEST_SUITE_P(
    Sources, CloneSourceTest,
    testing::Values(SourceCase{"RootGameObject", CloneSource::RootGameObject, "Root(Clone)", 3},
                    // A component's name is its game object's: the copied game object takes the suffix.
                    SourceCase{"RootComponent", CloneSource::RootComponent, "Root(Clone)", 3},
                    SourceCase{"ChildGameObject", CloneSource::ChildGameObject, "Child(Clone)", 2},
                    SourceCase{"ChildTransform", CloneSource::ChildTransform, "Child(Clone)", 2}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// The suffix goes onto whatever name the source has at that moment, with no look at one already
// there.
TEST_F(CloneTest, EveryCloningAppendsTheSuffixOnceMore)
{
    Object* first = CloneObject(&Make("Enemy"));
    Object* second = CloneObject(first);
    EXPECT_EQ(first->GetName(), "Enemy(Clone)");
    EXPECT_EQ(second->GetName(), "Enemy(Clone)(Clone)");
}

TEST_F(CloneTest, NullSourceGivesNull)
{
    EXPECT_EQ(CloneObject(nullptr), nullptr);
    EXPECT_EQ(InstantiateObject(nullptr, Vector3f(1, 2, 3), Quaternionf::identity()), nullptr);
}

// Two kinds of link on one asset: what m_Owned names is copied along, what m_Shared names stays
// common to source and copy.
TEST_F(CloneTest, AssetIsCopiedWithWhatItOwnsAndSharesTheRest)
{
    CloneTestAsset& shared = MakeAsset("Texture");
    CloneTestAsset& owned = MakeAsset("Pass");
    CloneTestAsset& material = MakeAsset("Mat");
    material.m_Owned = &owned;
    material.m_Shared = &shared;
    material.m_Value = 2.5f;
    // Closes a cycle, material to pass and back. The copying has to end in spite of it, and the
    // way back must lead to the new material.
    owned.m_Shared = &material;

    Object* result = CloneObject(&material);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetClassID(), kCloneTestAssetID);
    CloneTestAsset& copy = *static_cast<CloneTestAsset*>(result);
    EXPECT_EQ(copy.GetName(), "Mat(Clone)");
    EXPECT_EQ(copy.m_Value, 2.5f);
    EXPECT_EQ(copy.m_Shared.Get(), &shared);
    ASSERT_NE(copy.m_Owned.Get(), nullptr);
    EXPECT_NE(copy.m_Owned.Get(), &owned);
    EXPECT_EQ(copy.m_Owned->GetName(), "Pass");
    // The owned copy's link back names the material's copy.
    EXPECT_EQ(copy.m_Owned->m_Shared.Get(), &copy);
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(GameObject), nullptr), 0);
    // Three sources plus the copies of the material and the pass make 5; a copied texture would
    // make it 6.
    EXPECT_EQ(Object::FindAllDerivedObjects(kCloneTestAssetID, nullptr), 5);
}

// The copied reference must come out as null, and the asset must not be cloned on the way.
TEST_F(CloneTest, ReferenceToAnObjectOfTheWrongClassReadsAsNullOnTheCopy)
{
    CloneTestAsset& asset = MakeAsset("NotAGameObject");
    Zelvo::GameObject& source = Make("Source");
    // Building the reference from a bare ID gets an asset into a field typed for game objects,
    // which a plain assignment would not allow.
    TestComponentOf(source)->m_Target = PPtr<Zelvo::GameObject>::FromInstanceID(asset.GetInstanceID());

    Zelvo::GameObject& copy = *static_cast<Zelvo::GameObject*>(CloneObject(&source));
    EXPECT_EQ(TestComponentOf(copy)->m_Target.Get(), nullptr);
    EXPECT_EQ(Object::FindAllDerivedObjects(kCloneTestAssetID, nullptr), 1);
}

// Checks the order place, activate, wake over a whole hierarchy, so that an object woken early
// already sees its final position and finds the others active.
TEST_F(CloneTest, EveryCopyIsActivatedBeforeAnyIsWokenAndPlacedBeforeBoth)
{
    Zelvo::GameObject& father = Make("Father");
    // The father is moved far off and turned, so a copy that still took anything from it would
    // miss the expected position or rotation clearly.
    TransformOf(father)->SetPosition(Vector3f(100, 0, 0));
    TransformOf(father)->SetRotation(AxisAngleToQuaternionSafe(Vector3f(0, 1, 0), 1.0f));
    Zelvo::GameObject& source = Make("Ship", &father);
    Zelvo::GameObject& child = Make("Turret", &source);
    TransformOf(child)->SetLocalPosition(Vector3f(0, 1, 0));
    CloneEventLog().clear();

    // A quarter turn about y sends the child's local (0, 1, 0) to (0, 1, 0): it sits one above the root.
    const Quaternionf quarterTurn = AxisAngleToQuaternionSafe(Vector3f(0, 1, 0), 1.5707963f);
    Object* result = InstantiateObject(&source, Vector3f(1, 2, 3), quarterTurn);
    ASSERT_NE(result, nullptr);
    Zelvo::GameObject& copy = *static_cast<Zelvo::GameObject*>(result);
    EXPECT_EQ(copy.GetName(), "Ship(Clone)");
    Transform& placed = *TransformOf(copy);
    EXPECT_EQ(placed.GetParent(), nullptr);
    ExpectNear(Vector3f(1, 2, 3), placed.GetLocalPosition());
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(Dot(quarterTurn, placed.GetLocalRotation())), 1.0f, 0.0001f);

    // Passes run in ascending source ID, and later run-time objects have lower IDs: the turret comes first.
    EXPECT_EQ(CloneEventLog(), (std::vector<std::string>{
                                   "Turret.OnActivate",
                                   "Ship(Clone).OnActivate",
                                   "Turret.Awake(0)@1,3,3",
                                   "Ship(Clone).Awake(0)@1,2,3",
                               }));
}

// Starting at a component leads to its game object and on to the children, but not up to the
// father. From Child's component that gives two game objects with their components, 6 IDs, and no
// trace of Root.
TEST_F(CloneTest, CollectingFollowsOwningLinksDownwardOnly)
{
    Zelvo::GameObject& root = Make("Root");
    Zelvo::GameObject& child = Make("Child", &root);
    Zelvo::GameObject& grandchild = Make("Grandchild", &child);
    // Builds the expected set: each listed game object's own ID and those of its components.
    auto idsOf = [](std::initializer_list<Zelvo::GameObject*> gameObjects)
    {
        std::set<SInt32> ids;
        for (Zelvo::GameObject* gameObject : gameObjects)
        {
            ids.insert(gameObject->GetInstanceID());
            for (int i = 0; i < gameObject->GetComponentCount(); i++)
                ids.insert(gameObject->GetComponentAtIndex(i)->GetInstanceID());
        }
        return ids;
    };

    std::set<SInt32> ids;
    CollectReferencedObjects(root, ids);
    EXPECT_EQ(ids, idsOf({&root, &child, &grandchild}));
    // Emptied so that the 9 IDs of the first walk cannot mix with the second result.
    ids.clear();
    CollectReferencedObjects(*TestComponentOf(child), ids);
    EXPECT_EQ(ids, idsOf({&child, &grandchild}));
}

// CloneObjects replaces each entry of the list by its copy and leaves a null entry null. Child's
// component already lies under Root, so naming it as a second source must not produce a second
// copy.
TEST_F(CloneTest, SeveralSourcesOfOneHierarchyShareTheirCopies)
{
    Zelvo::GameObject& root = Make("Root");
    Zelvo::GameObject& child = Make("Child", &root);
    std::vector<Object*> objects = {&root, TestComponentOf(child), nullptr};
    InstanceIDMap map;
    CloneEventLog().clear();
    CloneObjects(objects, map);

    // Two game objects with two components each, copied once.
    EXPECT_EQ(map.size(), 6u);
    ASSERT_NE(objects[0], nullptr);
    Zelvo::GameObject& copy = *static_cast<Zelvo::GameObject*>(objects[0]);
    EXPECT_EQ(objects[1], TestComponentOf(ChildOf(copy, 0)));
    EXPECT_EQ(objects[2], nullptr);
    // Not yet activated or woken.
    EXPECT_FALSE(copy.IsActive());
    EXPECT_EQ(CloneEventLog(), std::vector<std::string>{});
    // The second half of cloning: it takes the map filled above and activates the copies, which
    // stay inactive until then.
    AwakeClonedObjects(map);
    EXPECT_TRUE(copy.IsActive());
    EXPECT_TRUE(ChildOf(copy, 0).IsActive());
}

// Copies the serialized fields into an object that already exists. The destination keeps its own
// place: it gets neither the source's game object nor its hide flags, and is woken once.
TEST_F(CloneTest, CopyThroughSerializationCopiesFieldsButNotTheLinks)
{
    CloneTestAsset& material = MakeAsset("Shared");
    Zelvo::GameObject& owner = Make("Owner");
    CloneTestComponent& source = *TestComponentOf(owner);
    source.m_Material = &material;
    source.m_Value = 9;
    // Nonzero, so the 0 expected on the destination shows the flags were left out.
    source.SetHideFlags(4);
    CloneTestComponent& destination =
        *static_cast<CloneTestComponent*>(Object::Produce(kCloneTestComponentID));
    CloneEventLog().clear();

    CopyObjectThroughSerialization(source, destination);
    EXPECT_EQ(destination.m_Value, 9);
    EXPECT_EQ(destination.m_Material.Get(), &material);
    EXPECT_EQ(destination.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(destination.GetHideFlags(), 0);
    EXPECT_EQ(CloneEventLog(), std::vector<std::string>{"detached.Awake(0)@none"});

    // Another class's stream would be read as garbage: refused.
    LogCapture log;
    CopyObjectThroughSerialization(material, destination);
    EXPECT_NE(log.Take().find(
                  "Cannot copy an object of class CloneTestAsset into one of class CloneTestComponent."),
              std::string::npos);
    // Still the value from the first copy, so the refused one wrote nothing to this field.
    EXPECT_EQ(destination.m_Value, 9);
    // Attached to no game object and not a test asset, it would be missed by TearDown's sweep.
    DeleteObject(&destination);
}

// An owned object may still lie unread in its file when the collecting reaches it. It must then be
// loaded, or the clone would lack its own pass.
TEST_F(CloneTest, OwnedObjectsNotInMemoryAreReadFromTheirFile)
{
    PathNamePersistentManager manager(0, 2);
    std::vector<UInt8> file;
    {
        CloneTestAsset& material = MakeAsset("Mat");
        CloneTestAsset& pass = MakeAsset("Pass");
        material.m_Owned = &pass;
        SerializedFileWriter writer;
        writer.AddObject(material, 1);
        writer.AddObject(pass, 2);
        ASSERT_TRUE(writer.WriteToMemory(file));
        // Both go once written, so that from here on they can only come from the file.
        DeleteObject(&material);
        DeleteObject(&pass);
    }
    ASSERT_TRUE(manager.LoadFromMemory("assets", file.data(), static_cast<int>(file.size())));
    const int materialID = manager.GetInstanceIDFromPathAndLocalID("assets", 1);
    const int passID = manager.GetInstanceIDFromPathAndLocalID("assets", 2);
    // IDToPointer reads the object from the file if need be, while LookupInstanceID only finds
    // what is already in memory. The pair of checks sets the scene: material loaded, pass not.
    Object* material = Object::IDToPointer(materialID);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(Object::LookupInstanceID(passID), nullptr);

    std::set<SInt32> ids;
    CollectReferencedObjects(*material, ids);
    EXPECT_EQ(ids, (std::set<SInt32>{materialID, passID}));
    // The collecting itself brought the pass into memory.
    EXPECT_NE(Object::LookupInstanceID(passID), nullptr);

    CloneTestAsset* copy = static_cast<CloneTestAsset*>(CloneObject(material));
    ASSERT_NE(copy->m_Owned.Get(), nullptr);
    // A negative ID marks a new run-time object, so the copy has a pass of its own and does not
    // share the one from the file.
    EXPECT_LT(copy->m_Owned.GetInstanceID(), 0);
    EXPECT_EQ(copy->m_Owned->GetName(), "Pass");
}
