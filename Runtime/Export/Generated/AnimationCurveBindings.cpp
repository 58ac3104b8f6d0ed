// Internal calls of the managed AnimationCurve: the native curve behind its first field.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
AnimationCurve*& NativeCurveOf(MonoObject* self)
{
    return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(self) + GetFirstFieldOffset());
}

void AnimationCurve_Init(MonoObject* self)
{
    AnimationCurve*& curve = NativeCurveOf(self);
    if (curve == nullptr)
        curve = new AnimationCurve();
}

// Runs on the finalizer thread; nothing else holds the curve once its managed object is unreachable.
void AnimationCurve_Cleanup(MonoObject* self)
{
    AnimationCurve*& curve = NativeCurveOf(self);
    delete curve;
    curve = nullptr;
}

const InternalCallEntry kAnimationCurveBindings[] = {
    {"ZelvoEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&AnimationCurve_Init),
     InternalCallKind::kNormal},
    {"ZelvoEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&AnimationCurve_Cleanup),
     InternalCallKind::kNormal},
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotAnimation, kAnimationCurveBindings);
