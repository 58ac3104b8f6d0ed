// Internal calls of the loading procedures: Application's unloading of unused assets.
//
// The scene loader forces a full managed collection after unloading; this file, which links the managed
// runtime anyway, installs that step for it.

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"

namespace
{
void Application_GarbageCollectUnusedAssets()
{
    UnloadUnusedAssets();
}

void CollectManagedGarbage()
{
    if (IsMonoRuntimeStarted())
        mono_gc_collect(mono_gc_max_generation());
}

const int gManagedCollectionInstalled =
    (GetSceneLoadingServices().collectManagedGarbage = &CollectManagedGarbage, 0);

const InternalCallEntry kApplicationLoadBindings[] = {
    {"ZelvoEngine.Application::INTERNAL_CALL_GarbageCollectUnusedAssets",
     reinterpret_cast<const void*>(&Application_GarbageCollectUnusedAssets), InternalCallKind::kNormal},
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kApplicationLoadBindings);
