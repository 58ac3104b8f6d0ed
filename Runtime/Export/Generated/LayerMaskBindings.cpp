// Internal calls of ZelvoEngine.LayerMask: the names of the 32 layers.

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Translates between layer numbers and layer names by handing both directions to the engine's tag
// functions, converting only the strings; no range or null check is made here.
MonoString* LayerMask_LayerToName(int layer)
{
    return CreateMonoStringFromStdString(LayerToName(layer));
}

int LayerMask_NameToLayer(MonoString* name)
{
    return NameToLayer(MonoStringToStdString(name));
}

// These entries are spelled out without the ZELVO_ICALL macro, so each needs the full managed name
// with its namespace and an explicit call kind.
const InternalCallEntry kLayerMaskBindings[] = {
    {"ZelvoEngine.LayerMask::INTERNAL_CALL_LayerToName",
     reinterpret_cast<const void*>(&LayerMask_LayerToName), InternalCallKind::kNormal},
    {"ZelvoEngine.LayerMask::INTERNAL_CALL_NameToLayer",
     reinterpret_cast<const void*>(&LayerMask_NameToLayer), InternalCallKind::kNormal},
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kLayerMaskBindings);
