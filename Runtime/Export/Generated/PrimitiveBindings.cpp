// Internal call of ZelvoEngine.GameObject that builds the primitive shapes.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/Primitives.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Hands the script's shape number unchanged to the engine's CreatePrimitive and returns the
// managed wrapper of the object it builds; no range check on the number happens here.
MonoObject* GameObject_CreatePrimitive(int type)
{
    return GetMonoWrapper(CreatePrimitive(type));
}

const InternalCallEntry kPrimitiveBindings[] = {
    ZELVO_ICALL("GameObject::INTERNAL_CALL_CreatePrimitive", GameObject_CreatePrimitive),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kPrimitiveBindings);
