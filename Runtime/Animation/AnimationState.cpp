/*
 * Runs the playback of one clip: it keeps the clock, the weight with its fade, the next event to
 * send and the table of curve pointers that sampling reads. UpdateAnimationState moves the clock
 * by the global time passed, wraps it into the clip's range, sends the events crossed and then
 * advances the fade, which may stop the state. Jumps in time reset m_NextEvent so that the next
 * FireEvents searches again. Each state is linked into its clip's list, through which
 * OnClipChanged reaches it. Event receivers run scripts, so the component and the clip are checked
 * again after events are sent.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <limits>

namespace
{
// As a stop time it is never passed, so the automatic fade-out does not start.
constexpr float kStateInfinity = std::numeric_limits<float>::infinity();

// floor(x) through an int, as the clock has always done it, saturating on huge or undefined values.
float FloorThroughInt(double x)
{
    // Only a value that is not a number differs from itself. This test and the two limits keep the
    // cast below within the range of int, outside which its result is undefined.
    if (!(x == x))
        return 0.0f;
    if (x >= 2147483647.0)
        return 2147483647.0f;
    if (x <= -2147483648.0)
        return -2147483648.0f;
    return static_cast<float>(static_cast<int>(std::floor(x)));
}

// Brings t into one period, for negative times too: with length 2, 5 gives 1 and -0.5 gives 1.5,
// because the floor of -0.25 is -1. A length that is not positive gives 0 and avoids the division.
float Repeat(double t, float length)
{
    if (!(length > 0.0f))
        return 0.0f;
    return static_cast<float>(t - length * FloorThroughInt(t / length));
}

// Runs up and down over a period of twice the length: with length 2, time 3 gives 2 - |3 - 2| = 1,
// and time 4 is back at 0.
float PingPong(double t, float length)
{
    return length - std::fabs(Repeat(t, length * 2.0f) - length);
}
} // namespace

// Without kOwnsCurves in the flags, the first AllocateCurveTable has nothing to free. With no clip
// and zero weight, ShouldUse is false until Init and a weight are set.
AnimationState::AnimationState()
    : m_Curves(nullptr), m_CurveCount(0), m_Weight(0.0f), m_WrappedTime(0.0f), m_Time(0.0),
      m_LastGlobalTime(0.0), m_Layer(0), m_Speed(1.0f), m_SyncedSpeed(1.0f), m_StopTime(kStateInfinity),
      m_FadeOutLength(0.0f), m_TargetWeight(0.0f), m_Flags(0), m_NextEvent(kNextEventFind),
      m_ChangeFlags(kClipChanged), m_WrapMode(0), m_BlendMode(kBlend), m_FadeSpeed(0.0f), m_TimeAtStop(0.0f),
      m_SavedWeight(0.0f), m_ClipRange(0.0f, 0.0f), m_ClampedRange(0.0f, 0.0f), m_Clip(nullptr),
      m_ClipNode(this)
{
}

namespace
{
// A state is no object of its own: its refusals go by its name, which a later state may take.
void ForgetRefusalsOf(const std::string& name)
{
    // The names must match the strings the setters pass to CHECK_FINITE_SETTING, or a refusal
    // would not be found again.
    if (HasQuietSettings(0))
        for (const char* setting : {"AnimationState.time of ", "AnimationState.weight of ",
                                    "AnimationState.speed of ", "AnimationState.normalizedSpeed of "})
            NoteSettingTaken(setting + name, 0);
}
} // namespace

AnimationState::~AnimationState()
{
    FreeCurveTable();
    ForgetRefusalsOf(m_Name);
}

// SetClip comes first because SetWrapMode takes the stop time from the clip's ranges, and WrapTime
// comes last because it needs both range and mode. The flags are cleared one by one so that
// kHasEvents, just set by SetClip, and kOwnsCurves survive; losing the latter would leak the curve
// table.
void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode)
{
    m_Name = name;
    SetClip(clip);
    m_Weight = 0.0f;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = m_SyncedSpeed = 1.0f;
    m_FadeOutLength = 0.0f;
    m_TargetWeight = 0.0f;
    m_Flags &=
        ~(kFading | kStopWhenFaded | kQueuedClone | kAutoFadeOutStarted | kMarkedForRemoval | kEnabled);
    m_NextEvent = kNextEventFind;
    m_ChangeFlags = kClipChanged;
    m_BlendMode = kBlend;
    SetWrapMode(wrapMode);
    m_WrappedTime = WrapTime(0.0f);
}

// The state has a single list node, so it leaves the old clip's list before it joins another. With
// a null clip it stays unlinked.
void AnimationState::SetClip(AnimationClip* clip)
{
    m_ClipNode.RemoveFromList();
    m_Clip = clip;
    if (clip != nullptr)
        clip->GetPlayingStates().PushBack(m_ClipNode);
    RefreshFromClip();
}

// Without a clip the ranges keep their last values, while kHasEvents is cleared so that the update
// sends no events.
void AnimationState::RefreshFromClip()
{
    if (m_Clip != nullptr)
    {
        m_ClipRange = m_Clip->GetRange();
        m_ClampedRange = m_Clip->GetRangeWithWrap();
    }
    m_Flags = (m_Clip != nullptr && !m_Clip->GetEvents().empty()) ? (m_Flags | kHasEvents)
                                                                  : (m_Flags & ~kHasEvents);
    m_ChangeFlags |= kClipChanged;
}

// A null clip means that the clip is going away. Each state drops its pointer before
// RefreshFromClip, which would otherwise read it, and the list is cleared only after the walk,
// which still needs the links.
void AnimationState::OnClipChanged(AnimationClip* clip, IntrusiveList<AnimationState>& states)
{
    for (IntrusiveListNode<AnimationState>* node = states.First(); node != states.End(); node = node->next)
    {
        AnimationState& state = *node->owner;
        if (clip == nullptr)
            state.m_Clip = nullptr;
        state.RefreshFromClip();
    }
    if (clip == nullptr)
        states.Clear();
}

// The null clip also serves as the sign of release: ShouldUse turns false, and a FireEvents still
// running on this state returns when it sees it.
void AnimationState::ReleaseResources()
{
    m_ClipNode.RemoveFromList();
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    // Released states lose their name before they are deleted: their refusals go while it is known.
    ForgetRefusalsOf(m_Name);
    m_Name.clear();
    FreeCurveTable();
}

// Times within the range, both ends included, come back unchanged, so a loop over 0..2 keeps 2 as
// 2 while 5 becomes 1 and -0.5 becomes 1.5. Once and clamp-forever hold the nearer end. Other
// modes let the time run outside the range.
float AnimationState::WrapTime(float t) const
{
    const float start = m_ClipRange.first;
    const float end = m_ClipRange.second;
    const float length = end - start;
    if (t >= start && t <= end)
        return t;
    switch (m_WrapMode)
    {
    case kWrapLoop:
        return start + Repeat(t - start, length);
    case kWrapOnce:
    case kWrapClampForever:
        return t > end ? end : start;
    case kWrapPingPong:
        return start + PingPong(t - start, length);
    default:
        return t;
    }
}

void AnimationState::SetTime(float t)
{
    // A clock that is not a number would stay so until set again: it keeps what it has.
    if (!CHECK_FINITE_SETTING(t, "AnimationState.time of " + m_Name, 0))
        return;
    m_Time = t;
    m_WrappedTime = WrapTime(t);
    // The old index belongs to the old time. Events that the jump skips are not sent.
    m_NextEvent = kNextEventFind;
}

void AnimationState::SetWeight(float weight)
{
    // A weight that is no number would spoil every blend the state takes part in.
    if (!CHECK_FINITE_SETTING(weight, "AnimationState.weight of " + m_Name, 0))
        return;
    m_Weight = weight;
}

// Only the once and default modes get a finite stop time, which starts the fade-out in
// UpdateAnimationState. It is read from the ranges at this moment, so the clip has to be set
// first.
void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    if (mode == kWrapOnce)
        m_StopTime = m_ClipRange.second;
    else if (mode == kWrapDefault)
        m_StopTime = m_ClampedRange.second;
    else
        m_StopTime = kStateInfinity;
}

void AnimationState::SetEnabled(bool enabled)
{
    // Restarts the clock on the change from disabled to enabled, so that the pause does not count
    // as played time: disabled at 10 and enabled at 15, the next step is measured from 15.
    if (enabled && !GetEnabled())
        m_LastGlobalTime = GetGameClockTime();
    SetEnabledFlag(enabled);
}

void AnimationState::SetSpeed(float speed)
{
    if (!CHECK_FINITE_SETTING(speed, "AnimationState.speed of " + m_Name, 0))
        return;
    // m_NextEvent points to the next event in the direction of play, so a change of direction
    // makes it stale.
    if ((speed > 0.0f) != (m_Speed > 0.0f))
        m_NextEvent = kNextEventFind;
    m_Speed = m_SyncedSpeed = speed;
}

// The speed is given in clip lengths per second: 0.5 on a clip of length 2 stores 1. The product
// is checked as well, since a finite factor can still overflow.
void AnimationState::SetNormalizedSpeed(float speed)
{
    if (!CHECK_FINITE_SETTING(speed, "AnimationState.normalizedSpeed of " + m_Name, 0) ||
        !CHECK_FINITE_SETTING(speed * GetLength(), "AnimationState.speed of " + m_Name, 0))
        return;
    m_Speed = m_SyncedSpeed = speed * GetLength();
}

// Keeps the instance ID and not the pointer, so a transform destroyed later simply no longer
// resolves in ShouldMixTransform.
void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    m_MixingTransforms.insert(std::make_pair(transform.GetInstanceID(), recursive));
    m_ChangeFlags |= kClipChanged;
}

// With no mixing transforms the state applies to the whole hierarchy. Otherwise the transform must
// be listed itself or lie below one listed as recursive; a recursive entry whose object is gone is
// skipped.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [instanceID, recursive] : m_MixingTransforms)
    {
        if (instanceID == transform.GetInstanceID())
            return true;
        if (!recursive)
            continue;
        Transform* mix = dynamic_cast<Transform*>(Object::IDToPointer(instanceID));
        if (mix != nullptr && transform.IsChildOf(*mix))
            return true;
    }
    return false;
}

// Sets the fade as a change of weight per second, which UpdateAnimationState applies: from 1 to 0
// in 0.5 seconds is -2. Lengths up to 0.001 count as a thousandth of a second.
void AnimationState::FadeTo(float target, float length, bool stopWhenFaded)
{
    float speed =
        static_cast<double>(length) > 0.001 ? (target - m_Weight) / length : (target - m_Weight) * 1000.0f;
    // Asking again for the same target must not slow a fade down. Halfway through the fade from 1
    // to 0 in 0.5 seconds, a repeated call would give -1 instead of -2, and calls in every frame
    // would keep putting off the end.
    if (IsFading() && std::fabs(m_TargetWeight - target) < 0.0001f &&
        std::fabs(m_FadeSpeed) > std::fabs(speed))
        speed = m_FadeSpeed;
    m_FadeSpeed = speed;
    m_TargetWeight = target;
    m_Flags |= kFading;
    m_Flags = stopWhenFaded ? (m_Flags | kStopWhenFaded) : (m_Flags & ~kStopWhenFaded);
    m_Flags &= ~kAutoFadeOutStarted;
    // The weight is already at its target. A speed of 0 would never pass it, so a large one makes
    // the next update with time passing overshoot, snap back and finish the fade, including its
    // stop.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 1000.0f;
}

// Ends a running fade so that the next update does not move the weight away again. The automatic
// fade-out may start afresh.
void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= ~(kFading | kAutoFadeOutStarted);
    m_Flags = stopWhenFaded ? (m_Flags | kStopWhenFaded) : (m_Flags & ~kStopWhenFaded);
}

void AnimationState::Stop()
{
    // Must be read before the state is disabled below: only a queued clone that was still enabled
    // is marked for removal.
    if (IsQueuedClone() && GetEnabled())
        m_Flags |= kMarkedForRemoval;
    SetEnabledFlag(false);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    m_NextEvent = kNextEventFind;
    m_Flags &= ~(kFading | kStopWhenFaded);
}

// Sampling takes only states that pass this test, so a clip is present and the weight is not
// negligible for each state it blends.
bool AnimationState::ShouldUse() const
{
    return m_Clip != nullptr && GetEnabled() && m_Weight > 0.0001f;
}

// Sends the events from m_NextEvent up to t, or down to t when playing backwards, and leaves the
// index at the first one not yet reached.
void AnimationState::FireEvents(float t, bool forward, Animation& animation)
{
    if (m_Clip == nullptr)
        return;
    const AnimationClip::Events* events = &m_Clip->GetEvents();
    const int count = static_cast<int>(events->size());
    // Searches from the present t, not from the time before the step. With events at 0.5 and 1,
    // playing forwards at 0.7 picks index 1 and sends nothing yet.
    if (m_NextEvent == kNextEventFind)
    {
        m_NextEvent = kNextEventNone;
        if (forward)
        {
            for (int i = 0; i < count; ++i)
                if ((*events)[i].time >= t)
                {
                    m_NextEvent = i;
                    break;
                }
        }
        else
        {
            for (int i = count - 1; i >= 0; --i)
                if ((*events)[i].time <= t)
                {
                    m_NextEvent = i;
                    break;
                }
        }
    }
    // The ID is kept because the reference cannot be asked once a receiver has destroyed the
    // component.
    const int animationID = animation.GetInstanceID();
    // The clip and its event list are read anew on each pass, since a receiver may add or remove
    // events and so move the records.
    while (m_Clip != nullptr && m_NextEvent >= 0 &&
           m_NextEvent < static_cast<int>(m_Clip->GetEvents().size()))
    {
        AnimationEvent& event = m_Clip->GetEvents()[m_NextEvent];
        if (forward ? event.time > t : event.time < t)
            break;
        FireAnimationEvent(event, *this, animation);
        // The receiver may have destroyed the component, the clip or released this state.
        if (Object::IDToPointer(animationID) == nullptr || m_Clip == nullptr)
            return;
        // The receiver may also have reset or moved m_NextEvent, for example through SetTime, or
        // shortened the list. An index outside the list is left as it is.
        if (m_NextEvent < 0 || m_NextEvent >= static_cast<int>(m_Clip->GetEvents().size()))
            break;
        m_NextEvent += forward ? 1 : -1;
    }
}

// Returns true only when a finished fade has just stopped the state. False also covers a component
// destroyed by an event receiver, so it does not tell the caller that the component still exists.
bool AnimationState::UpdateAnimationState(double globalTime, Animation& animation)
{
    const float dt = static_cast<float>(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = dt * m_SyncedSpeed;
    const double oldTime = m_Time;
    m_Time += step;
    // m_Time runs on unwrapped, and this sum only shows whether the step leaves the range. The
    // wrapped time is then taken from m_Time when looping.
    const float candidate = m_WrappedTime + step;
    const float start = m_ClipRange.first;
    const float end = m_ClipRange.second;
    const float length = end - start;
    const bool events = (m_Flags & kHasEvents) != 0;
    const int lastEvent = m_Clip != nullptr ? static_cast<int>(m_Clip->GetEvents().size()) - 1 : -1;
    const int animationID = animation.GetInstanceID();
    auto alive = [&] { return Object::IDToPointer(animationID) != nullptr; };

    if (m_WrapMode == kWrapPingPong)
    {
        m_WrappedTime = start + PingPong(m_Time - start, length);
        if (events)
        {
            const float oldCycle = length > 0.0f ? FloorThroughInt(oldTime / length) : 0.0f;
            const float newCycle = length > 0.0f ? FloorThroughInt(m_Time / length) : 0.0f;
            const bool odd = std::fmod(std::fabs(newCycle), 2.0f) == 1.0f;
            // Odd cycles run backwards, and a negative speed turns this round. With range 0..2 and
            // speed 1, going from 1.9 to 2.1 enters cycle 1: events are sent up to the end, then
            // from the last one back down to 1.9.
            const bool forward = (m_SyncedSpeed >= 0.0f) != odd;
            if (oldCycle == newCycle)
                FireEvents(m_WrappedTime, forward, animation);
            else if (forward)
            {
                FireEvents(start, false, animation);
                if (!alive())
                    return false;
                m_NextEvent = 0;
                FireEvents(m_WrappedTime, true, animation);
            }
            else
            {
                FireEvents(end, true, animation);
                if (!alive())
                    return false;
                m_NextEvent = lastEvent;
                FireEvents(m_WrappedTime, false, animation);
            }
        }
    }
    else if (candidate > end)
    {
        if (m_WrapMode == kWrapLoop)
        {
            m_WrappedTime = start + Repeat(m_Time - start, length);
            if (events)
            {
                // The step crosses the end, so events are sent in two parts: from 1.9 to 2.1 in a
                // loop over 0..2, first those up to 2, then from index 0 those up to 0.1.
                FireEvents(end, true, animation);
                if (!alive())
                    return false;
                m_NextEvent = 0;
                FireEvents(m_WrappedTime, true, animation);
            }
        }
        else
        {
            m_WrappedTime = (m_WrapMode == kWrapOnce || m_WrapMode == kWrapClampForever) ? end : candidate;
            if (events)
                FireEvents(end, true, animation);
            // A state held at its end comes through here in every update; without an index it does
            // not send the events at the end again.
            m_NextEvent = kNextEventNone;
        }
    }
    else if (candidate < start)
    {
        if (m_WrapMode == kWrapLoop)
        {
            m_WrappedTime = start + Repeat(m_Time - start, length);
            if (events)
            {
                FireEvents(start, false, animation);
                if (!alive())
                    return false;
                // Playing backwards past the start continues from the end, so the second part
                // begins with the last event.
                m_NextEvent = lastEvent;
                FireEvents(m_WrappedTime, false, animation);
            }
        }
        else
        {
            m_WrappedTime = (m_WrapMode == kWrapOnce || m_WrapMode == kWrapClampForever) ? start : candidate;
            if (events)
                FireEvents(start, false, animation);
            m_NextEvent = kNextEventNone;
        }
    }
    else
    {
        m_WrappedTime = candidate;
        if (events)
            FireEvents(m_WrappedTime, m_SyncedSpeed >= 0.0f, animation);
    }
    if (!alive())
        return false;

    // Starts the fade early enough to end at the stop time: with stop time 2 and fade length 0.3
    // it begins once m_Time passes 1.7. The flag prevents a restart in each update and is set
    // after FadeTo, which clears it.
    if (m_Time > static_cast<double>(m_StopTime) - m_FadeOutLength && (m_Flags & kAutoFadeOutStarted) == 0)
    {
        FadeTo(0.0f, m_FadeOutLength, true);
        m_Flags |= kAutoFadeOutStarted;
    }

    if (IsFading())
    {
        m_Weight += dt * m_FadeSpeed;
        // The sign of the speed tells on which side the target is passed. The weight is set to the
        // exact target, so a large step cannot leave it beyond.
        if ((m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) ||
            (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight))
        {
            m_Weight = m_TargetWeight;
            m_Flags &= ~(kFading | kAutoFadeOutStarted);
            if ((m_Flags & kStopWhenFaded) != 0)
            {
                // Saved before Stop, which rewinds the wrapped time.
                m_TimeAtStop = m_WrappedTime;
                Stop();
                return true;
            }
        }
    }
    return false;
}

// The entries start as null, which sampling takes as no curve in that slot. A count of 0 still
// allocates one entry, so the pointer is not null, but m_CurveCount stays 0. The state owns the
// array, not the curves it points to.
void AnimationState::AllocateCurveTable(int count)
{
    FreeCurveTable();
    m_Curves = new void*[count > 0 ? count : 1]();
    m_CurveCount = count;
    m_Flags |= kOwnsCurves;
}

// A copy rather than a shared pointer: the state it came from may be released before the next binding.
void AnimationState::ShareCurveTable(const AnimationState& other)
{
    // `other` has to be a different state, because the own table is freed before anything is
    // copied. Both arrays then point to the same curves.
    AllocateCurveTable(other.m_CurveCount);
    for (int i = 0; i < other.m_CurveCount; ++i)
        m_Curves[i] = other.m_Curves[i];
}

// Can be called repeatedly: the cleared flag and pointer make a second call do nothing, as happens
// when the destructor follows ReleaseResources.
void AnimationState::FreeCurveTable()
{
    if ((m_Flags & kOwnsCurves) != 0)
        delete[] m_Curves;
    m_Curves = nullptr;
    m_CurveCount = 0;
    m_Flags &= ~kOwnsCurves;
}
