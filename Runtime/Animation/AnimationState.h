#pragma once
// AnimationState: one clip playing on an Animation component - its own clock (time, speed, wrap mode), its
// weight with an optional fade, layer and blend mode, the transforms it may animate, and the position of the
// next event to fire. The component advances it every update; scripts hold it through managed wrappers.

#include "Runtime/Animation/IntrusiveList.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Utilities/RefCounted.h"

#include <map>
#include <string>
#include <utility>

class Animation;
class AnimationClip;
class Transform;

class AnimationState : public RefCounted
{
public:
    enum WrapMode
    {
        kWrapDefault = 0,
        kWrapOnce = 1,
        kWrapLoop = 2,
        kWrapPingPong = 4,
        kWrapClampForever = 8,
    };
    enum BlendMode
    {
        kBlend = 0,
        kAdditive = 1,
    };
    enum Flags
    {
        kFading = 0x01,
        kEnabled = 0x02,
        kStopWhenFaded = 0x04,
        kQueuedClone = 0x08,
        kOwnsCurves = 0x10,
        kAutoFadeOutStarted = 0x20,
        kMarkedForRemoval = 0x40,
        kHasEvents = 0x80,
    };
    enum
    {
        kNextEventFind = -1,
        kNextEventNone = -2,
    };
    enum
    {
        kClipChanged = 1,
    };

    AnimationState();
    ~AnimationState() override;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode);

    void SetTime(float t);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTime(float t) { m_WrappedTime = t; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void SetNormalizedSpeed(float speed);
    float GetSyncedSpeed() const { return m_SyncedSpeed; }
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    float GetWeight() const { return m_Weight; }
    /// Refuses (logs) a weight that is no finite number.
    void SetWeight(float weight);
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    /// The end of the clip's range ("length" of the managed API).
    float GetLength() const { return m_ClipRange.second; }
    std::pair<float, float> GetClipRange() const { return m_ClipRange; }
    float GetStopTime() const { return m_StopTime; }

    void AddMixingTransform(Transform& transform, bool recursive);
    bool ShouldMixTransform(Transform& transform) const;

    void FadeTo(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    void Stop();
    /// Clip, enabled and a weight above 0.0001.
    bool ShouldUse() const;
    /// Advances the clock, fires events, fades; true when a fade stopped the state.
    bool UpdateAnimationState(double globalTime, Animation& animation);
    float WrapTime(float t) const;

    // The component's bookkeeping.
    int GetFlags() const { return m_Flags; }
    bool IsQueuedClone() const { return (m_Flags & kQueuedClone) != 0; }
    void SetQueuedClone() { m_Flags |= kQueuedClone; }
    bool IsMarkedForRemoval() const { return (m_Flags & kMarkedForRemoval) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    int GetChangeFlags() const { return m_ChangeFlags; }
    void ClearChangeFlags() { m_ChangeFlags = 0; }
    void SetChangeFlags(int flags) { m_ChangeFlags = flags; }
    float GetTimeAtStop() const { return m_TimeAtStop; }
    float& SavedWeight() { return m_SavedWeight; }
    void SetEnabledFlag(bool enabled) { m_Flags = enabled ? (m_Flags | kEnabled) : (m_Flags & ~kEnabled); }
    int GetNextEvent() const { return m_NextEvent; }
    void SetNextEvent(int index) { m_NextEvent = index; }
    const std::map<int, bool>& GetMixingTransforms() const { return m_MixingTransforms; }

    // The curve table: for each bound curve of the component, this state's clip curve or null.
    void AllocateCurveTable(int count);
    void ShareCurveTable(const AnimationState& other);
    void FreeCurveTable();
    void** GetCurveTable() const { return m_Curves; }
    int GetCurveCount() const { return m_CurveCount; }

    /// The clip-changed callback every clip calls (clip null: destroyed).
    static void OnClipChanged(AnimationClip* clip, IntrusiveList<AnimationState>& states);

protected:
    void ReleaseResources() override;

private:
    void FireEvents(float t, bool forward, Animation& animation);
    void SetClip(AnimationClip* clip);
    void RefreshFromClip();

    void** m_Curves;
    int m_CurveCount;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    int m_Layer;
    float m_Speed;
    float m_SyncedSpeed;
    float m_StopTime;
    float m_FadeOutLength;
    float m_TargetWeight;
    int m_Flags;
    int m_NextEvent;
    int m_ChangeFlags;
    int m_WrapMode;
    int m_BlendMode;
    float m_FadeSpeed;
    float m_TimeAtStop;
    float m_SavedWeight;
    std::pair<float, float> m_ClipRange;
    std::pair<float, float> m_ClampedRange;
    AnimationClip* m_Clip;
    IntrusiveListNode<AnimationState> m_ClipNode;
    std::string m_Name;
    std::map<int, bool> m_MixingTransforms;
};
