// Internal calls of the animation classes: Animation and AnimationClip through their wrappers, AnimationState
// and AnimationCurve through the native pointer in their first field, AnimationEvent through its record and
// ownership marker, and the game object's clip sampling.

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/RefCountedRecord.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Lets managed scripts drive native animation objects, reached in three ways. Animation, clip,
// transform and game object calls look up the wrapper and give up with a neutral result when no
// native object comes back. States and curves go through FirstField, which returns the pointer
// stored at the first field's offset by reference, so that it can also be replaced. Events keep an
// ownership marker beside that pointer, which decides who may change and delete the record.
// Results travel back as wrappers, strings or arrays, and the table at the end binds the functions
// to their managed names.
template <class T>
T*& FirstField(MonoObject* self)
{
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(self) + GetFirstFieldOffset());
}

// A null managed string becomes an empty one, so a script that passes null for a name or path
// reaches the native call with "" and gets no exception from here.
std::string ToString(MonoString* text)
{
    return text != nullptr ? MonoStringToStdString(text) : std::string();
}

// A fresh wrapper per call, holding one reference on the state until its finalizer.
MonoObject* WrapState(AnimationState* state)
{
    // Two calls for the same state give two managed objects, so scripts can't rely on reference
    // equality between them. A null state becomes a managed null without an exception, which lets
    // callers pass a native result straight in; without a manager there is no class to wrap with,
    // and the result is null too.
    MonoManager* manager = GetMonoManagerOrNull();
    if (state == nullptr || manager == nullptr)
        return nullptr;
    return CreateRefCountedMonoWrapper(state, manager->GetCommonClasses().animationState);
}

// Animation.

Animation* Anim(MonoObject* self)
{
    // The Animation functions test this result for null even though the lookup is the raising
    // kind, and then return null, 0 or false or skip the call, so nothing is dereferenced when no
    // native object is found.
    return WrapperToNativeOrThrow<Animation>(self);
}

MonoObject* Animation_get_clip(MonoObject* self)
{
    Animation* animation = Anim(self);
    return animation != nullptr ? GetMonoWrapper(animation->GetClip()) : nullptr;
}
void Animation_set_clip(MonoObject* self, MonoObject* clip)
{
    // The clip uses the optional lookup because having no clip is an allowed value here; AddClip
    // and RemoveClip use the raising lookup instead, since they can't work without one.
    if (Animation* animation = Anim(self))
        animation->SetClip(WrapperToNativeOptional<AnimationClip>(clip));
}
bool Animation_get_playAutomatically(MonoObject* self)
{
    Animation* animation = Anim(self);
    return animation != nullptr && animation->GetPlayAutomatically();
}
void Animation_set_playAutomatically(MonoObject* self, bool value)
{
    if (Animation* animation = Anim(self))
        animation->SetPlayAutomatically(value);
}
int Animation_get_wrapMode(MonoObject* self)
{
    Animation* animation = Anim(self);
    return animation != nullptr ? animation->GetWrapMode() : 0;
}
void Animation_set_wrapMode(MonoObject* self, int value)
{
    if (Animation* animation = Anim(self))
        animation->SetWrapMode(value);
}
bool Animation_get_animatePhysics(MonoObject* self)
{
    Animation* animation = Anim(self);
    return animation != nullptr && animation->GetAnimatePhysics();
}
void Animation_set_animatePhysics(MonoObject* self, bool value)
{
    if (Animation* animation = Anim(self))
        animation->SetAnimatePhysics(value);
}
bool Animation_get_isPlaying(MonoObject* self)
{
    Animation* animation = Anim(self);
    return animation != nullptr && animation->IsPlaying();
}
bool Animation_IsPlaying(MonoObject* self, MonoString* name)
{
    // Asks about one named animation, where Animation_get_isPlaying asks about the component as a
    // whole.
    Animation* animation = Anim(self);
    return animation != nullptr && animation->IsPlayingByName(ToString(name));
}
void Animation_Stop(MonoObject* self)
{
    if (Animation* animation = Anim(self))
        animation->Stop();
}
void Animation_Rewind(MonoObject* self)
{
    if (Animation* animation = Anim(self))
        animation->Rewind();
}
void Animation_Sample(MonoObject* self)
{
    if (Animation* animation = Anim(self))
        animation->Sample();
}
void Animation_StopByName(MonoObject* self, MonoString* name)
{
    if (Animation* animation = Anim(self))
        animation->StopByName(ToString(name));
}
void Animation_RewindByName(MonoObject* self, MonoString* name)
{
    if (Animation* animation = Anim(self))
        animation->RewindByName(ToString(name));
}
bool Animation_Play(MonoObject* self, MonoString* name, int mode)
{
    Animation* animation = Anim(self);
    return animation != nullptr && animation->Play(ToString(name), mode);
}
// Takes no name: the choice of what to play is left to the native component, while the mode is
// handed on as in Animation_Play.
bool Animation_PlayDefaultAnimation(MonoObject* self, int mode)
{
    Animation* animation = Anim(self);
    return animation != nullptr && animation->PlayDefault(mode);
}
void Animation_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int mode)
{
    if (Animation* animation = Anim(self))
        animation->CrossFade(ToString(name), fadeLength, mode);
}
void Animation_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    if (Animation* animation = Anim(self))
        animation->Blend(ToString(name), targetWeight, fadeLength);
}
// Hands the queued state back to the script through WrapState, so the script can adjust that one
// playback; the plain CrossFade returns nothing.
MonoObject* Animation_CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength, int queue,
                                      int mode)
{
    Animation* animation = Anim(self);
    return animation != nullptr
               ? WrapState(animation->QueueCrossFade(ToString(name), fadeLength, queue, mode))
               : nullptr;
}
MonoObject* Animation_PlayQueued(MonoObject* self, MonoString* name, int queue, int mode)
{
    Animation* animation = Anim(self);
    // Queued play is a queued cross fade of length 0, so both queue calls share one native path
    // and a change to QueueCrossFade affects both.
    return animation != nullptr ? WrapState(animation->QueueCrossFade(ToString(name), 0.0f, queue, mode))
                                : nullptr;
}
void Animation_AddClip(MonoObject* self, MonoObject* clip, MonoString* name, int first, int last, bool loop)
{
    Animation* animation = Anim(self);
    if (animation == nullptr)
        return;
    // The component is resolved first and the clip second, and each has its own early return, so a
    // failed lookup leaves the component untouched. AddClip takes the clip by reference and
    // therefore needs a real object.
    AnimationClip* native = WrapperToNativeOrThrow<AnimationClip>(clip);
    if (native == nullptr)
        return;
    animation->AddClip(*native, ToString(name), first, last, loop);
}
void Animation_RemoveClip(MonoObject* self, MonoObject* clip)
{
    Animation* animation = Anim(self);
    if (animation == nullptr)
        return;
    if (AnimationClip* native = WrapperToNativeOrThrow<AnimationClip>(clip))
        animation->RemoveClip(*native);
}
// Removal by name needs no clip object, only the component; the managed side binds it as a
// separate call from the removal by clip.
void Animation_RemoveClip2(MonoObject* self, MonoString* name)
{
    if (Animation* animation = Anim(self))
        animation->RemoveClipByName(ToString(name));
}
int Animation_GetClipCount(MonoObject* self)
{
    Animation* animation = Anim(self);
    return animation != nullptr ? animation->GetClipCount() : 0;
}
int Animation_GetStateCount(MonoObject* self)
{
    Animation* animation = Anim(self);
    return animation != nullptr ? animation->GetStateCount() : 0;
}
// Passes the lookup result through WrapState, so a null state reaches the script as null and not
// as an exception, in contrast to the access by index below.
MonoObject* Animation_GetState(MonoObject* self, MonoString* name)
{
    Animation* animation = Anim(self);
    return animation != nullptr ? WrapState(animation->GetState(ToString(name))) : nullptr;
}
MonoObject* Animation_GetStateAtIndex(MonoObject* self, int index)
{
    Animation* animation = Anim(self);
    if (animation == nullptr)
        return nullptr;
    // The index must lie in 0 to count - 1: with 3 states, 0, 1 and 2 pass while -1 and 3 raise.
    // The check has to come before GetStateAtIndex, and the return after the raise keeps a bad
    // index from ever reaching it.
    if (index < 0 || index >= animation->GetStateCount())
    {
        RaiseZelvoException("Animation State out of bounds!");
        return nullptr;
    }
    return WrapState(animation->GetStateAtIndex(index));
}
void Animation_SyncLayer(MonoObject* self, int layer)
{
    if (Animation* animation = Anim(self))
        animation->SyncLayer(layer);
}

// AnimationState: the wrapper's pointer is trusted, as the wrapper holds a reference on the state.

AnimationState& State(MonoObject* self)
{
    // Returns a reference without any null check, so the accessors below have no fallback values
    // as the Animation ones do. They may only be called on a wrapper whose first field is set;
    // WrapState is the place here that makes such wrappers.
    return *FirstField<AnimationState>(self);
}
bool AnimationState_get_enabled(MonoObject* self)
{
    return State(self).GetEnabled();
}
void AnimationState_set_enabled(MonoObject* self, bool value)
{
    State(self).SetEnabled(value);
}
float AnimationState_get_weight(MonoObject* self)
{
    return State(self).GetWeight();
}
void AnimationState_set_weight(MonoObject* self, float value)
{
    State(self).SetWeight(value);
}
int AnimationState_get_wrapMode(MonoObject* self)
{
    return State(self).GetWrapMode();
}
void AnimationState_set_wrapMode(MonoObject* self, int value)
{
    State(self).SetWrapMode(value);
}
float AnimationState_get_time(MonoObject* self)
{
    // The cast narrows the state's time to the float the managed property returns; the normalized
    // getter below divides before it narrows, so it loses less precision at large times.
    return static_cast<float>(State(self).GetTime());
}
void AnimationState_set_time(MonoObject* self, float value)
{
    State(self).SetTime(value);
}
float AnimationState_get_normalizedTime(MonoObject* self)
{
    // Time in units of the state's length, divided in double and then narrowed. It isn't wrapped
    // into 0 to 1 here: a time of 3 in a state of length 2 gives 1.5.
    return static_cast<float>(State(self).GetTime() / static_cast<double>(State(self).GetLength()));
}
void AnimationState_set_normalizedTime(MonoObject* self, float value)
{
    // The inverse of the getter: with a length of 2, a value of 0.25 sets the time to 0.5. Only
    // the time is stored, so a later change in length changes the normalized value read back.
    State(self).SetTime(value * State(self).GetLength());
}
float AnimationState_get_speed(MonoObject* self)
{
    return State(self).GetSpeed();
}
void AnimationState_set_speed(MonoObject* self, float value)
{
    State(self).SetSpeed(value);
}
float AnimationState_get_normalizedSpeed(MonoObject* self)
{
    // Speed as a share of the length covered per unit of time: speed 1 on a state of length 4
    // gives 0.25.
    return State(self).GetSpeed() / State(self).GetLength();
}
void AnimationState_set_normalizedSpeed(MonoObject* self, float value)
{
    // The conversion back to a plain speed is left to the state, unlike normalizedTime, whose
    // setter multiplies by the length here. A change to the formula in the getter must therefore
    // be matched in SetNormalizedSpeed.
    State(self).SetNormalizedSpeed(value);
}
float AnimationState_get_length(MonoObject* self)
{
    return State(self).GetLength();
}
int AnimationState_get_layer(MonoObject* self)
{
    return State(self).GetLayer();
}
void AnimationState_set_layer(MonoObject* self, int value)
{
    State(self).SetLayer(value);
}
int AnimationState_get_blendMode(MonoObject* self)
{
    return State(self).GetBlendMode();
}
void AnimationState_set_blendMode(MonoObject* self, int value)
{
    State(self).SetBlendMode(value);
}
MonoObject* AnimationState_get_clip(MonoObject* self)
{
    return GetMonoWrapper(State(self).GetClip());
}
MonoString* AnimationState_get_name(MonoObject* self)
{
    // Builds a new managed string at each read, so scripts that poll the name allocate every time.
    return CreateMonoStringFromStdString(State(self).GetName());
}
void AnimationState_set_name(MonoObject* self, MonoString* value)
{
    State(self).SetName(ToString(value));
}
void AnimationState_AddMixingTransform(MonoObject* self, MonoObject* transform, bool recursive)
{
    // The transform is looked up before the state is touched, so a missing transform leaves the
    // state's mixing as it was.
    Transform* native = WrapperToNativeOrThrow<Transform>(transform);
    if (native != nullptr)
        State(self).AddMixingTransform(*native, recursive);
}

// AnimationClip.

void AnimationClip_ctor(MonoObject* self)
{
    // Produce creates the object from its class ID, so the downcast holds only as long as the ID
    // and the cast name the same class.
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(ClassID(AnimationClip)));
    // Ties the new clip to the managed object under construction; the other clip functions find
    // their native clip through that wrapper, so this must happen before any of them is called on
    // it.
    BindMonoWrapper(self, clip);
}
float AnimationClip_get_length(MonoObject* self)
{
    AnimationClip* clip = WrapperToNativeOrThrow<AnimationClip>(self);
    // Reports the end of the clip's range, not its extent: a range from 0.5 to 2 gives 2, not 1.5.
    return clip != nullptr ? clip->GetRange().second : 0.0f;
}
float AnimationClip_get_frameRate(MonoObject* self)
{
    AnimationClip* clip = WrapperToNativeOrThrow<AnimationClip>(self);
    return clip != nullptr ? clip->GetSampleRate() : 0.0f;
}
void AnimationClip_EnsureQuaternionContinuity(MonoObject* self)
{
    if (AnimationClip* clip = WrapperToNativeOrThrow<AnimationClip>(self))
        clip->EnsureQuaternionContinuity();
}
void AnimationClip_ClearCurves(MonoObject* self)
{
    if (AnimationClip* clip = WrapperToNativeOrThrow<AnimationClip>(self))
        clip->ClearCurves();
}
void AnimationClip_SetCurve(MonoObject* self, MonoString* path, MonoReflectionType* type,
                            MonoString* property, MonoObject* curve)
{
    // A curve is addressed by path, class and property, so without a type there is nothing to bind
    // it to. The test comes first because the class lookup below needs the type object.
    if (type == nullptr)
    {
        RaiseNullReferenceExceptionWithMessage("");
        return;
    }
    const int classID = ManagedClassToClassID(GetMonoClassFromTypeObject(type));
    int scriptID = 0;
    // All script classes share the class ID of MonoBehaviour, so the ID alone can't tell them
    // apart. For those, the instance ID of the matching script asset is passed along; for other
    // classes scriptID stays 0.
    if (classID == ClassID(MonoBehaviour))
    {
        MonoManager* manager = GetMonoManagerOrNull();
        MonoScript* script =
            manager != nullptr ? manager->FindScriptForClass(GetMonoClassFromTypeObject(type)) : nullptr;
        // An unknown script class, or no manager to ask, logs an error and drops the curve; the
        // script call returns normally and the clip keeps what it had.
        if (script == nullptr)
        {
            ErrorString("The script class couldn't be found");
            return;
        }
        scriptID = script->GetInstanceID();
    }
    AnimationClip* clip = WrapperToNativeOrThrow<AnimationClip>(self);
    if (clip == nullptr)
        return;
    // A null managed curve is allowed and goes on as a null pointer. Otherwise the pointer is only
    // lent: the managed curve object still owns the native one and deletes it in
    // AnimationCurve_Cleanup.
    const AnimationCurve* native = curve != nullptr ? FirstField<AnimationCurve>(curve) : nullptr;
    clip->SetCurve(ToString(path), classID, scriptID, ToString(property), native);
}

// AnimationEvent: the record behind the first field, the ownership marker after it.

struct ManagedEventFields
{
    // Together with source this is laid over the managed object's memory from its first field on,
    // so the order and types of the two must match the managed class. Null after
    // AnimationEvent_Destroy.
    AnimationEvent* record;
    // 1 means the managed constructor made the record: the wrapper may change it and must delete
    // it. With other values the record is borrowed, can only be read and is left alone on destroy.
    int source;
};
ManagedEventFields& EventFields(MonoObject* self)
{
    return *reinterpret_cast<ManagedEventFields*>(reinterpret_cast<char*>(self) + GetFirstFieldOffset());
}
// Every getter goes through here. A null record raises and is still returned, so callers test the
// result and give back 0 or null instead of reading through it.
AnimationEvent* EventForRead(MonoObject* self)
{
    AnimationEvent* record = EventFields(self).record;
    if (record == nullptr)
        RaiseNullReferenceExceptionWithMessage("Animation Event is out of scope");
    return record;
}
AnimationEvent* EventForWrite(MonoObject* self)
{
    // Ownership is checked before the record, so a borrowed event gets the message about callbacks
    // even when its record is gone. A destroyed event keeps source at 1, passes this test, and is
    // then stopped by the null check in EventForRead.
    if (EventFields(self).source != 1)
    {
        RaiseZelvoException(
            "AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent "
            "data");
        return nullptr;
    }
    return EventForRead(self);
}
void AnimationEvent_ctor(MonoObject* self)
{
    // Both fields are set together: the record alone, without source at 1, would refuse all
    // setters and would never be deleted by Destroy.
    EventFields(self).record = new AnimationEvent();
    EventFields(self).source = 1;
}
void AnimationEvent_Destroy(MonoObject* self)
{
    // Only a record the managed constructor made belongs to the wrapper.
    if (EventFields(self).source == 1)
        delete EventFields(self).record;
    // Clearing the pointer makes a second Destroy harmless, as deleting null does nothing, and
    // turns later reads into the out of scope exception instead of an access to freed memory.
    EventFields(self).record = nullptr;
}
float AnimationEvent_get_time(MonoObject* self)
{
    AnimationEvent* event = EventForRead(self);
    return event != nullptr ? event->time : 0.0f;
}
void AnimationEvent_set_time(MonoObject* self, float value)
{
    // The setters use EventForWrite, so on a borrowed record the value is dropped after the
    // exception is raised and the native event stays as it was.
    if (AnimationEvent* event = EventForWrite(self))
        event->time = value;
}
MonoString* AnimationEvent_get_functionName(MonoObject* self)
{
    AnimationEvent* event = EventForRead(self);
    return event != nullptr ? CreateMonoStringFromStdString(event->functionName) : nullptr;
}
void AnimationEvent_set_functionName(MonoObject* self, MonoString* value)
{
    // A null managed string is stored as an empty name, so the getter then returns "" and not
    // null.
    if (AnimationEvent* event = EventForWrite(self))
        event->functionName = ToString(value);
}
MonoString* AnimationEvent_get_data(MonoObject* self)
{
    AnimationEvent* event = EventForRead(self);
    return event != nullptr ? CreateMonoStringFromStdString(event->data) : nullptr;
}
void AnimationEvent_set_data(MonoObject* self, MonoString* value)
{
    if (AnimationEvent* event = EventForWrite(self))
        event->data = ToString(value);
}
int AnimationEvent_get_messageOptions(MonoObject* self)
{
    AnimationEvent* event = EventForRead(self);
    return event != nullptr ? event->messageOptions : 0;
}
void AnimationEvent_set_messageOptions(MonoObject* self, int value)
{
    if (AnimationEvent* event = EventForWrite(self))
        event->messageOptions = value;
}
MonoObject* AnimationEvent_get_animationState(MonoObject* self)
{
    AnimationEvent* event = EventForRead(self);
    // An event without a sending state gives null. Otherwise the script gets a wrapper with its
    // own reference, which keeps the state alive even after the event's record is gone.
    return event != nullptr ? WrapState(event->stateSender) : nullptr;
}
void AnimationClip_AddEvent(MonoObject* self, MonoObject* event)
{
    AnimationClip* clip = WrapperToNativeOrThrow<AnimationClip>(self);
    if (clip == nullptr)
        return;
    // Uses the read access, so an event received in a callback can be added to a clip although the
    // script may not change it.
    AnimationEvent* record = event != nullptr ? EventForRead(event) : nullptr;
    // EventForRead has already raised for an event whose record is null; this covers a null event
    // object, so either case raises once and neither reaches AddEvent.
    if (event == nullptr)
        RaiseNullReferenceExceptionWithMessage("Animation Event is out of scope");
    if (record != nullptr)
        clip->AddEvent(*record);
}

// AnimationCurve: the managed object owns its native curve.

AnimationCurve*& Curve(MonoObject* self)
{
    // Returns the field itself by reference, so Init can store a new curve in it and Cleanup can
    // clear it; the other functions copy the pointer and only read it.
    return FirstField<AnimationCurve>(self);
}
void AnimationCurve_SetKeys(MonoObject* self, MonoArray* keys)
{
    AnimationCurve* curve = Curve(self);
    if (curve == nullptr)
        return;
    // A null array counts as zero keys and so empties the curve.
    const int count = keys != nullptr ? GetMonoArrayLength(keys) : 0;
    std::vector<Keyframe>& stored = curve->GetKeys();
    // Resizing first gives the copy its room and drops surplus old keys. The raw copy needs the
    // managed Keyframe to have the same size and layout as the native one, so a field added on one
    // side must be added on the other.
    stored.resize(count);
    if (count > 0)
        std::memcpy(stored.data(), mono_array_addr_with_size(keys, sizeof(Keyframe), 0),
                    count * sizeof(Keyframe));
    curve->InvalidateCache();
    // Scripts may pass keys in any order, but the curve keeps them by time: times 2, 0, 1 are
    // stored as 0, 1, 2. Keys with equal times have no guaranteed order among themselves, as
    // std::sort isn't stable.
    std::sort(stored.begin(), stored.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Has to follow the sort, so that nothing cached from the unsorted keys can survive into the
    // next evaluation.
    curve->InvalidateCache();
}
void AnimationCurve_Init(MonoObject* self, MonoArray* keys)
{
    AnimationCurve*& curve = Curve(self);
    // An existing curve is kept, so a repeated Init neither leaks it nor replaces it.
    if (curve == nullptr)
        curve = new AnimationCurve();
    // Null keys leave the curve as it is, whereas a direct AnimationCurve_SetKeys with null
    // empties it.
    if (keys != nullptr)
        AnimationCurve_SetKeys(self, keys);
}
// Runs on the finalizer thread; nothing else holds the curve once its managed object is unreachable.
void AnimationCurve_Cleanup(MonoObject* self)
{
    AnimationCurve*& curve = Curve(self);
    delete curve;
    curve = nullptr;
}
MonoArray* AnimationCurve_GetKeys(MonoObject* self)
{
    AnimationCurve* curve = Curve(self);
    MonoManager* manager = GetMonoManagerOrNull();
    if (curve == nullptr || manager == nullptr)
        return nullptr;
    // Copies the keys into a new managed array, so changes a script makes to its elements don't
    // reach the curve until the array is passed to SetKeys.
    return CreateMonoArrayFromBuffer(curve->GetKeys().data(), curve->GetKeyCount(),
                                     manager->GetCommonClasses().keyframe);
}
int AnimationCurve_get_length(MonoObject* self)
{
    AnimationCurve* curve = Curve(self);
    return curve != nullptr ? curve->GetKeyCount() : 0;
}
// Guards the functions that take a key index. With 3 keys, 0 to 2 pass; anything else raises, and
// so does a missing curve. Callers may use the curve only after true, and return a default key, 0
// or nothing after false.
bool ValidKeyIndex(AnimationCurve* curve, int index)
{
    if (curve != nullptr && index >= 0 && index < curve->GetKeyCount())
        return true;
    RaiseIndexOutOfRangeException("");
    return false;
}
Keyframe AnimationCurve_GetKey_Internal(MonoObject* self, int index)
{
    AnimationCurve* curve = Curve(self);
    return ValidKeyIndex(curve, index) ? curve->GetKey(index) : Keyframe();
}
int AnimationCurve_AddKey(MonoObject* self, float time, float value)
{
    AnimationCurve* curve = Curve(self);
    // Takes only time and value, so the smooth variant is used; AddKey_Internal below receives a
    // complete key and adds it as given. Without a native curve both return -1, which can't be
    // mistaken for a key index.
    return curve != nullptr ? curve->AddKeySmooth(time, value) : -1;
}
int AnimationCurve_AddKey_Internal(MonoObject* self, Keyframe* key)
{
    AnimationCurve* curve = Curve(self);
    return curve != nullptr ? curve->AddKey(*key) : -1;
}
int AnimationCurve_MoveKey(MonoObject* self, int index, Keyframe* key)
{
    AnimationCurve* curve = Curve(self);
    return ValidKeyIndex(curve, index) ? curve->MoveKey(index, *key) : 0;
}
void AnimationCurve_RemoveKey(MonoObject* self, int index)
{
    AnimationCurve* curve = Curve(self);
    // The end is one past the key, so index 2 passes 2 and 3. For the last key the end equals the
    // key count, which is why index + 1 isn't checked itself.
    if (ValidKeyIndex(curve, index))
        curve->RemoveKeys(index, index + 1);
}
void AnimationCurve_SmoothTangents(MonoObject* self, int index, float weight)
{
    AnimationCurve* curve = Curve(self);
    if (ValidKeyIndex(curve, index))
        curve->SmoothTangents(index, weight);
}
float AnimationCurve_Evaluate(MonoObject* self, float time)
{
    AnimationCurve* curve = Curve(self);
    return curve != nullptr ? curve->Evaluate(time) : 0.0f;
}
int AnimationCurve_get_preWrapMode(MonoObject* self)
{
    AnimationCurve* curve = Curve(self);
    // Without a native curve both wrap mode getters return 8 and raise nothing, unlike the key
    // functions, which raise for a missing curve.
    return curve != nullptr ? curve->GetPreWrapMode() : 8;
}
void AnimationCurve_set_preWrapMode(MonoObject* self, int value)
{
    if (AnimationCurve* curve = Curve(self))
        curve->SetPreWrapMode(value);
}
int AnimationCurve_get_postWrapMode(MonoObject* self)
{
    AnimationCurve* curve = Curve(self);
    return curve != nullptr ? curve->GetPostWrapMode() : 8;
}
void AnimationCurve_set_postWrapMode(MonoObject* self, int value)
{
    if (AnimationCurve* curve = Curve(self))
        curve->SetPostWrapMode(value);
}

// GameObject.

void GameObject_SampleAnimation(MonoObject* self, MonoObject* clip, float time)
{
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    if (gameObject == nullptr)
        return;
    AnimationClip* native = WrapperToNativeOrThrow<AnimationClip>(clip);
    // Samples with a fixed wrap mode of kWrapOnce, whatever mode the clip or an Animation
    // component has set. Both objects must resolve first, as they are passed by reference.
    if (native != nullptr)
        SampleAnimation(*gameObject, *native, time, AnimationState::kWrapOnce);
}
// Pairs managed method names with the functions above. The names don't always match the function's
// own: Internal_StopByName leads to Animation_StopByName. Renaming a managed method or changing
// its parameters has to be followed here and in the function's signature.
const InternalCallEntry kAnimationBindings[] = {
    ZELVO_ICALL("Animation::get_clip", Animation_get_clip),
    ZELVO_ICALL("Animation::set_clip", Animation_set_clip),
    ZELVO_ICALL("Animation::get_playAutomatically", Animation_get_playAutomatically),
    ZELVO_ICALL("Animation::set_playAutomatically", Animation_set_playAutomatically),
    ZELVO_ICALL("Animation::get_wrapMode", Animation_get_wrapMode),
    ZELVO_ICALL("Animation::set_wrapMode", Animation_set_wrapMode),
    ZELVO_ICALL("Animation::get_animatePhysics", Animation_get_animatePhysics),
    ZELVO_ICALL("Animation::set_animatePhysics", Animation_set_animatePhysics),
    ZELVO_ICALL("Animation::get_isPlaying", Animation_get_isPlaying),
    ZELVO_ICALL("Animation::INTERNAL_CALL_IsPlaying", Animation_IsPlaying),
    ZELVO_ICALL("Animation::INTERNAL_CALL_Stop", Animation_Stop),
    ZELVO_ICALL("Animation::INTERNAL_CALL_Rewind", Animation_Rewind),
    ZELVO_ICALL("Animation::INTERNAL_CALL_Sample", Animation_Sample),
    ZELVO_ICALL("Animation::INTERNAL_CALL_Internal_StopByName", Animation_StopByName),
    ZELVO_ICALL("Animation::INTERNAL_CALL_Internal_RewindByName", Animation_RewindByName),
    ZELVO_ICALL("Animation::INTERNAL_CALL_Play", Animation_Play),
    ZELVO_ICALL("Animation::INTERNAL_CALL_PlayDefaultAnimation", Animation_PlayDefaultAnimation),
    ZELVO_ICALL("Animation::INTERNAL_CALL_CrossFade", Animation_CrossFade),
    ZELVO_ICALL("Animation::INTERNAL_CALL_Blend", Animation_Blend),
    ZELVO_ICALL("Animation::INTERNAL_CALL_CrossFadeQueued", Animation_CrossFadeQueued),
    ZELVO_ICALL("Animation::INTERNAL_CALL_PlayQueued", Animation_PlayQueued),
    ZELVO_ICALL("Animation::INTERNAL_CALL_AddClip", Animation_AddClip),
    ZELVO_ICALL("Animation::INTERNAL_CALL_RemoveClip", Animation_RemoveClip),
    ZELVO_ICALL("Animation::INTERNAL_CALL_RemoveClip2", Animation_RemoveClip2),
    ZELVO_ICALL("Animation::INTERNAL_CALL_GetClipCount", Animation_GetClipCount),
    ZELVO_ICALL("Animation::INTERNAL_CALL_GetStateCount", Animation_GetStateCount),
    ZELVO_ICALL("Animation::INTERNAL_CALL_GetState", Animation_GetState),
    ZELVO_ICALL("Animation::INTERNAL_CALL_GetStateAtIndex", Animation_GetStateAtIndex),
    ZELVO_ICALL("Animation::INTERNAL_CALL_SyncLayer", Animation_SyncLayer),
    ZELVO_ICALL("AnimationState::get_enabled", AnimationState_get_enabled),
    ZELVO_ICALL("AnimationState::set_enabled", AnimationState_set_enabled),
    ZELVO_ICALL("AnimationState::get_weight", AnimationState_get_weight),
    ZELVO_ICALL("AnimationState::set_weight", AnimationState_set_weight),
    ZELVO_ICALL("AnimationState::get_wrapMode", AnimationState_get_wrapMode),
    ZELVO_ICALL("AnimationState::set_wrapMode", AnimationState_set_wrapMode),
    ZELVO_ICALL("AnimationState::get_time", AnimationState_get_time),
    ZELVO_ICALL("AnimationState::set_time", AnimationState_set_time),
    ZELVO_ICALL("AnimationState::get_normalizedTime", AnimationState_get_normalizedTime),
    ZELVO_ICALL("AnimationState::set_normalizedTime", AnimationState_set_normalizedTime),
    ZELVO_ICALL("AnimationState::get_speed", AnimationState_get_speed),
    ZELVO_ICALL("AnimationState::set_speed", AnimationState_set_speed),
    ZELVO_ICALL("AnimationState::get_normalizedSpeed", AnimationState_get_normalizedSpeed),
    ZELVO_ICALL("AnimationState::set_normalizedSpeed", AnimationState_set_normalizedSpeed),
    ZELVO_ICALL("AnimationState::get_length", AnimationState_get_length),
    ZELVO_ICALL("AnimationState::get_layer", AnimationState_get_layer),
    ZELVO_ICALL("AnimationState::set_layer", AnimationState_set_layer),
    ZELVO_ICALL("AnimationState::get_blendMode", AnimationState_get_blendMode),
    ZELVO_ICALL("AnimationState::set_blendMode", AnimationState_set_blendMode),
    ZELVO_ICALL("AnimationState::get_clip", AnimationState_get_clip),
    ZELVO_ICALL("AnimationState::get_name", AnimationState_get_name),
    ZELVO_ICALL("AnimationState::set_name", AnimationState_set_name),
    ZELVO_ICALL("AnimationState::INTERNAL_CALL_AddMixingTransform", AnimationState_AddMixingTransform),
    ZELVO_ICALL("AnimationClip::.ctor", AnimationClip_ctor),
    ZELVO_ICALL("AnimationClip::get_length", AnimationClip_get_length),
    ZELVO_ICALL("AnimationClip::get_frameRate", AnimationClip_get_frameRate),
    ZELVO_ICALL("AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity",
                AnimationClip_EnsureQuaternionContinuity),
    ZELVO_ICALL("AnimationClip::INTERNAL_CALL_ClearCurves", AnimationClip_ClearCurves),
    ZELVO_ICALL("AnimationClip::INTERNAL_CALL_SetCurve", AnimationClip_SetCurve),
    ZELVO_ICALL("AnimationClip::INTERNAL_CALL_AddEvent", AnimationClip_AddEvent),
    ZELVO_ICALL("AnimationEvent::.ctor", AnimationEvent_ctor),
    ZELVO_ICALL("AnimationEvent::INTERNAL_CALL_Destroy", AnimationEvent_Destroy),
    ZELVO_ICALL("AnimationEvent::get_time", AnimationEvent_get_time),
    ZELVO_ICALL("AnimationEvent::set_time", AnimationEvent_set_time),
    ZELVO_ICALL("AnimationEvent::get_functionName", AnimationEvent_get_functionName),
    ZELVO_ICALL("AnimationEvent::set_functionName", AnimationEvent_set_functionName),
    ZELVO_ICALL("AnimationEvent::get_data", AnimationEvent_get_data),
    ZELVO_ICALL("AnimationEvent::set_data", AnimationEvent_set_data),
    ZELVO_ICALL("AnimationEvent::get_messageOptions", AnimationEvent_get_messageOptions),
    ZELVO_ICALL("AnimationEvent::set_messageOptions", AnimationEvent_set_messageOptions),
    ZELVO_ICALL("AnimationEvent::get_animationState", AnimationEvent_get_animationState),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_Init", AnimationCurve_Init),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_Cleanup", AnimationCurve_Cleanup),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_SetKeys", AnimationCurve_SetKeys),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_GetKeys", AnimationCurve_GetKeys),
    ZELVO_ICALL("AnimationCurve::get_length", AnimationCurve_get_length),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_GetKey_Internal", AnimationCurve_GetKey_Internal),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_AddKey", AnimationCurve_AddKey),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_AddKey_Internal", AnimationCurve_AddKey_Internal),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_MoveKey", AnimationCurve_MoveKey),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_RemoveKey", AnimationCurve_RemoveKey),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_SmoothTangents", AnimationCurve_SmoothTangents),
    ZELVO_ICALL("AnimationCurve::INTERNAL_CALL_Evaluate", AnimationCurve_Evaluate),
    ZELVO_ICALL("AnimationCurve::get_preWrapMode", AnimationCurve_get_preWrapMode),
    ZELVO_ICALL("AnimationCurve::set_preWrapMode", AnimationCurve_set_preWrapMode),
    ZELVO_ICALL("AnimationCurve::get_postWrapMode", AnimationCurve_get_postWrapMode),
    ZELVO_ICALL("AnimationCurve::set_postWrapMode", AnimationCurve_set_postWrapMode),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_SampleAnimation", GameObject_SampleAnimation),
};
} // namespace

// The functions above have internal linkage, so this table, placed in the animation slot, is how
// they become reachable from outside.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotAnimation, kAnimationBindings);
