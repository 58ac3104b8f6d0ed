/*
 * Edits the curves and events of an animation clip and tells the states playing it about changes.
 * SetCurve sorts each property into the rotation, position, scale or float list; the three
 * transform kinds share one template that merges a single component into a combined curve.
 * SetCurve, ClearCurves and EnsureQuaternionContinuity end by calling NotifyChanged and then
 * SetDirty, while loading and AddEvent only notify. The notification goes through one process-wide
 * callback, which receives the clip's own list of playing states. The range queries rely on the
 * events being sorted by time, an order AddEvent keeps.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <limits>

IMPLEMENT_OBJECT_CLASS(AnimationClip);
IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

namespace
{
// Shared by all clips and null until SetClipChangedCallback is called, so each use checks it
// first.
AnimationClip::ClipChangedCallback gClipChangedCallback = nullptr;
constexpr float kClipInfinity = std::numeric_limits<float>::infinity();
constexpr int kTransformClassID = 4;

void LogClipError(const std::string& message, int line, const Object* clip)
{
    LogStdStringWithLocation(message, 0, "Runtime/Animation/AnimationClip", line, kLogError,
                             clip != nullptr ? clip->GetInstanceID() : 0, 0);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A new transform curve takes the wrap of the float curve it is built from; an unknown wrap clamps.
int SanitizeWrap(int wrap)
{
    return wrap == 0 || wrap == 1 ? wrap : 2;
}

// The returned pointer leads into the vector and is valid only until records are added or removed.
template <class Record>
Record* FindByPath(std::vector<Record>& records, const std::string& path)
{
    for (Record& record : records)
        if (record.path == path)
            return &record;
    return nullptr;
}

// Widens range to cover curveRange. Starting from (+infinity, -infinity), merging (0.5, 2) gives
// exactly (0.5, 2), so the first curve needs no special case.
template <class T>
void MergeRange(std::pair<float, float>& range, const std::pair<float, float>& curveRange)
{
    range.first = std::min(range.first, curveRange.first);
    range.second = std::max(range.second, curveRange.second);
}
} // namespace

AnimationClip::AnimationClip(int mode) : Super(mode), m_SampleRate(60.0f), m_EventsVersion(0) {}

AnimationClip::~AnimationClip()
{
    // The null clip marks destruction. The callback has to run before the list is cleared, or it
    // would find no states to tell.
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(nullptr, m_PlayingStates);
    m_PlayingStates.Clear();
}

void AnimationClip::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading may have replaced the curves and events, so states already playing the clip have to
    // hear of it.
    NotifyChanged();
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    gClipChangedCallback = callback;
}

void AnimationClip::NotifyChanged()
{
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(this, m_PlayingStates);
}

namespace
{
// What differs between rotation, position and scale in SetTransformCurve. A property may begin
// with either the engine or the script prefix, and the two line members are passed to the log as
// the line to report.
struct TransformCurveKind
{
    const char* enginePrefix;
    const char* scriptPrefix;
    const char* removalMessage;
    const char* wholeName;
    int removalLine;
    int invalidLine;
    int componentCount;
};

// Returns whether SetCurve should announce a change. A null curve can only remove a whole record:
// a property naming a single component is refused with a log entry, since the components share one
// combined curve.
template <class Record>
bool SetTransformCurve(AnimationClip& clip, std::vector<Record>& records, const TransformCurveKind& kind,
                       const std::string& path, const std::string& property, const AnimationCurve* curve)
{
    Record* record = FindByPath(records, path);
    if (curve == nullptr)
    {
        if (property == kind.enginePrefix || property == kind.scriptPrefix)
        {
            if (record == nullptr)
                return false;
            records.erase(records.begin() + (record - records.data()));
            return true;
        }
        LogClipError(std::string(kind.removalMessage) + property +
                         " you must remove the entire animation curve with " + kind.wholeName + ".",
                     kind.removalLine, &clip);
        return false;
    }
    if (record == nullptr)
    {
        records.emplace_back();
        // Taken again from the vector, because the pointer found above is null when the path has
        // no record yet. Wrap modes are copied only here, so a component merged later does not
        // alter them at this point.
        record = &records.back();
        record->path = path;
        record->curve.m_PreInfinity = SanitizeWrap(curve->m_PreInfinity);
        record->curve.m_PostInfinity = SanitizeWrap(curve->m_PostInfinity);
    }
    // The last letter selects the component: "localPosition.y" gives 1 and "m_LocalRotation.w"
    // gives 3. A w is accepted only for the four-component rotation.
    const char last = property.empty() ? '\0' : property.back();
    int component = -1;
    if (last >= 'x' && last <= 'z')
        component = last - 'x';
    else if (last == 'w' && kind.componentCount == 4)
        component = 3;
    if (component < 0)
    {
        LogClipError("Can't assign curve because " + property + " is not a valid Transform property.",
                     kind.invalidLine, &clip);
        return true;
    }
    record->curve.SetComponentCurve(*curve, component);
    return true;
}
} // namespace

void AnimationClip::SetCurve(const std::string& path, int classID, int scriptInstanceID,
                             const std::string& property, const AnimationCurve* curve)
{
    static const TransformCurveKind kRotation = {"m_LocalRotation",
                                                 "localRotation",
                                                 "Can't remove individual animation rotation curve ",
                                                 "m_LocalRotation",
                                                 396,
                                                 425,
                                                 4};
    static const TransformCurveKind kPosition = {"m_LocalPosition",
                                                 "localPosition",
                                                 "Can't remove individual position animation curve ",
                                                 "m_LocalPosition",
                                                 453,
                                                 479,
                                                 3};
    static const TransformCurveKind kScale = {"m_LocalScale",
                                              "localScale",
                                              "Can't remove individual scale animation curve ",
                                              "m_LocalScale",
                                              507,
                                              533,
                                              3};
    // Prefix matching sends both "m_LocalRotation" and "m_LocalRotation.x" to the rotation list.
    // The class must be the transform class, so a script property that happens to be called
    // localScale stays a float curve.
    auto matches = [&](const TransformCurveKind& kind)
    {
        return classID == kTransformClassID &&
               (StartsWith(property, kind.enginePrefix) || StartsWith(property, kind.scriptPrefix));
    };

    bool changed = false;
    if (matches(kRotation))
        changed = SetTransformCurve(*this, m_RotationCurves, kRotation, path, property, curve);
    else if (matches(kPosition))
        changed = SetTransformCurve(*this, m_PositionCurves, kPosition, path, property, curve);
    else if (matches(kScale))
        changed = SetTransformCurve(*this, m_ScaleCurves, kScale, path, property, curve);
    else
    {
        // A float curve is identified by class, path, attribute and script together; the script ID
        // keeps equally named properties of two scripts on one object apart.
        FloatCurve* found = nullptr;
        for (FloatCurve& record : m_FloatCurves)
            if (record.classID == classID && record.path == path && record.attribute == property &&
                record.script.GetInstanceID() == scriptInstanceID)
            {
                found = &record;
                break;
            }
        if (curve == nullptr)
        {
            // Removing a curve that does not exist changes nothing, so the clip is neither
            // announced nor marked dirty.
            if (found == nullptr)
                return;
            m_FloatCurves.erase(m_FloatCurves.begin() + (found - m_FloatCurves.data()));
        }
        else if (found != nullptr)
            found->curve = *curve;
        else
        {
            FloatCurve record;
            record.path = path;
            record.attribute = property;
            record.classID = classID;
            record.script.SetInstanceID(scriptInstanceID);
            record.curve = *curve;
            m_FloatCurves.push_back(record);
        }
        changed = true;
    }
    if (!changed)
        return;
    NotifyChanged();
    SetDirty();
}

// Empties the four curve lists only; events stay, so their version is not raised.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    NotifyChanged();
    SetDirty();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        record.curve.EnsureQuaternionContinuity();
    NotifyChanged();
    SetDirty();
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Finds the first event that is not earlier than the new one. With stored times 0, 1, 1, 2 a
    // new event at 1 goes to index 1, ahead of its equals. The search needs the list to be sorted
    // already.
    const auto it = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                     [](const AnimationEvent& e, float time) { return e.time < time; });
    AnimationEvent copy = event;
    // A stored event is delivered by whichever state plays the clip, never by the one that added it.
    copy.stateSender = nullptr;
    m_Events.insert(it, copy);
    // The insertion can move the stored records, so a delivery in progress must be able to see
    // that its reference no longer holds.
    ++m_EventsVersion;
    NotifyChanged();
}

std::pair<float, float> AnimationClip::GetRange() const
{
    std::pair<float, float> range(kClipInfinity, -kClipInfinity);
    for (const QuaternionCurve& record : m_RotationCurves)
        MergeRange<float>(range, record.curve.GetRange());
    for (const Vector3Curve& record : m_PositionCurves)
        MergeRange<float>(range, record.curve.GetRange());
    for (const Vector3Curve& record : m_ScaleCurves)
        MergeRange<float>(range, record.curve.GetRange());
    for (const FloatCurve& record : m_FloatCurves)
        MergeRange<float>(range, record.curve.GetRange());
    if (!m_Events.empty())
    {
        // The first and last events are enough because the list is sorted by time.
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    return range;
}

// Differs from GetRange only in asking each curve for its wrapped range; events still add just
// their own times, since they have no wrap mode.
std::pair<float, float> AnimationClip::GetRangeWithWrap() const
{
    std::pair<float, float> range(kClipInfinity, -kClipInfinity);
    for (const QuaternionCurve& record : m_RotationCurves)
        MergeRange<float>(range, record.curve.GetRangeWithWrap());
    for (const Vector3Curve& record : m_PositionCurves)
        MergeRange<float>(range, record.curve.GetRangeWithWrap());
    for (const Vector3Curve& record : m_ScaleCurves)
        MergeRange<float>(range, record.curve.GetRangeWithWrap());
    for (const FloatCurve& record : m_FloatCurves)
        MergeRange<float>(range, record.curve.GetRangeWithWrap());
    if (!m_Events.empty())
    {
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    return range;
}

void AnimationClip::CutToFrameRange(int firstFrame, int lastFrame, bool addLoopFrame)
{
    // Puts the bounds in order, so frames 10 and 4 give first 4 and last 10, a count of 7 with
    // both ends included. A count above the int limit is held at 2147483647.
    const int first = std::min(firstFrame, lastFrame);
    const int last = std::max(firstFrame, lastFrame);
    // The frame count in 64 bits: the whole int range must not overflow.
    const long long count = static_cast<long long>(last) - first + 1;
    const int loopFrames = count > 2147483647LL ? 2147483647 : static_cast<int>(count);
    const float rate = m_SampleRate;
    // The order matters: the loop key is added to the curve already cut, at a place given by the
    // frame count. Both wraps are set to 2, the clamping value, whatever the curve had before.
    auto cut = [&](auto& curve)
    {
        curve.CutToFrameRange(first, last, rate);
        curve.m_PreInfinity = curve.m_PostInfinity = 2;
        if (addLoopFrame)
            curve.AddLoopKey(loopFrames, rate);
    };
    for (QuaternionCurve& record : m_RotationCurves)
    {
        cut(record.curve);
        // Must follow the cut, which adds the loop key. A quaternion and its negative stand for
        // the same rotation, so the key's sign has to suit its neighbour or interpolation would
        // take the long way round.
        if (addLoopFrame)
            record.curve.MatchLoopKeyHemisphere();
    }
    for (Vector3Curve& record : m_PositionCurves)
        cut(record.curve);
    for (Vector3Curve& record : m_ScaleCurves)
        cut(record.curve);
    for (FloatCurve& record : m_FloatCurves)
        cut(record.curve);
}
