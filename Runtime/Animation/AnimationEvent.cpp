#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstdint>

namespace
{
void SetManagedEventRecord(MonoObject* managed, AnimationEvent* record)
{
    *reinterpret_cast<AnimationEvent**>(reinterpret_cast<char*>(managed) + GetFirstFieldOffset()) = record;
}
} // namespace

bool FireAnimationEvent(AnimationEvent& event, AnimationState& state, Animation& animation)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* eventClass = manager != nullptr ? manager->GetCommonClasses().animationEvent : nullptr;
    Zelvo::GameObject* gameObject = animation.GetGameObjectPtr();
    if (eventClass == nullptr || gameObject == nullptr)
        return true;

    // Made without its constructor, so the marker stays 0 and the script cannot change the record.
    MonoObject* managed = mono_object_new(mono_domain_get(), eventClass);
    if (managed == nullptr)
        return true;
    SetManagedEventRecord(managed, &event);
    event.stateSender = &state;

    // The receiver may add events to the clip (moving the records) or destroy it: the record is only
    // written again when it is known to be where it was.
    AnimationClip* clip = state.GetClip();
    const int clipID = clip != nullptr ? clip->GetInstanceID() : 0;
    const unsigned version = clip != nullptr ? clip->GetEventsVersion() : 0;
    const std::string functionName = event.functionName;
    SendMessageToScripts(*gameObject, functionName.c_str(), managed);

    SetManagedEventRecord(managed, nullptr);
    AnimationClip* after = clipID != 0 ? dynamic_cast<AnimationClip*>(Object::IDToPointer(clipID)) : nullptr;
    if (after != nullptr)
    {
        if (after->GetEventsVersion() == version)
            event.stateSender = nullptr;
        else
            for (AnimationEvent& stored : after->GetEvents())
                if (stored.stateSender == &state)
                    stored.stateSender = nullptr;
    }
    return true;
}
