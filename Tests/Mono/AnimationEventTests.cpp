// Animation events delivered to scripts: order across loop and ping-pong turns, the read-only event the
// receiver gets, and receivers that add events to the clip that is delivering.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Mono/MonoTestFixture.h"

namespace
{
class AnimationEventTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        for (int id : m_Clips)
            DeleteObject(Object::LookupInstanceID(id));
        ScriptTest::TearDown();
    }

    AnimationClip& ClipWithEvents(std::initializer_list<std::pair<float, const char*>> events)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(ClassID(AnimationClip)));
        clip->SetName("steps");
        m_Clips.push_back(clip->GetInstanceID());
        AnimationCurve curve;
        curve.GetKeys() = {{0, 0, 0, 0}, {1, 1, 0, 0}};
        clip->SetCurve("", 4, 0, "m_LocalPosition.x", &curve);
        for (const auto& [time, data] : events)
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = "OnStep";
            event.data = data;
            clip->AddEvent(event);
        }
        return *clip;
    }

    // An animation on a game object with a transform and the receiver; the state plays from `start`.
    AnimationState& Play(AnimationClip& clip, int wrapMode, float start, const char* mode = "")
    {
        Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("animated", {"Transform"});
        m_GameObjectIDs.push_back(gameObject->GetInstanceID());
        MonoBehaviour* receiver = AddScript(*gameObject, "AnimationEventReceiver");
        MonoClassField* field = mono_class_get_field_from_name(receiver->GetClass(), "mode");
        mono_field_set_value(receiver->GetInstance(), field, CreateMonoString(mode));
        m_Animation = static_cast<Animation*>(Object::Produce(ClassID(Animation)));
        m_Animation->SetPlayAutomatically(false);
        m_Animation->SetClips({PPtr<AnimationClip>(&clip)});
        m_Animation->SetWrapMode(wrapMode);
        gameObject->AddComponentInternal(m_Animation);
        m_Animation->Play("steps", 0);
        AnimationState& state = *m_Animation->GetState("steps");
        state.SetTime(start);
        // Setting the time makes the state find its next event again at its next update: an update that
        // does not move it does that, so the update under test fires what it passes.
        m_Animation->UpdateAnimation(0.0);
        TakeLog();
        return state;
    }

    Animation* m_Animation = nullptr;
    std::vector<int> m_Clips;
};
} // namespace

TEST_F(AnimationEventTest, EventsFireInOrderAcrossLoopAndPingPongTurns)
{
    struct Case
    {
        int wrapMode;
        float start;
        double advance;
        const char* expected;
    };
    // From 0.9 by 0.2: a loop passes 0.95, wraps, and passes 0.05; ping-pong passes 0.95 up to the end and
    // again on the way back down to 0.9.
    const Case cases[] = {
        {AnimationState::kWrapLoop, 0.9f, 0.2, "late@steps,early@steps"},
        {AnimationState::kWrapPingPong, 0.9f, 0.2, "late@steps,late@steps"},
        {AnimationState::kWrapOnce, 0.9f, 0.2, "late@steps"},
    };
    for (const Case& c : cases)
    {
        AnimationClip& clip = ClipWithEvents({{0.05f, "early"}, {0.95f, "late"}});
        Play(clip, c.wrapMode, c.start);
        m_Animation->UpdateAnimation(c.advance);
        EXPECT_EQ(TakeLog(), c.expected) << c.wrapMode;
    }
}

TEST_F(AnimationEventTest, TheReceiversEventIsReadOnlyAndGoesOutOfScope)
{
    AnimationClip& clip = ClipWithEvents({{0.5f, "mid"}});
    Play(clip, AnimationState::kWrapOnce, 0.4f, "write");
    m_Animation->UpdateAnimation(0.2);
    EXPECT_EQ(TakeLog(), "mid@steps,AnimationEvents sent by an Animation Event callback may not modify the "
                         "AnimationEvent data");
    EXPECT_FLOAT_EQ(clip.GetEvents()[0].time, 0.5f);
    EXPECT_EQ(clip.GetEvents()[0].stateSender, nullptr);
    Call(*static_cast<MonoBehaviour*>(m_Animation->GetGameObject().GetComponentAtIndex(1)), "ReadKept");
    EXPECT_EQ(TakeLog(), "Animation Event is out of scope");
}

// The receiver adds an event to the clip while it is delivered: the records move, and nothing is written
// through the old one; the new event is part of the clip and fires on its own turn.
TEST_F(AnimationEventTest, ReceiverThatAddsEventsToTheDeliveringClipIsSafe)
{
    AnimationClip& clip = ClipWithEvents({{0.5f, "mid"}, {0.6f, "next"}});
    Play(clip, AnimationState::kWrapOnce, 0.4f, "grow");
    m_Animation->UpdateAnimation(0.25);
    EXPECT_EQ(TakeLog(), "mid@steps,next@steps");
    ASSERT_EQ(clip.GetEvents().size(), 3u);
    for (const AnimationEvent& event : clip.GetEvents())
        EXPECT_EQ(event.stateSender, nullptr);
    m_Animation->UpdateAnimation(0.7);
    EXPECT_EQ(TakeLog(), "added@steps");
}

// The receiver destroys the clip that is delivering: the later event of the same update is not fired, the
// state loses its clip, and the component keeps updating without it.
TEST_F(AnimationEventTest, ReceiverThatDestroysTheDeliveringClipIsSafe)
{
    AnimationClip& clip = ClipWithEvents({{0.5f, "mid"}, {0.6f, "next"}});
    AnimationState& state = Play(clip, AnimationState::kWrapOnce, 0.4f, "destroy");
    m_Clips.clear();
    m_Animation->UpdateAnimation(0.25);
    EXPECT_EQ(TakeLog(), "mid@steps");
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.ShouldUse());
    m_Animation->UpdateAnimation(0.5);
    EXPECT_EQ(TakeLog(), "");
}

// A float field of a script, bound through its offset in the script instance, is written after the
// garbage collector ran between binding and sampling.
TEST_F(AnimationEventTest, ScriptFieldsAreWrittenThroughTheirBehaviour)
{
    AnimationClip& clip = ClipWithEvents({});
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("scripted", {"Transform"});
    m_GameObjectIDs.push_back(gameObject->GetInstanceID());
    MonoBehaviour* receiver = AddScript(*gameObject, "AnimationEventReceiver");
    AnimationCurve curve;
    curve.GetKeys() = {{0, 0, 4, 4}, {1, 4, 4, 4}};
    clip.SetCurve("", ClassID(MonoBehaviour), Script("AnimationEventReceiver")->GetInstanceID(), "level",
                  &curve);
    m_Animation = static_cast<Animation*>(Object::Produce(ClassID(Animation)));
    m_Animation->SetPlayAutomatically(false);
    m_Animation->SetClips({PPtr<AnimationClip>(&clip)});
    gameObject->AddComponentInternal(m_Animation);
    m_Animation->Play("steps", 0);
    m_Animation->Sample();
    ASSERT_EQ(m_Animation->GetBoundCurves().size(), 2u);
    mono_gc_collect(mono_gc_max_generation());
    m_Animation->GetState("steps")->SetTime(0.5f);
    m_Animation->Sample();
    MonoClassField* field = mono_class_get_field_from_name(receiver->GetClass(), "level");
    float level = 0.0f;
    mono_field_get_value(receiver->GetInstance(), field, &level);
    EXPECT_NEAR(level, 2.0f, 1e-4f);
}
