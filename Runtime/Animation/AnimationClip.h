#pragma once
// AnimationClip: the asset holding one animation - rotation, position and scale curves of transforms
// addressed by a path below the animated object, float curves of any other component or script property,
// the sample rate and the time-sorted events. It does not evaluate itself; the states that play it are told
// of every change through one process-wide callback.

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/IntrusiveList.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"

#include <string>
#include <utility>
#include <vector>

class AnimationState;
class MonoScript;

class AnimationClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(AnimationClip, NamedObject)
    DECLARE_OBJECT_SERIALIZE(AnimationClip)

public:
    struct QuaternionCurve
    {
        std::string path;
        AnimationCurveQuat curve;
        static const char* GetTypeString() { return "QuaternionCurve"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            transfer.Transfer(path, "path");
        }
    };
    struct Vector3Curve
    {
        std::string path;
        AnimationCurveVec3 curve;
        static const char* GetTypeString() { return "Vector3Curve"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            transfer.Transfer(path, "path");
        }
    };
    struct FloatCurve
    {
        std::string path;
        std::string attribute;
        SInt32 classID = 0;
        PPtr<MonoScript> script;
        AnimationCurve curve;
        static const char* GetTypeString() { return "FloatCurve"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            transfer.Transfer(attribute, "attribute");
            transfer.Transfer(path, "path");
            CurveWrapValue storedClassID = static_cast<CurveWrapValue>(classID); // stored as "int"
            transfer.Transfer(storedClassID, "classID");
            classID = static_cast<SInt32>(storedClassID);
            transfer.Transfer(script, "script");
        }
    };
    using QuaternionCurves = std::vector<QuaternionCurve>;
    using Vector3Curves = std::vector<Vector3Curve>;
    using FloatCurves = std::vector<FloatCurve>;
    using Events = std::vector<AnimationEvent>;
    using StateList = IntrusiveList<AnimationState>;
    /// Told of every change of a clip (and, with a null clip, of its destruction).
    using ClipChangedCallback = void (*)(AnimationClip* clip, StateList& states);

    explicit AnimationClip(int mode);
    /// Tells the playing states that the clip is gone.
    ~AnimationClip() override;
    /// Tells the playing states that the clip changed; the mode is ignored.
    void AwakeAfterLoad(int mode) override;

    /// Adds, replaces, merges (one component of a transform curve) or, with a null curve, removes a curve.
    void SetCurve(const std::string& path, int classID, int scriptInstanceID, const std::string& property,
                  const AnimationCurve* curve);
    void ClearCurves();
    void EnsureQuaternionContinuity();
    /// Inserts a copy before every event of an equal or later time; does not mark the clip dirty.
    void AddEvent(const AnimationEvent& event);
    /// Time span of keys and events; (+infinity, -infinity) for an empty clip.
    std::pair<float, float> GetRange() const;
    /// As GetRange, open on a side where some curve does not clamp.
    std::pair<float, float> GetRangeWithWrap() const;
    /// Keeps the frames between the two given (either order), starting at 0; optionally closes a loop.
    void CutToFrameRange(int firstFrame, int lastFrame, bool addLoopFrame);

    static void SetClipChangedCallback(ClipChangedCallback callback);

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    Events& GetEvents() { return m_Events; }
    const Events& GetEvents() const { return m_Events; }
    StateList& GetPlayingStates() { return m_PlayingStates; }
    /// Bumped by every change that can move event records, so a delivery can tell its record is gone.
    unsigned GetEventsVersion() const { return m_EventsVersion; }

private:
    void NotifyChanged();

    StateList m_PlayingStates;
    float m_SampleRate;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    Events m_Events;
    unsigned m_EventsVersion;
};

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_Events, "m_Events", 1);
    if (transfer.IsReading())
        ++m_EventsVersion;
}
