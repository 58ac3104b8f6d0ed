/*
 * Tests the transform hierarchy: how poses combine, when cached matrices are dropped, which change
 * messages are sent, and how re-parenting, path lookup, streaming, repair, bounds and destruction
 * behave. The fixture's Make builds a scene piece by piece, giving each game object a transform
 * and, on request, a MaskRecorder. Its handler adds "name:mask" to a static log, so one list shows
 * who was told, in which order and with what mask. Make empties that log, so a test builds its
 * scene first and then makes the change it wants to observe.
 */
#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/BaseClasses/SceneTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Has to differ from the IDs of the other test classes, which use 200 to 203 and 300 to 305.
constexpr int kMaskRecorderClassID = 320;
const float kTolerance = 0.0001f;
} // namespace

/// Records every "OnTransformChanged" mask it receives, labelled by its game object's name.
class MaskRecorder : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(MaskRecorder, Component, kMaskRecorderClassID)

public:
    explicit MaskRecorder(int mode) : Component(mode) {}
    static void InitializeClass();
    static void CleanupClass() {}

    // One log for all recorders, so the order of messages across different game objects can be
    // checked.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    /// Called with each entry after it is logged, when set.
    static std::function<void(const std::string&)>& AfterRecord()
    {
        static std::function<void(const std::string&)> hook;
        return hook;
    }
};

IMPLEMENT_OBJECT_CLASS_WITH_INIT(MaskRecorder);

namespace
{
int RecordMask(Object* receiver, int, MessageData& data)
{
    MaskRecorder& self = *static_cast<MaskRecorder*>(receiver);
    // The mask is written as a decimal number, so a mask with the bits 1, 2 and 8 reads "root:11".
    MaskRecorder::Log().push_back(self.GetGameObject().GetName() + ":" + std::to_string(data.GetData<int>()));
    if (MaskRecorder::AfterRecord())
        MaskRecorder::AfterRecord()(MaskRecorder::Log().back());
    return 0;
}
} // namespace

void MaskRecorder::InitializeClass()
{
    // The declared int matches what RecordMask takes out of the data.
    RegisterMessageHandler(kMaskRecorderClassID, kTransformChanged, RecordMask, kMessageParamInt);
}

namespace
{
void ExpectNear(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
}

/// Quaternions q and -q are the same rotation.
void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual)
{
    // For unit quaternions the dot product is 1 or -1 exactly when they describe the same
    // rotation. Both arguments must have unit length, otherwise the comparison fails even for
    // equal rotations.
    EXPECT_NEAR(std::fabs(Dot(expected, actual)), 1.0f, kTolerance);
}

void ExpectMatrixNear(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(expected[i], actual[i], kTolerance) << "element " << i;
}

// A quarter turn; AxisAngleToQuaternion takes its angle in radians.
const float kHalfPi = 1.5707963f;

class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSceneInitialized();
        MaskRecorder::Log().clear();
        // The hooks that tests set capture local variables by reference, so one left over from an
        // earlier test must not be called again.
        MaskRecorder::AfterRecord() = nullptr;
    }
    void TearDown() override
    {
        // Leaves first: destroying a root destroys its children's game objects with it.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            // Objects are remembered by ID and not by pointer. One that the test, or the
            // destruction of another object, has already removed is found as null and skipped.
            if (Object::LookupInstanceID(*it) != nullptr)
                DeleteObject(Object::LookupInstanceID(*it));
        }
    }

    /// A game object named name with a transform (and a mask recorder when asked).
    Transform& Make(const std::string& name, Transform* father = nullptr, bool record = false)
    {
        Zelvo::GameObject* gameObject = NewGameObject(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        Transform* transform = static_cast<Transform*>(Object::Produce(ClassID(Transform)));
        // Puts the transform into its default pose. Tests rely on this for values they never set,
        // such as a position of zero and a scale of one.
        transform->Reset();
        gameObject->AddComponentInternal(transform);
        if (record)
            gameObject->AddComponentInternal(
                static_cast<Zelvo::Component*>(Object::Produce(kMaskRecorderClassID)));
        // False keeps the local values, so the new transform starts out exactly on its father. The
        // parent is set last, when the game object already has its components.
        if (father != nullptr)
            transform->SetParent(father, false);
        // Setting the parent sends a mask of its own; without this the log would start with
        // messages from building the scene.
        MaskRecorder::Log().clear();
        return *transform;
    }

    std::vector<int> m_Objects;
};
} // namespace

TEST(TransformScaleClass, ClassifiesUnitUniformNonUniformAndNegativeScales)
{
    struct Case
    {
        Vector3f scale;
        int scaleClass;
    };
    // The class is 0 for a unit scale, 2 for a uniform one and 4 for a non-uniform one, plus 8
    // when a component is negative: (-1, -1, -1) gives 2 + 8 = 10 and (1, -2, 1) gives 4 + 8 = 12.
    // A difference of 0.0000005 from 1 still counts as unit scale. NaN equals nothing, so it ends
    // up as non-uniform.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0},   {Vector3f(1.0000005f, 1, 1), 0}, {Vector3f(2, 2, 2), 2},
        {Vector3f(0, 0, 0), 2},   {Vector3f(-1, -1, -1), 10},      {Vector3f(1, 2, 1), 4},
        {Vector3f(1, -2, 1), 12}, {Vector3f(NAN, 1, 1), 4},        {Vector3f(NAN, -1, 1), 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateScaleClass(c.scale), c.scaleClass)
            << c.scale.x << ", " << c.scale.y << ", " << c.scale.z;
}

TEST_F(TransformTest, RootWorldValuesEqualItsLocalValues)
{
    Transform& root = Make("root");
    root.SetLocalPosition(Vector3f(1, 2, 3));
    root.SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.5f));
    root.SetLocalScale(Vector3f(2, 2, 2));

    ExpectNear(Vector3f(1, 2, 3), root.GetPosition());
    ExpectSameRotation(root.GetLocalRotation(), root.GetRotation());
    Matrix4x4f trs;
    trs.SetTRS(Vector3f(1, 2, 3), root.GetLocalRotation(), Vector3f(2, 2, 2));
    ExpectMatrixNear(trs, root.GetLocalToWorldMatrix());
    EXPECT_EQ(root.GetHierarchyDepth(), 0);
    EXPECT_EQ(root.GetRoot(), &root);
}

TEST_F(TransformTest, NestedWorldValuesComposeUpTheFatherChain)
{
    // Grandfather at (10, 0, 0) turned 90 degrees about y and scaled 2; father at local (1, 0, 0);
    // child at local (0, 0, 1). A quarter turn about y maps x to -z and z to x.
    Transform& grandfather = Make("grandfather");
    grandfather.SetLocalPosition(Vector3f(10, 0, 0));
    grandfather.SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, kHalfPi));
    grandfather.SetLocalScale(Vector3f(2, 2, 2));
    Transform& father = Make("father", &grandfather);
    father.SetLocalPosition(Vector3f(1, 0, 0));
    Transform& child = Make("child", &father);
    child.SetLocalPosition(Vector3f(0, 0, 1));

    // father: 10 + R(2, 0, 0) = (10, 0, -2); child: 10 + R(2, 0, 2) = (12, 0, -2).
    ExpectNear(Vector3f(10, 0, -2), father.GetPosition());
    ExpectNear(Vector3f(12, 0, -2), child.GetPosition());
    // Father and child have no rotation of their own, so the grandfather's is all that remains.
    ExpectSameRotation(grandfather.GetLocalRotation(), child.GetRotation());
    ExpectNear(Vector3f(2, 2, 2), child.GetWorldScaleLossy());
    ExpectNear(child.GetPosition(), child.GetLocalToWorldMatrix().GetPosition());
    ExpectNear(Vector3f(12, 0, -2), father.TransformPoint(Vector3f(0, 0, 1)));
    ExpectNear(Vector3f(0, 0, 1), father.InverseTransformPoint(Vector3f(12, 0, -2)));
    // Directions are turned but not scaled: the result has length 1 although the world scale is 2.
    ExpectNear(Vector3f(0, 0, -1), child.TransformDirection(Vector3f(1, 0, 0)));
    ExpectNear(Vector3f(1, 0, 0), child.InverseTransformDirection(Vector3f(0, 0, -1)));

    Matrix4x4f product;
    MultiplyMatrices4x4(child.GetLocalToWorldMatrix(), child.GetWorldToLocalMatrix(), product);
    EXPECT_TRUE(product.IsIdentity(kTolerance));
    EXPECT_EQ(child.GetHierarchyDepth(), 2);
    EXPECT_EQ(child.GetRoot(), &grandfather);
    EXPECT_TRUE(child.IsChildOf(grandfather));
    // A transform counts as a child of itself, so callers that need a strict descendant must check
    // for equality separately.
    EXPECT_TRUE(child.IsChildOf(child));
    EXPECT_FALSE(grandfather.IsChildOf(child));
}

TEST_F(TransformTest, WorldSettersStoreTheLocalValueUnderTheFather)
{
    Transform& father = Make("father");
    father.SetLocalPosition(Vector3f(0, 5, 0));
    father.SetLocalRotation(AxisAngleToQuaternion(Vector3f::zAxis, kHalfPi));
    // With a turn and a non-uniform scale in the father, a setter that undid the father's pose in
    // the wrong order would store a local value that reads back as another world position.
    father.SetLocalScale(Vector3f(1, 2, 1));
    Transform& child = Make("child", &father);

    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f::xAxis, 0.3f);
    child.SetPositionAndRotation(Vector3f(3, 4, 5), rotation);
    ExpectNear(Vector3f(3, 4, 5), child.GetPosition());
    ExpectSameRotation(rotation, child.GetRotation());

    child.SetPosition(Vector3f(-1, 0, 2));
    child.SetRotation(Quaternionf(0, 0, 0, 2)); // stored at unit length
    ExpectNear(Vector3f(-1, 0, 2), child.GetPosition());
    ExpectSameRotation(Quaternionf::identity(), child.GetRotation());
    EXPECT_NEAR(Magnitude(child.GetLocalRotation()), 1.0f, kTolerance);

    // The world rotation passed in is the father's, stretched to length 2. Taking the father's
    // rotation out leaves (0, 0, 0, 2), and this setter stores it without bringing it to unit
    // length.
    child.SetRotationUnnormalized(Quaternionf(0, 0, 0, 2) * father.GetRotation());
    EXPECT_NEAR(Magnitude(child.GetLocalRotation()), 2.0f, kTolerance);
}

TEST_F(TransformTest, RotateAroundTurnsAboutWorldAndLocalAxesAndIgnoresAZeroAxis)
{
    Transform& father = Make("father");
    father.SetLocalRotation(AxisAngleToQuaternion(Vector3f::xAxis, kHalfPi));
    Transform& child = Make("child", &father);

    // The child has no local rotation, so its world rotation starts as the father's. The turn
    // about the world axis is applied on the left of that.
    child.RotateAround(Vector3f::yAxis, kHalfPi);
    ExpectSameRotation(AxisAngleToQuaternion(Vector3f::yAxis, kHalfPi) * father.GetRotation(),
                       child.GetRotation());

    const Quaternionf before = child.GetLocalRotation();
    // An axis of length 0.001 is too short to give a direction and is treated like a zero axis.
    // The comparison below is exact, so the rotation must not even be rewritten with rounding.
    child.RotateAround(Vector3f(0.001f, 0, 0), 1.0f);
    child.RotateAroundLocal(Vector3f::zero, 1.0f);
    EXPECT_EQ(before, child.GetLocalRotation());

    // The axis has length 5, yet the result is a plain quarter turn about z, so the axis is
    // normalised. The turn goes on the left of the old local rotation, which makes it a turn about
    // an axis of the father's space.
    child.RotateAroundLocal(Vector3f(0, 0, 5), kHalfPi);
    ExpectSameRotation(AxisAngleToQuaternion(Vector3f::zAxis, kHalfPi) * before, child.GetLocalRotation());
}

TEST_F(TransformTest, NegativeScaleBitMeansTheWorldMatrixMirrors)
{
    Transform& father = Make("father");
    father.SetLocalScale(Vector3f(-1, 1, 1));
    Transform& child = Make("child", &father);
    child.SetLocalScale(Vector3f(1, -1, 1));

    Matrix4x4f m;
    // The child's combined class has the negative bit, but its world scale (-1, -1, 1) does not mirror.
    EXPECT_EQ(father.GetLocalToWorldMatrixAndScaleClass(m), 12);
    // The product of the world scale is -1 * -1 * 1 = 1, so 8 is not added and the non-uniform 4
    // is left. For the father it is -1, which gives 4 + 8 = 12.
    EXPECT_EQ(child.GetLocalToWorldMatrixAndScaleClass(m), 4);
    ExpectNear(Vector3f(-1, -1, 1), child.GetWorldScaleLossy());

    Matrix4x4f scaleMatrix;
    EXPECT_EQ(child.GetWorldScaleMatrix(scaleMatrix), 4);
    Matrix4x4f expected;
    expected.SetScale(Vector3f(-1, -1, 1));
    ExpectMatrixNear(expected, scaleMatrix);

    Transform& plain = Make("plain");
    // A unit scale all the way up gives class 0, and the matrix must then still be filled in, with
    // the identity; it holds the child's values from before.
    EXPECT_EQ(plain.GetWorldScaleMatrix(scaleMatrix), 0);
    EXPECT_TRUE(scaleMatrix.IsIdentity(0.000001f));
}

TEST_F(TransformTest, CachedMatrixIsDroppedWhenAnyLocalValueOfTheChainChanges)
{
    Transform& root = Make("root");
    Transform& child = Make("child", &root);
    Transform& grandchild = Make("grandchild", &child);
    // Off the origin, so that turning or scaling an ancestor really moves the grandchild and an
    // outdated matrix would show.
    grandchild.SetLocalPosition(Vector3f(0, 0, 1));

    using Change = void (*)(Transform&);
    // Lambdas without captures convert to plain function pointers, so the table can hold all of
    // them under one type. It includes the setters that send no message, because they have to drop
    // the caches as well.
    const Change changes[] = {
        [](Transform& t) { t.SetLocalPosition(t.GetLocalPosition() + Vector3f(1, 0, 0)); },
        [](Transform& t)
        { t.SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.7f) * t.GetLocalRotation()); },
        [](Transform& t) { t.SetLocalScale(t.GetLocalScale() * 1.5f); },
        [](Transform& t) { t.SetPosition(t.GetPosition() + Vector3f(0, 2, 0)); },
        [](Transform& t) { t.RotateAroundLocal(Vector3f::xAxis, 0.4f); },
        [](Transform& t) { t.SetPositionWithoutNotification(t.GetPosition() + Vector3f(0, 0, 3)); },
        [](Transform& t)
        {
            t.SetPositionAndRotationWithoutNotification(t.GetPosition() - Vector3f(1, 1, 1),
                                                        AxisAngleToQuaternion(Vector3f::zAxis, 0.2f));
        },
    };
    int index = 0;
    for (Change change : changes)
    {
        for (Transform* changed : {&root, &child})
        {
            grandchild.GetLocalToWorldMatrix(); // fill the caches
            ASSERT_TRUE(grandchild.IsCachedMatrixValid());
            // The changes add up from one pass to the next. That does no harm, as the checks
            // compare the cached matrix with the uncached walk and not with fixed numbers.
            change(*changed);
            EXPECT_FALSE(grandchild.IsCachedMatrixValid()) << "change " << index;
            // The fresh matrix agrees with the walk that uses no cache.
            ExpectNear(grandchild.GetPosition(), grandchild.GetLocalToWorldMatrix().GetPosition());
            ExpectNear(grandchild.TransformPoint(Vector3f(1, 2, 3)),
                       grandchild.GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(1, 2, 3)));
        }
        index++;
    }
}

TEST_F(TransformTest, EveryCacheOfABranchingTreeIsDroppedWhenNobodyListens)
{
    // Nobody handles the message, so the walk runs on what it found: after the chain under a ends, the
    // walk must still go on to b and b1 (and, started at a, stop at a's subtree).
    Transform& root = Make("root");
    Transform& a = Make("a", &root);
    Transform& a1 = Make("a1", &a);
    Transform& a2 = Make("a2", &a1);
    Transform& b = Make("b", &root);
    Transform& b1 = Make("b1", &b);
    const std::vector<Transform*> all = {&root, &a, &a1, &a2, &b, &b1};
    struct Case
    {
        Transform* moved;
        std::vector<bool> dropped;
    };
    // The flags follow the order of all: root, a, a1, a2, b, b1. Moving a leaves its father and
    // the branch under b untouched, so those caches must stay valid, as a needless drop would be
    // an error too.
    const Case cases[] = {
        {&root, {true, true, true, true, true, true}},
        {&a, {false, true, true, true, false, false}},
        {&a1, {false, false, true, true, false, false}},
    };
    for (const Case& c : cases)
    {
        for (Transform* t : all)
            t->GetLocalToWorldMatrix(); // fill the caches
        c.moved->SetLocalPosition(c.moved->GetLocalPosition() + Vector3f(1, 0, 0));
        for (size_t i = 0; i < all.size(); i++)
            EXPECT_EQ(!all[i]->IsCachedMatrixValid(), c.dropped[i])
                << all[i]->GetName() << " moving " << c.moved->GetName();
    }
    // Of the three moves only the root's affects b1, so its position is that single step of 1
    // along x.
    ExpectNear(Vector3f(1, 0, 0), b1.GetLocalToWorldMatrix().GetPosition());
}

TEST_F(TransformTest, SettersWithoutNotificationSendNothing)
{
    Transform& root = Make("root", nullptr, true);
    Make("child", &root, true);
    root.SetPositionWithoutNotification(Vector3f(1, 2, 3));
    root.SetPositionAndRotationWithoutNotification(Vector3f(3, 2, 1),
                                                   AxisAngleToQuaternion(Vector3f::xAxis, 1));
    // Neither the moved root nor its child is told, although both have a recorder that would have
    // logged it.
    EXPECT_TRUE(MaskRecorder::Log().empty());
    ExpectNear(Vector3f(3, 2, 1), root.GetLocalPosition());
}

TEST_F(TransformTest, ChangeMasksReachTheGameObjectAndEveryDescendantDepthFirst)
{
    Transform& root = Make("root", nullptr, true);
    Transform& a = Make("a", &root, true);
    Make("a1", &a, true);
    Make("b", &root, true);

    struct Case
    {
        void (*change)(Transform&);
        std::vector<std::string> expected;
    };
    // A rotation is 2 for the transform that turns but 3 for those below it, as turning an
    // ancestor also moves them: 2 + 1. A new scale and an activation send 11, which is 1 + 2 + 8,
    // at every level. SetPositionAndRotation sends a single 3, not a 1 and a 2. In each row "a1"
    // comes before "b", so a branch is finished before the next one starts.
    const Case cases[] = {
        {[](Transform& t) { t.SetLocalPosition(Vector3f(1, 0, 0)); }, {"root:1", "a:1", "a1:1", "b:1"}},
        {[](Transform& t) { t.SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1)); },
         {"root:2", "a:3", "a1:3", "b:3"}},
        {[](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); }, {"root:11", "a:11", "a1:11", "b:11"}},
        {[](Transform& t) { t.SetPositionAndRotation(Vector3f(0, 1, 0), Quaternionf::identity()); },
         {"root:3", "a:3", "a1:3", "b:3"}},
        {[](Transform& t) { t.RotateAround(Vector3f::zAxis, 1); }, {"root:2", "a:3", "a1:3", "b:3"}},
        {[](Transform& t) { t.OnActivate(); }, {"root:11", "a:11", "a1:11", "b:11"}},
    };
    for (const Case& c : cases)
    {
        MaskRecorder::Log().clear();
        c.change(root);
        EXPECT_EQ(MaskRecorder::Log(), c.expected);
    }
}

TEST_F(TransformTest, DeepChainsAreToldAtEveryLevelAlsoWhenAWalkStartsInsideAnother)
{
    // Deeper than a walk keeps its positions inline, so both walks need the buffer that walks hand on.
    const int kDepth = 100;
    std::vector<Transform*> outer, inner;
    for (int i = 0; i < kDepth; i++)
    {
        // The father is read from the vector before the new link is added, so back() is still the
        // previous link.
        outer.push_back(&Make("o" + std::to_string(i), i == 0 ? nullptr : outer.back(), true));
        inner.push_back(&Make("i" + std::to_string(i), i == 0 ? nullptr : inner.back(), true));
    }
    // Halfway down the outer chain a handler moves the inner root: the inner chain is told in full before
    // the outer walk goes on.
    MaskRecorder::AfterRecord() = [&](const std::string& entry)
    {
        // The test for this one entry keeps the hook from acting on the messages its own move
        // causes. The entry is a reference into the log, which grows during that move, so it is
        // compared first and not used afterwards.
        if (entry == "o50:1")
            inner[0]->SetLocalPosition(Vector3f(0, 1, 0));
    };
    // 51 entries down to o50, then all 100 of the inner chain, then the remaining 49 of the outer
    // one: 200 in all.
    std::vector<std::string> expected;
    for (int i = 0; i <= 50; i++)
        expected.push_back("o" + std::to_string(i) + ":1");
    for (int i = 0; i < kDepth; i++)
        expected.push_back("i" + std::to_string(i) + ":1");
    for (int i = 51; i < kDepth; i++)
        expected.push_back("o" + std::to_string(i) + ":1");

    // Twice: the second pair of walks starts from the buffers the first left behind.
    for (int round = 0; round < 2; round++)
    {
        MaskRecorder::Log().clear();
        // In round 0 this sets the zero position the root already has, and the full list is still
        // expected, so the setter tells everyone even when the value is unchanged.
        outer[0]->SetLocalPosition(Vector3f(static_cast<float>(round), 0, 0));
        EXPECT_EQ(MaskRecorder::Log(), expected) << "round " << round;
    }
    EXPECT_FALSE(outer.back()->IsCachedMatrixValid());
    ExpectNear(Vector3f(1, 0, 0), outer.back()->GetPosition());
    ExpectNear(Vector3f(0, 1, 0), inner.back()->GetPosition());
}

TEST_F(TransformTest, AChildThatAHandlerGivesToAFatherAlreadyWalkedIsToldInTheSameWalk)
{
    // Nobody above the leaf handles the message, so the walk reaches it without running any handler; the
    // leaf's handler then gives the root a second child, which the walk must still find.
    Transform& root = Make("root");
    Transform& middle = Make("middle", &root);
    Make("leaf", &middle, true);
    Transform& late = Make("late", nullptr, true);
    root.SetLocalPosition(Vector3f(1, 0, 0)); // every game object's mask is known from here on
    MaskRecorder::Log().clear();
    // The hook acts on "leaf:1" alone. The entries of late do not match it, so the re-parenting
    // happens once and does not call itself again.
    MaskRecorder::AfterRecord() = [&](const std::string& entry)
    {
        if (entry == "leaf:1")
            late.SetParent(&root, false);
    };
    root.SetLocalPosition(Vector3f(2, 0, 0));
    // "late:11" comes from its own re-parenting, "late:1" from the root's walk going on.
    EXPECT_EQ(MaskRecorder::Log(), (std::vector<std::string>{"leaf:1", "late:11", "late:1"}));
    EXPECT_EQ(root.GetChild(1), &late);
}

TEST_F(TransformTest, GameObjectsWithoutAHandlerAreSkippedButTheirChildrenAreTold)
{
    Transform& root = Make("root", nullptr, false);
    Make("child", &root, true);
    // The mask of supported messages is 0, so the root itself can be passed over. Its descendants
    // must be looked at all the same, as each has a mask of its own.
    EXPECT_EQ(root.GetSupportedMessages(), 0);
    root.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(MaskRecorder::Log(), std::vector<std::string>{"child:1"});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPose)
{
    Transform& oldFather = Make("old");
    oldFather.SetLocalPosition(Vector3f(1, 2, 3));
    oldFather.SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.8f));
    Transform& newFather = Make("new");
    newFather.SetLocalPosition(Vector3f(-4, 0, 1));
    newFather.SetLocalRotation(AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 1.1f));
    newFather.SetLocalScale(Vector3f(3, 3, 3));
    Transform& child = Make("child", &oldFather, true);
    child.SetLocalPosition(Vector3f(0, 1, 0));
    child.SetLocalRotation(AxisAngleToQuaternion(Vector3f::xAxis, 0.4f));
    child.SetLocalScale(Vector3f(2, 2, 2));

    const Vector3f position = child.GetPosition();
    const Quaternionf rotation = child.GetRotation();
    const Vector3f scale = child.GetWorldScaleLossy();
    MaskRecorder::Log().clear();
    // Leaving out the second argument keeps the world pose, so the local values have to be worked
    // out anew under the new father.
    ASSERT_TRUE(child.SetParent(&newFather));

    // Keeping the pose takes several steps, each with its own message: 2 for the rotation, 1 for
    // the position and finally 11. A handler may therefore run while the pose is only partly
    // restored.
    EXPECT_EQ(MaskRecorder::Log(), (std::vector<std::string>{"child:2", "child:1", "child:11"}));
    EXPECT_EQ(child.GetParent(), &newFather);
    EXPECT_EQ(oldFather.GetChildrenCount(), 0);
    ASSERT_EQ(newFather.GetChildrenCount(), 1);
    EXPECT_EQ(newFather.GetChild(0), &child);
    ExpectNear(position, child.GetPosition());
    ExpectSameRotation(rotation, child.GetRotation());
    ExpectNear(scale, child.GetWorldScaleLossy());
    // The world scale of 2 has to be reached under a father scaled by 3, hence 2 / 3 on each axis.
    ExpectNear(Vector3f(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f), child.GetLocalScale());

    // Back to a root without keeping the pose: the local values stay, one message with the whole mask.
    const Vector3f localPosition = child.GetLocalPosition();
    MaskRecorder::Log().clear();
    ASSERT_TRUE(child.SetParent(nullptr, false));
    EXPECT_EQ(MaskRecorder::Log(), std::vector<std::string>{"child:11"});
    // Without a father the local position is the world position, so the child jumps to its stored
    // local value.
    ExpectNear(localPosition, child.GetPosition());
    EXPECT_EQ(newFather.GetChildrenCount(), 0);
}

TEST_F(TransformTest, KeptWorldScaleUnderAShearingFatherLosesTheShear)
{
    // A rotated father with non-uniform scale shears a rotated child; after re-parenting to a root the
    // child keeps only the diagonal of its world rotation-and-scale.
    Transform& father = Make("father");
    father.SetLocalScale(Vector3f(1, 3, 1));
    Transform& child = Make("child", &father);
    child.SetLocalRotation(AxisAngleToQuaternion(Vector3f::zAxis, 0.7854f));

    const Quaternionf rotation = child.GetRotation();
    ASSERT_TRUE(child.SetParent(nullptr));
    ExpectSameRotation(rotation, child.GetRotation());
    // W = Diag(1, 3, 1) R(45); R(45)^-1 W has diagonal (cos^2 + 3 sin^2, sin^2 + 3 cos^2, 1) = (2, 2, 1).
    ExpectNear(Vector3f(2, 2, 1), child.GetLocalScale());
}

TEST_F(TransformTest, SetParentRefusesCyclesAndLeavesBothListsUnchanged)
{
    Transform& root = Make("root");
    Transform& child = Make("child", &root);
    Transform& grandchild = Make("grandchild", &child);

    // The new father lies below the root, so accepting it would close a ring, and every walk up to
    // the root would go on forever. Being its own father is the shortest such ring.
    EXPECT_FALSE(root.SetParent(&grandchild));
    EXPECT_FALSE(child.SetParent(&child));
    EXPECT_EQ(root.GetParent(), nullptr);
    ASSERT_EQ(root.GetChildrenCount(), 1);
    EXPECT_EQ(root.GetChild(0), &child);
    ASSERT_EQ(child.GetChildrenCount(), 1);
    EXPECT_EQ(child.GetChild(0), &grandchild);
    // An index outside the list, on either side, gives null, so callers can probe without checking
    // the count first.
    EXPECT_EQ(child.GetChild(1), nullptr);
    EXPECT_EQ(child.GetChild(-1), nullptr);
}

TEST_F(TransformTest, SetParentKeepsEveryTransformWithinTheDepthBound)
{
    // The longest chain there may be, its leaf kMaxHierarchyDepth below the root, built one SetParent at a
    // time: in rounds, each piece joins below the leaf of the piece before it, so that no join walks far.
    const int kLength = kMaxHierarchyDepth + 1;
    std::vector<Transform*> chain;
    for (int i = 0; i < kLength; i++)
        chain.push_back(&Make("c" + std::to_string(i)));
    bool joined = true;
    for (int piece = 1; piece < kLength; piece *= 2)
    {
        // With piece 1 this joins 1 below 0, 3 below 2 and so on; with piece 2 it joins 2 below 1,
        // 6 below 5. Each round doubles the length of the finished pieces, and chain[start] is
        // always the root of its piece when it is moved.
        for (int start = piece; start < kLength; start += 2 * piece)
            joined &= chain[start]->SetParent(chain[start - 1], false);
    }
    ASSERT_TRUE(joined);
    Transform& root = *chain.front();
    Transform& leaf = *chain.back();
    ASSERT_EQ(leaf.GetHierarchyDepth(), kMaxHierarchyDepth);
    EXPECT_EQ(leaf.GetRoot(), &root);
    EXPECT_TRUE(leaf.IsChildOf(root));
    // Every walk up reaches the root: with all the other local positions 0, the leaf stands on the root.
    root.SetLocalPosition(Vector3f(5, 1, 0));
    ExpectNear(Vector3f(5, 1, 0), leaf.GetPosition());
    ExpectNear(Vector3f(5, 1, 0), leaf.GetLocalToWorldMatrix().GetPosition());
    // Nothing is turned or scaled, so the inverse only subtracts the leaf's position from the
    // world origin.
    ExpectNear(Vector3f(-5, -1, 0), leaf.InverseTransformPoint(Vector3f(0, 0, 0)));
    // Below its own leaf the root would be its own ancestor.
    EXPECT_FALSE(root.SetParent(&leaf, false));

    // In order: a move that would put any transform of the moved subtree below the bound is refused with
    // a message and changes nothing; the others go through.
    struct Case
    {
        const char* name;
        Transform* moved;
        Transform* father;
        bool accepted;
    };
    Transform& single = Make("single");
    Transform& pair = Make("pair");
    Make("pair child", &pair);
    // The depths follow from the index: chain[kLength - 3] is at 65534, so the pair lands at 65535
    // and its child at 65536, just allowed. One link lower the child would be at 65537. Moving the
    // chain below another root would push its leaf to 65537 as well, whereas the single transform
    // has no child and fits at 65536.
    const Case cases[] = {
        {"a child for the leaf", &single, &leaf, false},
        // The pair's child ends up exactly at the bound.
        {"a pair below the leaf's grandfather", &pair, chain[kLength - 3], true},
        {"the pair one level lower", &pair, chain[kLength - 2], false},
        {"the pair higher up", &pair, chain[10], true},
        // The chain itself has no room below another root.
        {"the chain below another root", &root, &single, false},
        {"a leaf's sibling", &single, chain[kLength - 2], true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Kept because a refused move must leave the old father in place, which is not always
        // null: the pair already has one when its second move is refused.
        Transform* before = c.moved->GetParent();
        LogCapture capture;
        const bool accepted = c.moved->SetParent(c.father, false);
        const std::string log = capture.Take();
        // Stops at the first wrong answer, since later rows start from the hierarchy the earlier
        // ones left.
        ASSERT_EQ(accepted, c.accepted);
        EXPECT_EQ(c.moved->GetParent(), c.accepted ? c.father : before);
        // Looks at the father's list as well as the child's own link, since a refused move must
        // change neither. FindChildPosition gives -1 for a transform that is not listed.
        EXPECT_EQ(c.father->FindChildPosition(*c.moved) != -1, c.accepted);
        if (c.accepted)
            EXPECT_EQ(log, "");
        else
            EXPECT_NE(log.find("would place a transform deeper than 65536 levels: the parent is not changed"),
                      std::string::npos)
                << log;
    }
    EXPECT_EQ(leaf.GetHierarchyDepth(), kMaxHierarchyDepth);
    EXPECT_EQ(leaf.GetChildrenCount(), 0);
}

TEST_F(TransformTest, FindChildByPathMatchesWholeNamesAndTheFirstNamesakeDecides)
{
    Transform& root = Make("root");
    Transform& firstA = Make("a", &root);
    Transform& secondA = Make("a", &root);
    Transform& b = Make("b", &secondA);
    // Here so that a lookup comparing only the beginning of a name would find something for "ab"
    // and fail the test.
    Make("abc", &root);
    (void)firstA;

    struct Case
    {
        const char* path;
        Transform* expected;
    };
    // "a/b" finds nothing because the first "a" has no child "b" and the search does not go back
    // to try the second. "abc/.." goes down and up again to the start. A step above a root gives
    // null, case counts, and an empty path names nothing.
    const Case cases[] = {
        {"a", &firstA},  {"a/b", nullptr},  {"ab", nullptr}, {"abc/..", &root},
        {"..", nullptr}, {"../a", nullptr}, {"A", nullptr},  {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root.FindChildByPath(c.path), c.expected) << c.path;
    EXPECT_EQ(secondA.FindChildByPath("b"), &b);
    EXPECT_EQ(b.FindChildByPath(".."), &secondA);
    // Goes up to the second "a", up to the root, and then down to the first child named "a", which
    // is not the one it came through.
    EXPECT_EQ(b.FindChildByPath("../../a"), &firstA);
    // Two dots mean a step up only when they are the whole part of the path; "..x" is an ordinary
    // name that no child has.
    EXPECT_EQ(b.FindChildByPath("..x"), nullptr);
}

TEST_F(TransformTest, FindActiveTransformByPathSearchesActiveRootsByWholeName)
{
    Transform& root = Make("zroot");
    Transform& child = Make("child", &root);
    Transform& leaf = Make("leaf", &child);
    Make("zrootextra");

    struct Case
    {
        const char* path;
        Transform* expected;
    };
    // A leading slash ties the path to a root, so "/child" finds nothing, while "child/leaf"
    // without one is found below zroot. Names must match in full: "zroo" does not find zroot, and
    // "zrootchild" shows that the slash between the parts cannot be left out.
    const Case cases[] = {
        {"zroot", &root},        {"/zroot", &root}, {"zroot/child/leaf", &leaf}, {"/zroot/child", &child},
        {"zrootchild", nullptr}, {"zroo", nullptr}, {"/child", nullptr},         {"child/leaf", &leaf},
        {"/", nullptr},          {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindActiveTransformByPath(c.path), c.expected) << c.path;

    // Only the child is switched off and the root stays active, so each transform the path leads
    // to has to be active, not just the first.
    child.GetGameObject().Deactivate(0);
    EXPECT_EQ(FindActiveTransformByPath("zroot/child"), nullptr);
}

TEST_F(TransformTest, SendMessageToHierarchyReachesEveryGameObjectInChildOrder)
{
    Transform& root = Make("root", nullptr, true);
    Transform& a = Make("a", &root, true);
    Make("a1", &a, true);
    Make("b", &root, true);
    // The value 7 arrives unchanged at every level, whereas the masks of a real change can differ
    // between the moved transform and those below it.
    MessageData data(kMessageParamInt, 7);
    root.SendMessageToHierarchy(kTransformChanged, data);
    EXPECT_EQ(MaskRecorder::Log(), (std::vector<std::string>{"root:7", "a:7", "a1:7", "b:7"}));
}

TEST_F(TransformTest, DestroyingATransformDestroysTheChildrenGameObjects)
{
    Transform& root = Make("root");
    Transform& child = Make("child", &root);
    Make("grandchild", &child);
    const int childGameObject = child.GetGameObject().GetInstanceID();
    // The grandchild was made last, so the end of the list holds the ID of its game object. The
    // IDs are noted now because the pointers cannot be used once the objects are gone.
    const int grandchildGameObject = m_Objects.back();
    Transform& other = Make("other");
    Transform& sibling = Make("sibling", &other);
    const int siblingID = sibling.GetInstanceID();

    // Deletes just the transform. It leaves its father's list and takes the grandchild's game
    // object with it, but its own game object stays alive.
    DeleteObject(&child);
    EXPECT_EQ(root.GetChildrenCount(), 0);
    EXPECT_EQ(Object::LookupInstanceID(grandchildGameObject), nullptr);
    EXPECT_NE(Object::LookupInstanceID(childGameObject), nullptr);

    // Deleting the game object deletes its transform, and with that the sibling's game object and
    // transform. The ID checked below is that of the sibling's transform.
    DeleteObject(&other.GetGameObject());
    EXPECT_EQ(Object::LookupInstanceID(siblingID), nullptr);
}

/// A standalone transform holding the fields streamed from source, as a read from a broken file leaves them.
Transform& ReadCopyOf(Transform& source, std::vector<int>& objects)
{
    // The bytes name the source's father and children, but those objects know nothing of the copy.
    // This leaves links that hold in one direction only, which the setters do not produce.
    std::vector<UInt8> bytes;
    WriteObjectToMemory(source, bytes);
    Transform* copy = static_cast<Transform*>(Object::Produce(ClassID(Transform)));
    // The copy has no game object, so its own ID goes into the clean-up list.
    objects.push_back(copy->GetInstanceID());
    ReadObjectFromMemory(*copy, bytes);
    return *copy;
}

TEST_F(TransformTest, CheckConsistencyDropsChildrenThatCannotLoadOrNameAnotherFather)
{
    Transform& stranger = Make("stranger");
    Transform& child = Make("child", &stranger);
    Transform& holder = Make("holder");
    Transform& gone = Make("gone", &holder);

    Transform& wrongFather = ReadCopyOf(stranger, m_Objects); // lists child, whose father is stranger
    Transform& lostChild = ReadCopyOf(holder, m_Objects);     // lists a child about to be destroyed
    // Must come after the copy of holder was made, as the deletion takes the child off holder's
    // own list; only the copy still names it.
    DeleteObject(&gone.GetGameObject());
    Transform& unlisted = ReadCopyOf(child, m_Objects); // names stranger, which does not list it
    ASSERT_EQ(wrongFather.GetChildrenCount(), 1);
    ASSERT_EQ(lostChild.GetChildrenCount(), 1);

    LogCapture capture;
    wrongFather.CheckConsistency();
    lostChild.CheckConsistency();
    unlisted.CheckConsistency();
    const std::string log = capture.Take();

    EXPECT_EQ(wrongFather.GetChildrenCount(), 0);
    EXPECT_EQ(lostChild.GetChildrenCount(), 0);
    // A missing entry in the father's list is repaired by adding it, so stranger has its original
    // child and, at index 1, the copy.
    EXPECT_EQ(stranger.GetChildrenCount(), 2);
    EXPECT_EQ(stranger.GetChild(1), &unlisted);
    // The first and last occurrence are at the same place, so the message appears at most once.
    // Both would also agree if it were missing, which the next check rules out.
    EXPECT_EQ(log.find("CheckConsistency: Transform child has another father"),
              log.rfind("CheckConsistency: Transform child has another father"));
    EXPECT_NE(log.find("CheckConsistency: Transform child has another father"), std::string::npos);
    EXPECT_NE(log.find("CheckConsistency: Transform child cant be loaded"), std::string::npos);
    // Log readers match the lines on the location they name.
    EXPECT_NE(log.find("has another father (Filename: Runtime/Graphics/Transform Line: 822)"),
              std::string::npos);
    EXPECT_NE(log.find("cant be loaded (Filename: Runtime/Graphics/Transform Line: 812)"), std::string::npos);
}

TEST_F(TransformTest, CheckConsistencyZeroesNonFiniteValuesAndNormalisesTheRotation)
{
    Transform& target = Make("target");
    target.SetLocalPosition(Vector3f(INFINITY, NAN, 1));
    target.SetLocalScale(Vector3f(2, -INFINITY, 2));
    // A quaternion of length 0 cannot be brought to unit length by division, so the repair has to
    // fall back to the identity.
    target.SetRotationUnnormalized(Quaternionf(0, 0, 0, 0));
    target.CheckConsistency();
    EXPECT_EQ(target.GetLocalRotation(), Quaternionf::identity());
    EXPECT_EQ(target.GetLocalPosition(), Vector3f(0, 0, 1));
    EXPECT_EQ(target.GetLocalScale(), Vector3f(2, 0, 2));
    // The class is worked out again from the repaired scale: (2, 0, 2) is non-uniform and has no
    // negative component, hence 4 and no longer 12.
    EXPECT_EQ(target.GetScaleClass(), 4);
}

TEST_F(TransformTest, TransferStreamsThePoseAndTheHierarchyUnlessSkipped)
{
    Transform& father = Make("father");
    Transform& source = Make("source", &father);
    Transform& child = Make("child", &source);
    source.SetLocalPosition(Vector3f(1, 2, 3));
    source.SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.5f));
    source.SetLocalScale(Vector3f(-2, -2, -2));

    // The flag decides which fields the stream holds, so reading must use the same flags as
    // writing; otherwise the reader would look for links that were never written.
    for (UInt32 flags : {0u, UInt32(kTransferSkipHierarchy)})
    {
        std::vector<UInt8> bytes;
        WriteObjectToMemory(source, bytes, flags);
        Transform* copy = static_cast<Transform*>(Object::Produce(ClassID(Transform)));
        m_Objects.push_back(copy->GetInstanceID());
        ReadObjectFromMemory(*copy, bytes, flags);
        EXPECT_EQ(copy->GetLocalPosition(), source.GetLocalPosition());
        EXPECT_EQ(copy->GetLocalRotation(), source.GetLocalRotation());
        EXPECT_EQ(copy->GetLocalScale(), source.GetLocalScale());
        // A uniform negative scale, 2 + 8 = 10. The class is not among the streamed fields, so
        // reading has to derive it from the scale.
        EXPECT_EQ(copy->GetScaleClass(), 10);
        const bool hierarchy = flags == 0;
        EXPECT_EQ(copy->GetParent(), hierarchy ? &father : nullptr);
        ASSERT_EQ(copy->GetChildrenCount(), hierarchy ? 1 : 0);
        if (hierarchy)
        {
            EXPECT_EQ(copy->GetChild(0), &child);
        }
    }

    TypeTree tree;
    GenerateTypeTree(source, tree);
    EXPECT_EQ(tree.m_Type, "Transform");
    std::vector<std::string> fields;
    for (const TypeTree& field : tree.m_Children)
        fields.push_back(field.m_Name + ":" + field.m_Type);
    const std::vector<std::string> expected = {"m_LocalRotation:Quaternionf", "m_LocalPosition:Vector3f",
                                               "m_LocalScale:Vector3f", "m_Children:vector",
                                               "m_Father:PPtr<Transform>"};
    // Fields of the base classes come first, so only the last five are compared. The size check
    // guards the subtraction from end(), which would otherwise leave the vector.
    ASSERT_GE(fields.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(fields.end() - expected.size(), fields.end()), expected);
}

TEST_F(TransformTest, AwakeAfterLoadAnnouncesThePoseOnlyForRunTimeObjects)
{
    Transform& root = Make("root", nullptr, true);
    // Fills the cache, so that the check after the load can tell that it was dropped.
    root.GetLocalToWorldMatrix();
    // Mode 1 drops the cached matrix without sending a message; mode 0, used below, also announces
    // the full mask 11.
    root.AwakeAfterLoad(1);
    EXPECT_FALSE(root.IsCachedMatrixValid());
    EXPECT_TRUE(MaskRecorder::Log().empty());
    root.AwakeAfterLoad(0);
    EXPECT_EQ(MaskRecorder::Log(), std::vector<std::string>{"root:11"});
}

namespace
{
/// Bounds as a renderer and a mesh filter would report them.
class FakeBoundsSource : public GameObjectBoundsSource
{
public:
    bool GetVisibleRendererAABB(Zelvo::GameObject&, bool world, AABB& bounds) override
    {
        if (!rendererVisible)
            return false;
        // The world box lies at x = 100, where the transform of the test would never put the local
        // one. Finding it there proves that the renderer's own world box was used.
        bounds =
            world ? AABB(Vector3f(100, 0, 0), Vector3f(1, 1, 1)) : AABB(Vector3f::zero, Vector3f(1, 1, 1));
        return true;
    }
    bool GetMeshFilterLocalAABB(Zelvo::GameObject&, AABB& bounds) override
    {
        if (!hasMesh)
            return false;
        bounds = AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
        return true;
    }
    bool rendererVisible = false;
    bool hasMesh = false;
};
} // namespace

TEST_F(TransformTest, GameObjectBoundsComeFromTheRendererElseTheMeshMovedByTheTransform)
{
    Transform& transform = Make("bounded");
    transform.SetLocalPosition(Vector3f(0, 10, 0));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    Zelvo::GameObject& gameObject = transform.GetGameObject();
    FakeBoundsSource source;
    // Only the address of a local object is handed over, so it has to be taken out again before
    // the test ends.
    SetGameObjectBoundsSource(&source);

    // Starts with values that are neither zero nor a real result, so the check below shows that a
    // failed call resets the box.
    AABB bounds(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateLocalAABB(gameObject, bounds));
    EXPECT_EQ(bounds, AABB(Vector3f::zero, Vector3f::zero));
    EXPECT_FALSE(CalculateWorldAABB(gameObject, bounds));

    source.hasMesh = true;
    EXPECT_TRUE(CalculateLocalAABB(gameObject, bounds));
    EXPECT_EQ(bounds, AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)));
    // Scaled by 2 and moved up by 10: centre (2, 10, 0), extent (2, 4, 6).
    EXPECT_TRUE(CalculateWorldAABB(gameObject, bounds));
    ExpectNear(Vector3f(2, 10, 0), bounds.GetCenter());
    ExpectNear(Vector3f(2, 4, 6), bounds.GetExtent());

    // The mesh is still available, so this also shows that a visible renderer takes precedence
    // over it.
    source.rendererVisible = true;
    EXPECT_TRUE(CalculateLocalAABB(gameObject, bounds));
    EXPECT_EQ(bounds, AABB(Vector3f::zero, Vector3f(1, 1, 1)));
    EXPECT_EQ(CalculateWorldAABB(gameObject), AABB(Vector3f(100, 0, 0), Vector3f(1, 1, 1)));

    SetGameObjectBoundsSource(nullptr);
    EXPECT_FALSE(CalculateLocalAABB(gameObject, bounds));
}

TEST_F(TransformTest, DestroyingAPersistentTransformLeavesReferencesThatResolveAnew)
{
    // Objects of a data file keep their hierarchy when destroyed; the links to them must not dangle.
    auto make = [this]
    {
        // These transforms have no game object, so each one can be deleted and marked persistent
        // by itself.
        Transform* t = static_cast<Transform*>(Object::Produce(ClassID(Transform)));
        t->Reset();
        m_Objects.push_back(t->GetInstanceID());
        return t;
    };
    Transform* father = make();
    Transform* child = make();
    Transform* persistentChild = make();
    child->SetParent(father, false);
    persistentChild->SetParent(father, false);
    const int fatherID = father->GetInstanceID();

    persistentChild->SetIsPersistent(true);
    DeleteObject(persistentChild);
    // The entry stays in the list and still counts, but as its object is gone it resolves to null.
    // Code that walks the children must allow for such gaps.
    ASSERT_EQ(father->GetChildrenCount(), 2);
    EXPECT_EQ(father->GetChild(1), nullptr);

    father->SetIsPersistent(true);
    DeleteObject(father);
    EXPECT_EQ(Object::LookupInstanceID(fatherID), nullptr);
    // The child was not persistent and survives its father. Its link finds no object, so it
    // behaves like a root with depth 0.
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetHierarchyDepth(), 0);
}

TEST_F(TransformTest, DestroyingATransformWhoseChildCannotLoadEnds)
{
    Transform& holder = Make("holder");
    Transform& gone = Make("gone", &holder);
    Transform& copy = ReadCopyOf(holder, m_Objects); // lists a child about to be destroyed
    DeleteObject(&gone.GetGameObject());
    ASSERT_EQ(copy.GetChildrenCount(), 1);
    const int copyID = copy.GetInstanceID();
    // The list still holds one entry for which no object exists. Destruction has to get past it: a
    // loop that waits for each child to take itself off the list would never finish here.
    DeleteObject(&copy);
    EXPECT_EQ(Object::LookupInstanceID(copyID), nullptr);
}
