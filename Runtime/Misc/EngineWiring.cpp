/*
 * Connects engine parts through function pointers: texture settings for the quality level, and
 * physics, particle, renderer and audio work for level loads and pauses. InstallEngineHooks does
 * the connecting; the small functions before it turn manager methods into the plain functions a
 * hook can hold. The audit reads those hook sets back, along with hooks that are filled elsewhere,
 * and turns each listed one into a name and a yes or no. It sees the hooks as they stand at the
 * moment of the call, so it belongs after the installers have run.
 */
#include "Runtime/Misc/EngineWiring.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The manager is looked up when the hook runs, not when it is installed, so the hooks may be set
// before the manager exists; without one the call does nothing.
void ApplyQualityTextureSettings()
{
    if (QualitySettings* quality = GetQualitySettings())
        quality->ApplyTextureSettings();
}

// A hook is a bare function pointer and cannot carry an object, so the physics manager is fetched
// at each call; a load without one skips this step.
void PhysicsAwakeAfterLoad()
{
    if (PhysicsManager* physics = GetPhysicsManagerPtr())
        physics->AwakeAfterLoad(0);
}

void SetAudioPause(bool pause)
{
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->SetPause(pause);
}
} // namespace

void InstallEngineHooks()
{
    InstallRendererBoundsSource();

    QualityTextureHooks quality;
    quality.setAnisotropicFilteringMode = &Texture::SetAnisotropicFilteringMode;
    quality.setMasterTextureLimit = &Texture::SetMasterTextureLimit;
    SetQualityTextureHooks(quality);

    // This is a reference to the live set: the four assignments take effect at once and leave its
    // other hooks as they were.
    SceneLoadingServices& loading = GetSceneLoadingServices();
    loading.applyTextureSettings = &ApplyQualityTextureSettings;
    loading.physicsAwakeAfterLoad = &PhysicsAwakeAfterLoad;
    loading.updateAllParticleSystems = &ParticleEmitter::UpdateAllParticleSystems;
    loading.updateAllRenderers = &UpdateAllRenderers;

    // This set can be read only as const, so it is copied, one field is changed and the whole is
    // put back. The copy keeps getLevelPath, loadScene and the other services installed earlier. A
    // later SetPlayerLevelServices with a fresh set would drop the audio hook again.
    PlayerLevelServices level = GetPlayerLevelServices();
    level.setAudioPause = &SetAudioPause;
    SetPlayerLevelServices(level);
}

// The list is kept by hand: a hook added to one of these structs is not audited until it gets a
// line here. The name given is the text that ends up in the log.
std::vector<HookState> GetEngineHookStates()
{
    std::vector<HookState> states;
    const auto add = [&states](const char* name, bool installed) { states.push_back({name, installed}); };
    add("GameObjectBoundsSource", GetGameObjectBoundsSource() != nullptr);
    const QualityTextureHooks& quality = GetQualityTextureHooks();
    add("QualityTextureHooks.setAnisotropicFilteringMode", quality.setAnisotropicFilteringMode != nullptr);
    add("QualityTextureHooks.setMasterTextureLimit", quality.setMasterTextureLimit != nullptr);
    // InstallEngineHooks does not set the keyboard hooks, so these two depend on another
    // installer.
    const KeyboardPlatformHooks& keyboard = GetKeyboardPlatformHooks();
    add("KeyboardPlatformHooks.show", keyboard.show != nullptr);
    add("KeyboardPlatformHooks.hide", keyboard.hide != nullptr);
    const SceneLoadingServices& loading = GetSceneLoadingServices();
    add("SceneLoadingServices.setCameraCopyNeeded", loading.setCameraCopyNeeded != nullptr);
    add("SceneLoadingServices.physicsAwakeAfterLoad", loading.physicsAwakeAfterLoad != nullptr);
    add("SceneLoadingServices.resetEmptyPhysicsScene", loading.resetEmptyPhysicsScene != nullptr);
    add("SceneLoadingServices.applyTextureSettings", loading.applyTextureSettings != nullptr);
    add("SceneLoadingServices.clearTextMeshCache", loading.clearTextMeshCache != nullptr);
    add("SceneLoadingServices.releaseAllRenderTextures", loading.releaseAllRenderTextures != nullptr);
    add("SceneLoadingServices.collectManagedGarbage", loading.collectManagedGarbage != nullptr);
    add("SceneLoadingServices.updateAllParticleSystems", loading.updateAllParticleSystems != nullptr);
    add("SceneLoadingServices.updateAllRenderers", loading.updateAllRenderers != nullptr);
    add("SceneLoadingServices.flushCuller", loading.flushCuller != nullptr);
    add("SceneLoadingServices.cleanupRenderBuffers", loading.cleanupRenderBuffers != nullptr);
    add("SceneLoadingServices.clearRenderTargets", loading.clearRenderTargets != nullptr);
    add("SceneLoadingServices.cleanupLightCachedObjects", loading.cleanupLightCachedObjects != nullptr);
    add("SceneLoadingServices.cleanupRendererSharedObjects", loading.cleanupRendererSharedObjects != nullptr);
    add("SceneLoadingServices.releaseMaterialCachedState", loading.releaseMaterialCachedState != nullptr);
    // Of these, InstallEngineHooks fills only setAudioPause; the rest must come from a
    // SetPlayerLevelServices call.
    const PlayerLevelServices& level = GetPlayerLevelServices();
    add("PlayerLevelServices.getLevelPath", level.getLevelPath != nullptr);
    add("PlayerLevelServices.getLevelName", level.getLevelName != nullptr);
    add("PlayerLevelServices.getLevelIndexByName", level.getLevelIndexByName != nullptr);
    add("PlayerLevelServices.getLevelCount", level.getLevelCount != nullptr);
    add("PlayerLevelServices.loadScene", level.loadScene != nullptr);
    add("PlayerLevelServices.loadLevelAdditive", level.loadLevelAdditive != nullptr);
    add("PlayerLevelServices.unloadLevel", level.unloadLevel != nullptr);
    add("PlayerLevelServices.collectOwnedObjects", level.collectOwnedObjects != nullptr);
    add("PlayerLevelServices.canOpenSerializedFile", level.canOpenSerializedFile != nullptr);
    add("PlayerLevelServices.canLoadLevelFile", level.canLoadLevelFile != nullptr);
    add("PlayerLevelServices.hideKeyboard", level.hideKeyboard != nullptr);
    add("PlayerLevelServices.setAudioPause", level.setAudioPause != nullptr);
    add("PlayerLevelServices.disconnectNetwork", level.disconnectNetwork != nullptr);
    add("PlayerLevelServices.showCursor", level.showCursor != nullptr);
    return states;
}

// Takes a new snapshot on each call. With setAudioPause as the only empty hook it logs "Hook
// PlayerLevelServices.setAudioPause has no installer" and returns 1; 0 means that every listed
// hook is set.
int ReportUnwiredHooks()
{
    int unwired = 0;
    for (const HookState& state : GetEngineHookStates())
    {
        if (state.installed)
            continue;
        ErrorString("Hook " + state.name + " has no installer");
        ++unwired;
    }
    return unwired;
}
