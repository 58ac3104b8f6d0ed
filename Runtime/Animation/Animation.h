#pragma once
// Animation: the component that plays clips on its game object and the hierarchy below it. It keeps a clip
// list and one AnimationState per clip (made on first need), offers the play, cross-fade, blend, queue and
// stop operations of scripts, and, driven by the AnimationManager once per frame (or per fixed step when it
// animates physics), advances its states, binds the clips' curves to their targets, blends the states'
// values into transforms and component or script fields, and tells the animated transforms once that they
// moved.

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/IntrusiveList.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"

#include <list>
#include <set>
#include <string>
#include <vector>

class AnimationClip;
class Transform;

class Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Animation)

public:
    enum PlayMode
    {
        kStopSameLayer = 0,
        kQueue = 1,
        kStopAll = 4,
    };
    enum QueueMode
    {
        kCompleteOthers = 0,
        kPlayNow = 2,
    };
    using States = std::vector<AnimationState*>;
    using ManagerNode = IntrusiveListNode<Animation>;

    explicit Animation(int mode);
    ~Animation() override;
    static void InitializeClass();
    static void CleanupClass();

    /// Plays the default clip when it should play automatically and the game object is active.
    void AwakeAfterLoad(int mode) override;
    /// Plays the default clip when it should play automatically.
    void OnActivate() override;
    /// Releases the states and the bindings (mode 1 keeps them).
    void OnDeactivate(int mode) override;
    /// Joins the manager's frame or physics list when enabled, active, visible and with states.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Playing.
    bool Play(const std::string& name, int mode);
    bool PlayState(AnimationState& state, int mode);
    bool PlayDefault(int mode);
    void CrossFade(const std::string& name, float fadeLength, int mode);
    void CrossFadeState(AnimationState& state, float fadeLength, int mode);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void BlendState(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int mode);
    AnimationState* QueueCrossFadeState(AnimationState& state, float fadeLength, int queueMode, int mode);
    void Stop();
    void StopByName(const std::string& name);
    void Rewind();
    void RewindByName(const std::string& name);
    bool IsPlaying();
    bool IsPlayingByName(const std::string& name);
    bool IsPlayingLayer(int layer);
    void SyncLayer(int layer);

    // Clips and states.
    void AddClip(AnimationClip& clip, const std::string& newName, int firstFrame, int lastFrame,
                 bool addLoopFrame);
    void RemoveClip(AnimationClip& clip);
    void RemoveClipByName(const std::string& name);
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateWithClip(AnimationClip& clip);
    void CreateStatesFromClips();
    const States& GetStates() const { return m_AnimationStates; }
    int GetStateCount()
    {
        CreateStatesFromClips();
        return static_cast<int>(m_AnimationStates.size());
    }
    AnimationState* GetStateAtIndex(int index);

    // Settings.
    AnimationClip* GetClip() const;
    void SetClip(AnimationClip* clip);
    void SetClips(const std::vector<PPtr<AnimationClip>>& clips);
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool on);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool on);

    // Update, sampling and culling.
    void UpdateAnimation(double time);
    void Sample();
    void RebuildBoundCurves();
    /// Drops the bindings; the next sample binds again.
    void ClearBoundCurves();
    void StartVisibilityCulling();
    /// A renderer that started culling goes (taken out of the scene first); the last one ends the culling.
    void StopVisibilityCulling();
    void RendererVisibilityChanged(bool visible);
    ManagerNode& GetManagerNode() { return m_ManagerNode; }
    const std::vector<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    int GetAnimatedTransformMask() const { return m_AnimatedTransformMask; }
    bool AreBindingsDirty() const { return m_BindingsDirty; }

private:
    struct QueuedAnimation
    {
        AnimationState* state;
        float fadeLength;
        int mode;
        int queueMode;
    };

    bool IsInStateList(const AnimationState& state) const;
    AnimationState* CloneStateForQueue(AnimationState& state);
    void ReleaseAllStates();
    void ReleaseStateAt(int index);
    void SyncLayers();
    void SortActiveStates(States& active) const;
    void BlendFewStates(const States& active);
    void BlendManyStates(const States& active);
    void ApplyAdditiveStates(const States& active);
    void SendTransformChanged();
    void LogNotFound(const std::string& name, int line);
    void LogNotAttached(const AnimationState& state, int line);
    static void OnBoundTargetDestroyed(Object* target, void* userData);
    void StopObservingTargets();

    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    int m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;

    int m_VisibleRendererCount;
    // The renderers that started culling this animation and are still there.
    int m_CullingRendererCount = 0;
    std::vector<Transform*> m_AnimatedTransforms;
    int m_AnimatedTransformMask;
    std::vector<BoundCurve> m_BoundCurves;
    std::vector<BoundMaterial> m_BoundMaterials;
    States m_AnimationStates;
    int m_ActiveStateMask;
    bool m_BindingsDirty;
    bool m_ObservingTargets;
    ManagerNode m_ManagerNode;
    std::set<int> m_SyncedLayers;
    std::list<QueuedAnimation> m_QueuedAnimations;
};

template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Animation, "m_Animation", 0x800);
    transfer.Transfer(m_Animations, "m_Animations", 0x800);
    // Stored under the type name "int".
    CurveWrapValue wrapMode = static_cast<CurveWrapValue>(m_WrapMode);
    transfer.Transfer(wrapMode, "m_WrapMode", 0x800);
    m_WrapMode = static_cast<int>(wrapMode);
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 0x800);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
}

/// Writes one clip at one time onto a game object, without any component.
void SampleAnimation(Zelvo::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
