/*
 * Plays animation clips on a game object through one reference-counted state per clip, plus clones
 * for queued plays. States are built from the clip list on first lookup, and building them also
 * tries to link the component into the manager's list. An update evens out synced layers, advances
 * the enabled states, starts queued plays that nothing blocks any more, and samples if needed.
 * Clip changes mark the bindings dirty, and a rebuild gives the curves of all states one common
 * slot numbering. Queue entries hold plain state pointers, so states must leave the list through
 * the release helpers, which drop those entries too.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <memory>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(Animation);
IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
const char* const kAnimationFile = "Runtime/Animation/Animation";
const char* const kQueuedCloneSuffix = " - Queued Clone";

// Serves both player loop steps set in InitializeClass, and does nothing while there is no
// manager.
void UpdateAnimationManager()
{
    if (AnimationManager* manager = GetAnimationManagerPtr())
        manager->Update();
}

// Relies on PPtr's implicit conversion to a raw pointer. The result can be null, so callers test
// it or pass it on.
AnimationClip* ResolveClip(const PPtr<AnimationClip>& clip)
{
    return clip;
}
} // namespace

void Animation::InitializeClass()
{
    AnimationClip::SetClipChangedCallback(&AnimationState::OnClipChanged);
    // Data stored under the first field name is read into the second, the name that Transfer uses.
    RegisterSerializedFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    SetPlayerLoopStep(kPlayerLoopAnimationFixedUpdate, &UpdateAnimationManager);
    SetPlayerLoopStep(kPlayerLoopAnimationUpdate, &UpdateAnimationManager);
}

// Takes back the loop steps and the clip callback before the binder is cleaned up, so no update
// step is still registered at that point.
void Animation::CleanupClass()
{
    SetPlayerLoopStep(kPlayerLoopAnimationFixedUpdate, nullptr);
    SetPlayerLoopStep(kPlayerLoopAnimationUpdate, nullptr);
    AnimationClip::SetClipChangedCallback(nullptr);
    AnimationBinder::Cleanup();
}

// A visible renderer count of -1 means culling is off. Starting at 0 would keep the component out
// of the manager until a renderer reported itself visible.
Animation::Animation(int mode)
    : Super(mode), m_WrapMode(0), m_PlayAutomatically(true), m_AnimatePhysics(false),
      m_VisibleRendererCount(-1), m_AnimatedTransformMask(0), m_ActiveStateMask(0), m_BindingsDirty(false),
      m_ObservingTargets(false), m_ManagerNode(this)
{
}

// ClearBoundCurves returns early when nothing is bound, so the observers are dropped by a call of
// their own. The node is unlinked so that the manager's list keeps no entry for a destroyed
// component.
Animation::~Animation()
{
    ReleaseAllStates();
    ClearBoundCurves();
    StopObservingTargets();
    m_QueuedAnimations.clear();
    m_SyncedLayers.clear();
    m_Animations.clear();
    m_ManagerNode.RemoveFromList();
}

// The line argument is a fixed number chosen by the caller and goes into the log as it is; it is
// not taken from the position of the call.
void Animation::LogNotFound(const std::string& name, int line)
{
    const std::string message = "The animation state " + name +
                                " could not be played because it couldn't be found!\nPlease attach the an "
                                "animation clip with name " +
                                name + " or call this function only for existing animations.";
    LogStdStringWithLocation(message, 0, kAnimationFile, line, kLogError, GetInstanceID(), 0);
}

void Animation::LogNotAttached(const AnimationState& state, int line)
{
    const std::string message =
        "The animation state " + state.GetName() +
        " could not be played because it is not attached to the animation component!\nYou "
        "have to provide an animation state that is attached to the same animation "
        "component.";
    LogStdStringWithLocation(message, 0, kAnimationFile, line, kLogError, GetInstanceID(), 0);
}

// Life cycle.

void Animation::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    // Bit 0 of the mode must be set: mode 3 can play, mode 2 cannot. An object that is inactive
    // here gets its default clip from OnActivate instead.
    if (m_PlayAutomatically && (mode & 1) != 0 && gameObject != nullptr && gameObject->IsActive())
        PlayDefault(kStopAll);
}

// States released by an earlier deactivation are built anew here, because PlayDefault looks its
// state up through GetStateWithClip.
void Animation::OnActivate()
{
    Super::OnActivate();
    if (m_PlayAutomatically)
        PlayDefault(kStopAll);
}

void Animation::OnDeactivate(int mode)
{
    Super::OnDeactivate(mode);
    if (mode == 1)
        return;
    // Times, weights and queued plays go with the states. The next lookup builds fresh states from
    // m_Animations.
    ReleaseAllStates();
    ClearBoundCurves();
}

// Unlinking first makes this a full re-check that can be called at any time: a component that no
// longer qualifies simply stays out. Only a renderer count of exactly 0 counts as culled; -1
// passes. CreateStatesFromClips calls this because an empty state list is one of the reasons to
// stay out.
void Animation::AddToManager()
{
    m_ManagerNode.RemoveFromList();
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr || !GetEnabled() || m_VisibleRendererCount == 0 || gameObject == nullptr ||
        !gameObject->IsActive() || m_AnimationStates.empty())
        return;
    if (m_AnimatePhysics)
        manager->AddFixedAnimation(m_ManagerNode);
    else
        manager->AddAnimation(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::SetAnimatePhysics(bool on)
{
    m_AnimatePhysics = on;
    SetDirty();
    // Only a linked component has to change lists now. One that is not linked picks the right list
    // at its next AddToManager.
    if (m_ManagerNode.IsInList())
    {
        if (AnimationManager* manager = GetAnimationManagerPtr())
        {
            if (on)
                manager->AddFixedAnimation(m_ManagerNode);
            else
                manager->AddAnimation(m_ManagerNode);
        }
    }
}

// The first renderer moves the visible count from -1 to 0, which stops updates until some renderer
// reports itself visible. Later renderers only raise the culling count and leave the visible count
// alone.
void Animation::StartVisibilityCulling()
{
    ++m_CullingRendererCount;
    if (m_VisibleRendererCount != -1)
        return;
    m_VisibleRendererCount = 0;
    m_ManagerNode.RemoveFromList();
}

void Animation::StopVisibilityCulling()
{
    // The zero test comes first so that a call without a matching start cannot take the count
    // below zero. With two renderers the first call goes from 2 to 1 and returns; the second
    // reaches 0 and ends the culling.
    if (m_CullingRendererCount == 0 || --m_CullingRendererCount > 0)
        return;
    // No renderer is left to show it: the animation plays as one that was never culled.
    m_VisibleRendererCount = -1;
    AddToManager();
}

void Animation::RendererVisibilityChanged(bool visible)
{
    // -1 is "not culled": an invisible message too many must not turn the culling off.
    if (m_VisibleRendererCount == -1 || (!visible && m_VisibleRendererCount == 0))
        return;
    m_VisibleRendererCount += visible ? 1 : -1;
    // Going from 0 to 1 links the component again and updates it at once, so it does not show the
    // pose from when it went out of sight until the next step. Going from 1 to 2 finds it already
    // linked and adds no update. The update has to stay the last statement, since event receivers
    // may destroy the component during it.
    const bool wasLinked = m_ManagerNode.IsInList();
    AddToManager();
    if (!wasLinked && m_ManagerNode.IsInList())
        UpdateAnimation(GetGameClockTime());
}

// States.

void Animation::ReleaseAllStates()
{
    // Queued plays refer to clones among these states: they go with them.
    m_QueuedAnimations.clear();
    // The list is swapped out first, so m_AnimationStates is already empty while the states are
    // being released.
    States states;
    states.swap(m_AnimationStates);
    for (AnimationState* state : states)
        state->Release();
}

// The queue entries are removed while the pointer is still good, and Release comes last because it
// may free the state. Later states move down by one, so a loop that calls this must not advance
// its index afterwards.
void Animation::ReleaseStateAt(int index)
{
    AnimationState* state = m_AnimationStates[index];
    m_AnimationStates.erase(m_AnimationStates.begin() + index);
    m_QueuedAnimations.remove_if([state](const QueuedAnimation& queued) { return queued.state == state; });
    state->Release();
}

// Does nothing once a state exists, so a clip added after that needs its state made by hand, as
// AddClip does. References that do not resolve are skipped; if none resolves, the list stays empty
// and the next lookup tries again.
void Animation::CreateStatesFromClips()
{
    if (!m_AnimationStates.empty() || m_Animations.empty())
        return;
    const double now = GetGameClockTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = ResolveClip(reference);
        if (clip == nullptr)
            continue;
        AnimationState* state = new AnimationState();
        m_AnimationStates.push_back(state);
        state->Init(clip->GetName(), clip, now, m_WrapMode);
    }
    m_BindingsDirty = true;
    // Only now can the component pass the manager's test for a non-empty state list.
    AddToManager();
}

// Builds the states if there are none yet, then returns the first match in list order, or null.
// Queued clones are in the same list but carry a suffixed name, so a plain clip name does not find
// them.
AnimationState* Animation::GetState(const std::string& name)
{
    CreateStatesFromClips();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

// Compares clip pointers, not names. A queued clone has the same clip as its source, so list order
// decides which of the two is returned.
AnimationState* Animation::GetStateWithClip(AnimationClip& clip)
{
    CreateStatesFromClips();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetClip() == &clip)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    CreateStatesFromClips();
    if (index < 0 || index >= static_cast<int>(m_AnimationStates.size()))
        return nullptr;
    return m_AnimationStates[index];
}

bool Animation::IsInStateList(const AnimationState& state) const
{
    return std::find(m_AnimationStates.begin(), m_AnimationStates.end(), &state) != m_AnimationStates.end();
}

// Looks at the enabled flag alone, so a state with weight 0 still counts. Unlike IsPlayingByName,
// this does not build states.
bool Animation::IsPlaying()
{
    for (AnimationState* state : m_AnimationStates)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlayingByName(const std::string& name)
{
    AnimationState* state = GetState(name);
    return state != nullptr && state->GetEnabled();
}

bool Animation::IsPlayingLayer(int layer)
{
    for (AnimationState* state : m_AnimationStates)
        if (state->GetEnabled() && state->GetLayer() == layer)
            return true;
    return false;
}

void Animation::Stop()
{
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
}

void Animation::StopByName(const std::string& name)
{
    // Without this test GetState would build all states just to stop one that never ran.
    if (m_AnimationStates.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->Stop();
}

void Animation::Rewind()
{
    for (AnimationState* state : m_AnimationStates)
        state->SetTime(0.0f);
}

void Animation::RewindByName(const std::string& name)
{
    if (m_AnimationStates.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0f);
}

// The layer stays synced for the life of the component; SyncLayers reads the set at each update.
void Animation::SyncLayer(int layer)
{
    m_SyncedLayers.insert(layer);
}

// Playing.

void Animation::CrossFadeState(AnimationState& target, float fadeLength, int mode)
{
    bool found = false;
    for (AnimationState* state : m_AnimationStates)
    {
        // kStopAll is tested as a bit: mode 4 reaches the states of all layers, mode 0 only those
        // on the target's layer. The target always passes, as it shares its own layer.
        if (state->GetLayer() != target.GetLayer() && (mode & kStopAll) == 0)
            continue;
        if (state == &target)
        {
            // Meeting the target in the loop doubles as the check that it is attached, which saves
            // a separate search.
            found = true;
            state->SetEnabled(true);
            // A fade of 0.001 seconds or less is applied at once: Play passes 0 and gets full
            // weight immediately, while 0.3 fades in over time.
            if (fadeLength > 0.001f)
                state->FadeTo(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetFadeOutLength(fadeLength);
        }
        else if (fadeLength > 0.001f)
            state->FadeTo(0.0f, fadeLength, true);
        else
        {
            state->Stop();
            // The weight is cleared as well, so the immediate path leaves it at the same value as
            // a fade to 0.
            state->SetWeight(0.0f);
        }
    }
    if (!found)
        LogNotAttached(target, 405);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, 333);
        return;
    }
    CrossFadeState(*state, fadeLength, mode);
}

// A plain play is a cross-fade of length 0. In queue mode the clone waits for its own layer only,
// because kStopSameLayer is passed on. The result is true even for an unknown name, which shows
// only in the log.
bool Animation::Play(const std::string& name, int mode)
{
    if (mode == kQueue)
        QueueCrossFade(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

bool Animation::PlayState(AnimationState& state, int mode)
{
    if (mode == kQueue)
        QueueCrossFadeState(state, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFadeState(state, 0.0f, mode);
    return true;
}

// A component without a default clip returns false silently. A default clip must also be in the
// clip list as the same object, since the lookup compares pointers; a copy with the same name ends
// in the warning.
bool Animation::PlayDefault(int mode)
{
    AnimationClip* clip = ResolveClip(m_Animation);
    if (clip == nullptr)
        return false;
    AnimationState* state = GetStateWithClip(*clip);
    if (state == nullptr)
    {
        LogStdStringWithLocation("Default clip could not be found in attached animations list.", 0,
                                 kAnimationFile, 312, kLogWarning, GetInstanceID(), 0);
        return false;
    }
    return PlayState(*state, mode);
}

void Animation::BlendState(AnimationState& state, float targetWeight, float fadeLength)
{
    // Only this state is touched and no loop over the list would reveal a foreign one, so
    // membership is checked before anything changes. Other states keep their weights.
    if (!IsInStateList(state))
    {
        LogNotAttached(state, 366);
        return;
    }
    state.SetEnabled(true);
    state.FadeTo(targetWeight, fadeLength, false);
    state.SetFadeOutLength(fadeLength);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, 325);
        return;
    }
    BlendState(*state, targetWeight, fadeLength);
}

// Makes a second state for the same clip, so that a clip can be queued while it is still playing.
// The clone belongs to the state list; null means the source is not in that list.
AnimationState* Animation::CloneStateForQueue(AnimationState& state)
{
    if (!IsInStateList(state))
        return nullptr;
    AnimationState* clone = new AnimationState();
    // The suffix keeps name lookups on the source: a clone of "Walk" is called "Walk - Queued
    // Clone".
    clone->Init(state.GetName() + kQueuedCloneSuffix, state.GetClip(), GetGameClockTime(),
                state.GetWrapMode());
    clone->SetLayer(state.GetLayer());
    // The clone plays the same clip, so the source's curve table fits it without a rebuild.
    // Clearing the change flags keeps the next update from marking the bindings dirty because of
    // the clone's set-up.
    clone->ShareCurveTable(state);
    clone->ClearChangeFlags();
    m_AnimationStates.push_back(clone);
    return clone;
}

AnimationState* Animation::QueueCrossFadeState(AnimationState& state, float fadeLength, int queueMode,
                                               int mode)
{
    AnimationState* clone = CloneStateForQueue(state);
    if (clone == nullptr)
    {
        LogNotAttached(state, 413);
        return nullptr;
    }
    clone->SetQueuedClone();
    // kCompleteOthers parks the clone until UpdateAnimation finds nothing in its way; any other
    // value starts it now. The returned pointer carries no extra reference for the caller.
    if (queueMode == kCompleteOthers)
        m_QueuedAnimations.push_back(QueuedAnimation{clone, fadeLength, mode, 0});
    else
        CrossFadeState(*clone, fadeLength, mode);
    return clone;
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, 342);
        return nullptr;
    }
    return QueueCrossFadeState(*state, fadeLength, queueMode, mode);
}

// Clips.

void Animation::AddClip(AnimationClip& source, const std::string& newName, int firstFrame, int lastFrame,
                        bool addLoopFrame)
{
    AnimationClip* clip = &source;
    const bool wholeClip = firstFrame == INT_MIN && lastFrame == INT_MAX;
    // The source itself is listed only when it is added whole, under its own name and without a
    // loop frame. Adding "Run" as "Jog", or only frames 10 to 20 of it, makes a copy, so that
    // renaming and cutting leave the source as it was.
    if (addLoopFrame || !wholeClip || source.GetName() != newName)
    {
        clip = static_cast<AnimationClip*>(Object::Produce(ClassID(AnimationClip)));
        CopyObjectThroughSerialization(source, *clip);
        clip->SetName(newName);
        clip->AwakeAfterLoad(0);
        if (addLoopFrame || !wholeClip)
            clip->CutToFrameRange(firstFrame, lastFrame, addLoopFrame);
    }

    bool replaced = false;
    // A clip with the same name is replaced in its slot, so the list keeps its order and its
    // length. Only the first match is replaced.
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = entry;
        if (existing != nullptr && existing->GetName() == newName)
        {
            entry = clip;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));

    // With no states yet, the next lookup builds one for this clip from the list.
    if (m_AnimationStates.empty())
        return;
    m_BindingsDirty = true;
    for (size_t i = 0; i < m_AnimationStates.size(); ++i)
        if (m_AnimationStates[i]->GetName() == newName)
        {
            // The old state still refers to the replaced clip, so it is released and a new one is
            // appended at the end, which shifts state indices. Queued clones have other names and
            // stay.
            ReleaseStateAt(static_cast<int>(i));
            break;
        }
    AnimationState* state = new AnimationState();
    m_AnimationStates.push_back(state);
    state->Init(newName, clip, GetGameClockTime(), m_WrapMode);
}

// Matches by name, so entries that do not resolve stay in the list. Queued clones of the clip stay
// too, because of their suffixed names; RemoveClip matches by clip and releases them as well.
void Animation::RemoveClipByName(const std::string& name)
{
    const size_t before = m_Animations.size();
    m_Animations.erase(std::remove_if(m_Animations.begin(), m_Animations.end(),
                                      [&](const PPtr<AnimationClip>& entry)
                                      {
                                          AnimationClip* clip = entry;
                                          return clip != nullptr && clip->GetName() == name;
                                      }),
                       m_Animations.end());
    if (m_Animations.size() == before)
        return;
    // The index moves on only when nothing was released, because the next state has then taken the
    // freed slot.
    for (int i = 0; i < static_cast<int>(m_AnimationStates.size());)
    {
        if (m_AnimationStates[i]->GetName() == name)
            ReleaseStateAt(i);
        else
            ++i;
    }
    m_BindingsDirty = true;
}

void Animation::RemoveClip(AnimationClip& clip)
{
    const size_t before = m_Animations.size();
    const PPtr<AnimationClip> reference(&clip);
    m_Animations.erase(std::remove(m_Animations.begin(), m_Animations.end(), reference), m_Animations.end());
    if (m_Animations.size() == before)
        return;
    for (int i = 0; i < static_cast<int>(m_AnimationStates.size());)
    {
        if (m_AnimationStates[i]->GetClip() == &clip)
            ReleaseStateAt(i);
        else
            ++i;
    }
    m_BindingsDirty = true;
}

// Settings.

AnimationClip* Animation::GetClip() const
{
    return ResolveClip(m_Animation);
}

void Animation::SetClip(AnimationClip* clip)
{
    m_Animation = clip;
    SetDirty();
}

// States and bindings belong to the old clips and are dropped before the list changes. New states
// are made by the next lookup, not here.
void Animation::SetClips(const std::vector<PPtr<AnimationClip>>& clips)
{
    ReleaseAllStates();
    ClearBoundCurves();
    m_Animations = clips;
    SetDirty();
}

// Overwrites the mode of each existing state, including one set on a state directly. States made
// later from clips get m_WrapMode at Init.
void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    SetDirty();
    for (AnimationState* state : m_AnimationStates)
        state->SetWrapMode(mode);
}

void Animation::SetPlayAutomatically(bool on)
{
    m_PlayAutomatically = on;
    SetDirty();
}

// Update.

void Animation::SyncLayers()
{
    for (int layer : m_SyncedLayers)
    {
        float totalWeight = 0.0f;
        float speed = 0.0f;
        float time = 0.0f;
        // A state of no length has no normalised time or speed: it keeps its own clock.
        const auto synced = [layer](const AnimationState& state)
        { return state.GetEnabled() && state.GetLayer() == layer && state.GetLength() > 0.0f; };
        // Sums speed and time as fractions of each state's length, weighted by its blend weight.
        // Take two states of weight 1 and speed 1, both at time 1, with lengths 2 and 4: the
        // fractions 0.5 and 0.25 average to 0.375 for time and speed alike. The second pass then
        // gives them times 0.75 and 1.5 and speeds 0.75 and 1.5, so they reach their ends
        // together.
        for (AnimationState* state : m_AnimationStates)
        {
            if (!synced(*state))
                continue;
            const float weight = std::max(state->GetWeight(), 0.0f);
            const float length = state->GetLength();
            totalWeight += weight;
            speed += weight * state->GetSpeed() / length;
            time += weight * static_cast<float>(state->GetTime()) / length;
        }
        // Guards the divisions below against a total of zero. Written as a negation, it also skips
        // the layer when the total is not a number.
        if (!(totalWeight > 0.0001f))
            continue;
        for (AnimationState* state : m_AnimationStates)
        {
            if (!synced(*state))
                continue;
            state->SetSyncedSpeed(speed / totalWeight * state->GetLength());
            state->SetTime(time / totalWeight * state->GetLength());
        }
    }
}

void Animation::UpdateAnimation(double time)
{
    // Kept in a local because this component may be gone after a state has advanced; the ID can
    // then still be looked up without touching a member.
    const int selfID = GetInstanceID();
    SyncLayers();

    int activeBefore = 0;
    AnimationState* stopped = nullptr;
    bool needsSample = false;
    for (int i = 0; i < static_cast<int>(m_AnimationStates.size());)
    {
        AnimationState* state = m_AnimationStates[i];
        // Counted before the state advances, so a state that stops during this update is still
        // included.
        if (state->ShouldUse())
            ++activeBefore;
        if (state->GetEnabled())
        {
            // Event receivers may remove the state or destroy this component while it advances.
            state->Retain();
            const bool stoppedByFade = state->UpdateAnimationState(time, *this);
            if (Object::IDToPointer(selfID) == nullptr)
            {
                state->Release();
                return;
            }
            // Has to be worked out before Release, which may free the state. If the state has left
            // slot i, the loop continues without advancing, as another state may be there now, and
            // a sample is forced because the blend has changed.
            const bool stillListed =
                i < static_cast<int>(m_AnimationStates.size()) && m_AnimationStates[i] == state;
            state->Release();
            if (!stillListed)
            {
                needsSample = true;
                continue;
            }
            if (stoppedByFade && !state->IsMarkedForRemoval())
                stopped = state;
        }
        if (state->ShouldUse())
            needsSample = true;
        // A changed clip has other curves, so the tables no longer match. The flags are cleared
        // right after this check, so one change is acted on once.
        if ((state->GetChangeFlags() & AnimationState::kClipChanged) != 0)
            m_BindingsDirty = true;
        state->ClearChangeFlags();
        if (state->IsMarkedForRemoval())
        {
            if (stopped == state)
                stopped = nullptr;
            ReleaseStateAt(i);
            continue;
        }
        ++i;
    }

    for (auto it = m_QueuedAnimations.begin(); it != m_QueuedAnimations.end();)
    {
        // Copied because the list node is erased before the fields are used.
        const QueuedAnimation queued = *it;
        bool waits = false;
        // With kStopAll any enabled state holds the entry back, otherwise only one on the same
        // layer. Starting an entry enables its clone, so of two plays queued on one layer the
        // second finds the first running and waits for it.
        for (AnimationState* state : m_AnimationStates)
            if (state->GetEnabled() &&
                (queued.mode == kStopAll || state->GetLayer() == queued.state->GetLayer()))
            {
                waits = true;
                break;
            }
        if (waits)
        {
            ++it;
            continue;
        }
        it = m_QueuedAnimations.erase(it);
        CrossFadeState(*queued.state, queued.fadeLength, queued.mode);
        needsSample = true;
    }

    // Applies only when the state that stopped was the sole one in use and nothing else asks for a
    // sample; otherwise the normal sample below covers it.
    if (activeBefore == 1 && stopped != nullptr && !needsSample)
    {
        // The last frame of a state that just stopped: sampled once more as it was when it stopped.
        stopped->SavedWeight() = stopped->GetWeight();
        // Weight, wrapped time and enabled flag are borrowed for this one Sample: a finished fade
        // has left the weight at its target, so full weight is needed to show the final pose. All
        // three are put back afterwards and the state ends up stopped.
        stopped->SetWeight(1.0f);
        const float wrapped = stopped->GetWrappedTime();
        stopped->SetWrappedTime(stopped->GetTimeAtStop());
        stopped->SetEnabledFlag(true);
        Sample();
        stopped->SetWrappedTime(wrapped);
        stopped->SetWeight(stopped->SavedWeight());
        stopped->SetEnabledFlag(false);
    }
    else if (needsSample)
        Sample();
}

// Bindings.

void Animation::OnBoundTargetDestroyed(Object*, void* userData)
{
    // The user data is the component that was passed to AddObserver. All bindings go, not just
    // those of the destroyed target, and a later rebuild finds the remaining targets again.
    static_cast<Animation*>(userData)->ClearBoundCurves();
}

void Animation::StopObservingTargets()
{
    if (!m_ObservingTargets)
        return;
    // Cleared even when there is no notification manager, so the flag never outlives the
    // registration.
    m_ObservingTargets = false;
    if (NotificationManager* notifications = GetNotificationManager())
        notifications->RemoveObserver(kDestroyedComponent, this);
}

// Bound curves, materials and transforms are dropped together, since they come from the same
// binding pass. With nothing bound, the dirty flag is left as it was.
void Animation::ClearBoundCurves()
{
    if (m_BoundCurves.empty())
        return;
    StopObservingTargets();
    m_BoundCurves.clear();
    m_BoundMaterials.clear();
    m_AnimatedTransforms.clear();
    m_BindingsDirty = true;
}

// Works in two passes: the first numbers every distinct curve key over all states and binds those
// keys to targets, the second fills each state's table so that slot n belongs to bound curve n.
void Animation::RebuildBoundCurves()
{
    CurveBindingMap map;
    auto insert = [&map](CurveKey key)
    {
        // The next slot is the current map size, and inserting a key that is already there changes
        // nothing. If two clips both rotate and move "Arm", the first takes slots 0 and 1 and the
        // second shares them.
        const int next = static_cast<int>(map.size());
        map.insert(std::make_pair(std::move(key), next));
    };
    for (AnimationState* state : m_AnimationStates)
    {
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        for (const AnimationClip::QuaternionCurve& record : clip->GetRotationCurves())
            insert(CurveKey{record.path, 4, "m_LocalRotation", nullptr});
        for (const AnimationClip::Vector3Curve& record : clip->GetPositionCurves())
            insert(CurveKey{record.path, 4, "m_LocalPosition", nullptr});
        for (const AnimationClip::Vector3Curve& record : clip->GetScaleCurves())
            insert(CurveKey{record.path, 4, "m_LocalScale", nullptr});
        for (const AnimationClip::FloatCurve& record : clip->GetFloatCurves())
            insert(CurveKey{record.path, record.classID, record.attribute, record.script});
    }

    StopObservingTargets();
    m_BoundCurves.clear();
    m_AnimatedTransforms.clear();
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (root != nullptr)
        AnimationBinder::BindCurves(map, *root, m_BoundCurves, m_BoundMaterials, m_AnimatedTransforms,
                                    m_AnimatedTransformMask);
    else
        map.clear();

    if (NotificationManager* notifications = GetNotificationManager())
    {
        for (const BoundCurve& bound : m_BoundCurves)
            if (bound.targetObject != nullptr)
            {
                // Bound curves keep raw target pointers, so the destruction of any target must
                // reach this component before the next sample uses them.
                notifications->AddObserver(kDestroyedComponent, &Animation::OnBoundTargetDestroyed, this,
                                           bound.targetObject);
                m_ObservingTargets = true;
            }
    }

    const int count = static_cast<int>(map.size());
    for (AnimationState* state : m_AnimationStates)
    {
        // Done before the clip test, so that even a state without a clip gets a table of the
        // common size.
        state->AllocateCurveTable(count);
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        void** table = state->GetCurveTable();
        auto enter = [&](const CurveKey& key, void* curve, int keyCount)
        {
            // A curve with one key or none is not entered, though its key still has a slot and a
            // binding from the first pass.
            if (keyCount <= 1)
                return;
            // The key must be built exactly as in the first pass, or the curve is not found and is
            // left out.
            const auto found = map.find(key);
            if (found == map.end())
                return;
            const BoundCurve& bound = m_BoundCurves[found->second];
            const int code = bound.Code();
            // The range test makes the cast to Transform valid. A transform that the state does
            // not mix is skipped for this state only; other states can still fill the same slot.
            if (code >= kBindTransformRotation && code <= kBindTransformScale &&
                !state->ShouldMixTransform(*static_cast<Transform*>(bound.targetObject)))
                return;
            // The table points straight into the clip's own curve records, which is why a changed
            // clip has to mark the bindings dirty.
            table[found->second] = curve;
        };
        for (AnimationClip::QuaternionCurve& record : clip->GetRotationCurves())
            enter(CurveKey{record.path, 4, "m_LocalRotation", nullptr}, &record.curve,
                  record.curve.GetKeyCount());
        for (AnimationClip::Vector3Curve& record : clip->GetPositionCurves())
            enter(CurveKey{record.path, 4, "m_LocalPosition", nullptr}, &record.curve,
                  record.curve.GetKeyCount());
        for (AnimationClip::Vector3Curve& record : clip->GetScaleCurves())
            enter(CurveKey{record.path, 4, "m_LocalScale", nullptr}, &record.curve,
                  record.curve.GetKeyCount());
        for (AnimationClip::FloatCurve& record : clip->GetFloatCurves())
            enter(CurveKey{record.path, record.classID, record.attribute, record.script}, &record.curve,
                  record.curve.GetKeyCount());
    }
    // The mask belonged to the previous tables, so it is not carried over to the new ones.
    m_ActiveStateMask = 0;
    m_BindingsDirty = false;
}
