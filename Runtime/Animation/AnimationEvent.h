#pragma once
// One call a clip asks for when playback passes a time: the script method's name and its data. The clip
// keeps its events sorted by time; FireAnimationEvent hands one to the scripts of the animated object.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <string>

class Animation;
class AnimationState;

struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    SInt32 messageOptions = 0;
    /// The state delivering the event, only while FireAnimationEvent runs.
    AnimationState* stateSender = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        CurveWrapValue options = static_cast<CurveWrapValue>(messageOptions); // stored as "int"
        transfer.Transfer(options, "messageOptions");
        messageOptions = static_cast<SInt32>(options);
    }
};

/// Calls the event's method on every script of the animation's game object; always true.
bool FireAnimationEvent(AnimationEvent& event, AnimationState& state, Animation& animation);
