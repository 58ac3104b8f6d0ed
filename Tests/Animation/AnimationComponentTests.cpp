// The Animation component in a small scene: play and cross-fade, layer weights, quaternion blending,
// additive states, the many-state path, queued plays, one notification per topmost transform, and the
// manager's walk.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBlend.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace
{
void EnsureEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    LogCapture quiet;
    TestObjectModel::StartOnce();
}

AnimationCurveVec3 LinearVector(const Vector3f& from, const Vector3f& to, float length = 1.0f)
{
    AnimationCurveVec3 curve;
    const Vector3f slope = (to - from) / length;
    curve.GetKeys() = {{0.0f, from, slope, slope}, {length, to, slope, slope}};
    return curve;
}

class AnimationScene : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineInitialized();
        m_Manager = static_cast<AnimationManager*>(Object::Produce(ClassID(AnimationManager)));
        GetManagerTable().m_Managers[kAnimationManagerSlot] = m_Manager;
    }
    void TearDown() override
    {
        for (int id : m_Objects)
            DeleteObject(Object::LookupInstanceID(id));
        DeleteObject(m_Manager);
    }

    Zelvo::GameObject& NewGameObject(const std::string& name)
    {
        Zelvo::GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
        m_Objects.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }
    Animation& AddAnimation(Zelvo::GameObject& gameObject, std::vector<AnimationClip*> clips)
    {
        Animation* animation = static_cast<Animation*>(Object::Produce(ClassID(Animation)));
        animation->SetPlayAutomatically(false);
        std::vector<PPtr<AnimationClip>> references(clips.begin(), clips.end());
        animation->SetClips(references);
        gameObject.AddComponentInternal(animation);
        return *animation;
    }
    AnimationClip& NewClip(const std::string& name)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(ClassID(AnimationClip)));
        clip->SetName(name);
        m_Objects.insert(m_Objects.begin(), clip->GetInstanceID());
        return *clip;
    }
    AnimationClip& PositionClip(const std::string& name, const Vector3f& from, const Vector3f& to,
                                const std::string& path = "", float length = 1.0f)
    {
        AnimationClip& clip = NewClip(name);
        clip.GetPositionCurves().push_back({path, LinearVector(from, to, length)});
        clip.AwakeAfterLoad(0);
        return clip;
    }

    AnimationManager* m_Manager = nullptr;
    std::vector<int> m_Objects;
};

Transform& TransformOf(Zelvo::GameObject& gameObject)
{
    return *gameObject.QueryComponent<Transform>();
}
} // namespace

TEST_F(AnimationScene, PlayLinksTheComponentAndSamplesThePosition)
{
    Zelvo::GameObject& gameObject = NewGameObject("mover");
    AnimationClip& clip = PositionClip("move", Vector3f(0, 0, 0), Vector3f(10, 0, 0));
    Animation& animation = AddAnimation(gameObject, {&clip});
    EXPECT_FALSE(animation.GetManagerNode().IsInList()); // no states yet
    EXPECT_TRUE(animation.Play("move", Animation::kStopSameLayer));
    EXPECT_TRUE(animation.GetManagerNode().IsInList());
    animation.UpdateAnimation(0.25);
    EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().x, 2.5f, 1e-4f);

    LogCapture log;
    EXPECT_TRUE(animation.Play("missing", 0));
    EXPECT_TRUE(
        log.Contains("The animation state missing could not be played because it couldn't be found!"));
}

// Culled, the component is updated while a renderer is seen; an invisible message with none seen leaves it
// culled instead of taking the count to -1, "not culled".
TEST_F(AnimationScene, VisibilityCullingCountsNoFewerThanNoRenderer)
{
    Zelvo::GameObject& gameObject = NewGameObject("culled");
    AnimationClip& clip = PositionClip("move", Vector3f(0, 0, 0), Vector3f(10, 0, 0));
    Animation& animation = AddAnimation(gameObject, {&clip});
    ASSERT_TRUE(animation.Play("move", Animation::kStopSameLayer));
    animation.StartVisibilityCulling();
    struct Step
    {
        bool visible;
        bool linked;
    };
    for (const Step step : {Step{false, false}, Step{true, true}, Step{false, false}, Step{false, false}})
    {
        animation.RendererVisibilityChanged(step.visible);
        EXPECT_EQ(animation.GetManagerNode().IsInList(), step.linked) << "after visible " << step.visible;
    }
    animation.StopVisibilityCulling();
    EXPECT_TRUE(animation.GetManagerNode().IsInList()) << "no longer culled";
}

// Two top-layer states 0.3 and 0.1 share the weight 3:1; a higher layer takes weight first, and every
// further lower-layer state forms its own group.
TEST_F(AnimationScene, LayerWeightsFollowLayersAndWeights)
{
    struct Case
    {
        std::vector<std::pair<int, float>> layerAndWeight;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {{{0, 0.3f}, {0, 0.1f}}, {0.75f, 0.25f}},
        {{{1, 1.0f}, {0, 1.0f}}, {1.0f, 0.0f}},
        {{{1, 0.5f}, {0, 1.0f}, {0, 1.0f}}, {0.5f, 0.5f, 0.0f}},
        {{{0, 0.00001f}}, {0.0f}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<AnimationState>> owned;
        Animation::States active;
        for (const auto& [layer, weight] : c.layerAndWeight)
        {
            owned.push_back(std::make_unique<AnimationState>());
            owned.back()->SetLayer(layer);
            owned.back()->SetWeight(weight);
            active.push_back(owned.back().get());
        }
        std::vector<float> weights(active.size());
        ComputeLayerWeightsForMask(active, (1 << active.size()) - 1, weights.data());
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(weights[i], c.expected[i], 1e-5f) << i;
        for (auto& state : owned)
            state->Release(), state.release();
    }
}

TEST_F(AnimationScene, BlendedStatesMixPositionsAndRotationsOnTheShorterArc)
{
    Zelvo::GameObject& gameObject = NewGameObject("blend");
    AnimationClip& a = PositionClip("a", Vector3f(4, 0, 0), Vector3f(4, 0, 0));
    AnimationClip& b = PositionClip("b", Vector3f(0, 8, 0), Vector3f(0, 8, 0));
    // Opposite signs of nearly one rotation: blended along the shorter arc they stay that rotation.
    const Quaternionf q = NormalizeSafeQuaternion(Quaternionf(0.0f, 0.3f, 0.0f, 0.95f));
    for (AnimationClip* clip : {&a, &b})
    {
        const Quaternionf value = clip == &a ? q : -q;
        AnimationCurveQuat rotation;
        rotation.GetKeys() = {{0, value, {0, 0, 0, 0}, {0, 0, 0, 0}}, {1, value, {0, 0, 0, 0}, {0, 0, 0, 0}}};
        clip->GetRotationCurves().push_back({"", rotation});
        clip->AwakeAfterLoad(0);
    }
    Animation& animation = AddAnimation(gameObject, {&a, &b});
    animation.Blend("a", 0.3f, 0.0f);
    animation.Blend("b", 0.1f, 0.0f);
    animation.UpdateAnimation(0.5);
    // Sorted by name, greater first: b then a; weights 0.25 and 0.75.
    const Transform& transform = TransformOf(gameObject);
    EXPECT_NEAR(transform.GetLocalPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(transform.GetLocalPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(Dot(transform.GetLocalRotation(), q)), 1.0f, 1e-4f);
}

TEST_F(AnimationScene, CrossFadeFadesOutAndAdditiveStatesAddTheirOffset)
{
    Zelvo::GameObject& gameObject = NewGameObject("fade");
    // Clips of 10 s, so that the automatic fade-out before their end stays out of the way.
    AnimationClip& a = PositionClip("a", Vector3f(2, 0, 0), Vector3f(2, 0, 0), "", 10.0f);
    AnimationClip& b = PositionClip("b", Vector3f(6, 0, 0), Vector3f(6, 0, 0), "", 10.0f);
    AnimationClip& add = PositionClip("add", Vector3f(0, 0, 0), Vector3f(0, 10, 0));
    Animation& animation = AddAnimation(gameObject, {&a, &b, &add});
    animation.Play("a", 0);
    animation.CrossFade("b", 1.0f, 0);
    AnimationState& stateA = *animation.GetState("a");
    animation.UpdateAnimation(0.5);
    EXPECT_TRUE(stateA.GetEnabled());
    EXPECT_NEAR(stateA.GetWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().x, 4.0f, 1e-3f);
    animation.UpdateAnimation(1.1);
    EXPECT_FALSE(stateA.GetEnabled()); // stopped when its fade reached 0

    AnimationState& additive = *animation.GetState("add");
    additive.SetBlendMode(AnimationState::kAdditive);
    additive.SetWrapMode(AnimationState::kWrapClampForever);
    additive.SetLayer(5);
    animation.Blend("add", 1.0f, 0.0f);
    animation.UpdateAnimation(1.2); // the blend reaches weight 1
    additive.SetTime(0.5f);
    animation.Sample();
    EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().x, 6.0f, 1e-4f);
    EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().y, 5.0f, 1e-4f);
}

// 31 active states blend through the state masks, 32 curve by curve; both give the same value.
TEST_F(AnimationScene, ManyStatesBlendLikeFewStates)
{
    for (int count : {31, 32})
    {
        Zelvo::GameObject& gameObject = NewGameObject("many");
        std::vector<AnimationClip*> clips;
        for (int i = 0; i < count; ++i)
            clips.push_back(&PositionClip("c" + std::to_string(100 + i), Vector3f(float(i), 0, 0),
                                          Vector3f(float(i), 0, 0)));
        Animation& animation = AddAnimation(gameObject, clips);
        for (AnimationClip* clip : clips)
            animation.Blend(clip->GetName(), 1.0f, 0.0f);
        animation.UpdateAnimation(0.01); // an immediate blend reaches its weight at the next update
        // Equal weights on one layer: the mean of 0 .. count - 1.
        EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().x, (count - 1) / 2.0f, 1e-3f) << count;
    }
}

TEST_F(AnimationScene, QueuedPlayStartsWhenTheLayerIsFreeAndGoesWithItsStates)
{
    Zelvo::GameObject& gameObject = NewGameObject("queue");
    AnimationClip& a = PositionClip("a", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    AnimationClip& b = PositionClip("b", Vector3f(5, 0, 0), Vector3f(6, 0, 0));
    Animation& animation = AddAnimation(gameObject, {&a, &b});
    animation.SetWrapMode(AnimationState::kWrapOnce);
    animation.Play("a", 0);
    AnimationState* clone = animation.QueueCrossFade("b", 0.0f, Animation::kCompleteOthers, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "b - Queued Clone");
    animation.UpdateAnimation(0.5);
    EXPECT_FALSE(clone->GetEnabled());
    animation.UpdateAnimation(1.5); // a passes its end and stops; the clone starts in the same update
    EXPECT_TRUE(clone->GetEnabled());

    // A queued play still waiting when deactivation releases the states is dropped with them.
    animation.Play("a", 0);
    animation.QueueCrossFade("b", 0.0f, Animation::kCompleteOthers, 0);
    animation.OnDeactivate(0);
    EXPECT_TRUE(animation.GetStates().empty());
    animation.UpdateAnimation(3.0); // nothing left to start, nothing read
    EXPECT_EQ(animation.GetStateCount(), 2);
}

// A script's NaN or infinity for a state's clock or weight is refused with a line saying so; the state keeps
// its time, speed and weight and goes on from them.
TEST_F(AnimationScene, StateClockRefusesValuesThatAreNoNumber)
{
    Zelvo::GameObject& gameObject = NewGameObject("clock");
    AnimationClip& clip = PositionClip("slide", Vector3f(0, 0, 0), Vector3f(10, 0, 0), "", 10.0f);
    Animation& animation = AddAnimation(gameObject, {&clip});
    ASSERT_TRUE(animation.Play("slide", Animation::kStopSameLayer));
    AnimationState& state = *animation.GetState("slide");
    state.SetTime(2.0f);
    state.SetSpeed(1.5f);

    struct Case
    {
        const char* setting;
        void (AnimationState::*set)(float);
        float value;
        const char* logged; // the setting and value the line names
    };
    // A normalized speed is one of the clip's lengths (10 s) a second: 1e38 of them overflow the speed.
    const Case cases[] = {
        {"time", &AnimationState::SetTime, NAN, "time of slide to NaN"},
        {"time", &AnimationState::SetTime, INFINITY, "time of slide to Infinity"},
        {"speed", &AnimationState::SetSpeed, NAN, "speed of slide to NaN"},
        {"speed", &AnimationState::SetSpeed, -INFINITY, "speed of slide to -Infinity"},
        {"normalizedSpeed", &AnimationState::SetNormalizedSpeed, NAN, "normalizedSpeed of slide to NaN"},
        {"normalizedSpeed", &AnimationState::SetNormalizedSpeed, INFINITY,
         "normalizedSpeed of slide to Infinity"},
        {"normalizedSpeed", &AnimationState::SetNormalizedSpeed, 1e38f, "speed of slide to Infinity"},
        {"weight", &AnimationState::SetWeight, NAN, "weight of slide to NaN"},
        {"weight", &AnimationState::SetWeight, -INFINITY, "weight of slide to -Infinity"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        (state.*c.set)(c.value);
        EXPECT_TRUE(log.Contains(std::string("Setting AnimationState.") + c.logged + " is refused"))
            << c.logged;
        EXPECT_EQ(state.GetTime(), 2.0) << c.logged;
        EXPECT_EQ(state.GetSpeed(), 1.5f) << c.logged;
        EXPECT_EQ(state.GetSyncedSpeed(), 1.5f) << c.logged;
        EXPECT_EQ(state.GetWeight(), 1.0f) << c.logged;
    }
    // Played at game time 0, updated at 1: one second at 1.5 from 2, and x = t on this clip.
    animation.UpdateAnimation(1.0);
    EXPECT_NEAR(state.GetTime(), 3.5, 1e-5);
    EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().x, 3.5f, 1e-4f);
}

namespace
{
constexpr int kTransformChangeCounterClassID = 411;
int gTransformChanges = 0;
std::function<void()> gOnTransformChanged;
class TransformChangeCounter : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(TransformChangeCounter, Component, kTransformChangeCounterClassID)
public:
    explicit TransformChangeCounter(int mode) : Component(mode) {}
    static void InitializeClass()
    {
        RegisterMessageHandler(kTransformChangeCounterClassID, kTransformChanged,
                               [](Object*, int, MessageData&)
                               {
                                   ++gTransformChanges;
                                   if (gOnTransformChanged)
                                       gOnTransformChanged();
                                   return 1;
                               });
    }
    static void CleanupClass() {}
};
} // namespace
IMPLEMENT_OBJECT_CLASS_WITH_INIT(TransformChangeCounter);

TEST_F(AnimationScene, OneNotificationPerTopmostAnimatedTransform)
{
    Zelvo::GameObject& root = NewGameObject("root");
    Zelvo::GameObject& arm = NewGameObject("arm");
    Zelvo::GameObject& hand = NewGameObject("hand");
    TransformOf(arm).SetParent(&TransformOf(root));
    TransformOf(hand).SetParent(&TransformOf(arm));
    hand.AddComponentInternal(
        static_cast<Zelvo::Component*>(Object::Produce(kTransformChangeCounterClassID)));
    AnimationClip& clip = PositionClip("wave", Vector3f(0, 0, 0), Vector3f(1, 0, 0), "arm");
    clip.GetPositionCurves().push_back({"arm/hand", LinearVector(Vector3f(0, 0, 0), Vector3f(0, 1, 0))});
    clip.GetPositionCurves().push_back({"nowhere", LinearVector(Vector3f(0, 0, 0), Vector3f(0, 1, 0))});
    clip.AwakeAfterLoad(0);
    Animation& animation = AddAnimation(root, {&clip});
    animation.Play("wave", 0);
    gTransformChanges = 0;
    animation.UpdateAnimation(0.5);
    EXPECT_EQ(animation.GetBoundCurves().size(), 2u); // the unresolved path is dropped
    ASSERT_EQ(animation.GetAnimatedTransforms().size(), 1u);
    EXPECT_EQ(animation.GetAnimatedTransforms()[0], &TransformOf(arm));
    EXPECT_EQ(gTransformChanges, 1);
    EXPECT_NEAR(TransformOf(hand).GetLocalPosition().y, 0.5f, 1e-4f);
}

// An update whose notification disables its own component and the next one in the list being walked.
TEST_F(AnimationScene, ManagerWalkSurvivesUpdatesThatUnlinkNodes)
{
    std::vector<Animation*> animations;
    std::vector<Zelvo::GameObject*> objects;
    for (int i = 0; i < 3; ++i)
    {
        Zelvo::GameObject& gameObject = NewGameObject("walk" + std::to_string(i));
        gameObject.AddComponentInternal(
            static_cast<Zelvo::Component*>(Object::Produce(kTransformChangeCounterClassID)));
        AnimationClip& clip = PositionClip("c", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
        animations.push_back(&AddAnimation(gameObject, {&clip}));
        animations.back()->Play("c", 0);
        objects.push_back(&gameObject);
    }
    ASSERT_EQ(m_Manager->GetFrameList().Size(), 3);
    gOnTransformChanged = [&]
    {
        if (!animations[0]->GetEnabled())
            return;
        animations[0]->SetEnabled(false);
        animations[1]->SetEnabled(false);
    };
    m_Manager->Update();
    gOnTransformChanged = nullptr;
    EXPECT_EQ(m_Manager->GetFrameList().Size(), 1);
    EXPECT_EQ(m_Manager->GetFrameList().First()->owner, animations[2]);
    EXPECT_EQ(gTransformChanges >= 2, true); // the third one was still updated and sampled
}

// A float curve on a field of an engine component binds through the class's type tree at the field's real
// offset, and still counts as a position curve for the notification mask.
TEST_F(AnimationScene, FloatCurvesBindEngineFieldsByTheirOffsets)
{
    Zelvo::GameObject& gameObject = NewGameObject("field");
    AnimationClip& clip = NewClip("lift");
    AnimationCurve curve;
    curve.GetKeys() = {{0, 0, 6, 6}, {1, 6, 6, 6}};
    // As stored data holds them: SetCurve would merge a transform property into a position curve.
    for (const char* attribute : {"m_LocalPosition.y", "m_NoSuchField"})
    {
        AnimationClip::FloatCurve record;
        record.attribute = attribute;
        record.classID = ClassID(Transform);
        record.curve = curve;
        clip.GetFloatCurves().push_back(record);
    }
    clip.AwakeAfterLoad(0);
    Animation& animation = AddAnimation(gameObject, {&clip});
    animation.Play("lift", 0);
    animation.UpdateAnimation(0.5);
    ASSERT_EQ(animation.GetBoundCurves().size(), 1u);
    EXPECT_EQ(animation.GetBoundCurves()[0].targetPtr,
              reinterpret_cast<const char*>(&TransformOf(gameObject).GetLocalPosition().y));
    EXPECT_EQ(animation.GetAnimatedTransformMask(), Transform::kPositionChanged);
    EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().y, 3.0f, 1e-4f);
}

TEST_F(AnimationScene, ClipAndComponentKeepTheirStoredForm)
{
    AnimationClip& clip = NewClip("stored");
    AnimationCurve curve;
    curve.GetKeys() = {{0, 1, 0, 0}, {2, 3, 0, 0}};
    clip.SetCurve("arm", ClassID(Transform), 0, "localRotation.y", &curve);
    clip.SetCurve("arm", ClassID(Transform), 0, "m_LocalPosition.z", &curve);
    {
        LogCapture log;
        clip.SetCurve("", ClassID(Transform), 0, "m_LocalScale.w", &curve); // not a component: kept empty
        EXPECT_TRUE(
            log.Contains("Can't assign curve because m_LocalScale.w is not a valid Transform property."));
    }
    AnimationEvent event;
    event.time = 1.5f;
    event.functionName = "Ping";
    event.data = "data";
    clip.AddEvent(event);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(clip, bytes);
    AnimationClip& copy = NewClip("copy");
    ReadObjectFromMemory(copy, bytes);
    EXPECT_EQ(copy.GetName(), "stored");
    ASSERT_EQ(copy.GetRotationCurves().size(), 1u);
    EXPECT_EQ(copy.GetRotationCurves()[0].curve.GetKey(1).value, Quaternionf(0, 3, 0, 0));
    ASSERT_EQ(copy.GetPositionCurves().size(), 1u);
    EXPECT_EQ(copy.GetScaleCurves().size(), 1u);
    ASSERT_EQ(copy.GetEvents().size(), 1u);
    EXPECT_EQ(copy.GetEvents()[0].data, "data");
    EXPECT_EQ(copy.GetRange(), std::make_pair(0.0f, 2.0f));

    Animation* animation = static_cast<Animation*>(Object::Produce(ClassID(Animation)));
    TypeTree tree;
    GenerateTypeTree(*animation, tree);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type + ":" + std::to_string(child.m_MetaFlag & 0x800));
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(fields, (std::vector<std::string>{"m_GameObject:PPtr<GameObject>:0", "m_Enabled:bool:0",
                                                "m_Animation:PPtr<AnimationClip>:2048",
                                                "m_Animations:vector:2048", "m_WrapMode:int:2048",
                                                "m_PlayAutomatically:bool:2048", "m_AnimatePhysics:bool:0"}));
    DeleteObject(animation);
}
