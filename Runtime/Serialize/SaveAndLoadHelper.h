#pragma once
// Loading and unloading above the persistent manager: the global managers of "mainData" at start-up, scene
// files (their manager block first, then every object, which then becomes scene content), additive levels,
// the destruction of the current level, the unloading of assets nothing uses, and the destruction of every
// object at shutdown.
#include <set>
#include <string>
#include <vector>

class Object;

/// Loads or creates the 17 global managers of path into slots 0-16, then refills the whole table. Empty on
/// success, else the failure text.
std::string PlayerLoadGlobalManagers(const std::string& path);
/// A fresh manager of that class made at run time (reset and named after its class, not woken); null when
/// the class cannot be produced.
Object* CreateGameManager(int classID);
/// Refills all 26 slots from the live objects; reports missing or duplicate global managers.
std::string RefreshManagerTable();
/// The class bound to a slot, or -1 when that class is not registered or has no code yet.
int GetManagerSlotClassID(int slot);
/// Says, naming the file, why path cannot give the global manager of the slot (of class classID): the file's
/// header or table, or the manager's entry, followed by the outcome when one is given. Logs nothing when the
/// file shows no fault.
void ReportGlobalManagerFileFault(const std::string& path, int slot, int classID,
                                  const std::string& outcome = std::string());

/// Fills the manager table from the file's manager block and the surviving managers, then reads the whole
/// file. 0 on success, 1 when the file does not open.
int LoadSceneFileAndManagers(const std::string& path);
/// Whether the file at path opens and its object table can be trusted: every entry's bytes lie in the
/// file's object data. Each entry that fails is logged; a file that does not open logs nothing here. An
/// object of a class the player cannot make does not fail it: the load passes it by and names it.
bool CanLoadSceneFile(const std::string& path);
/// The full scene load of every non-additive level; instanceIDs receives the IDs of the file's objects.
void LoadScene(const std::string& path, std::set<int>& instanceIDs, bool unloadUnused);
/// Reads a level file's objects, without its managers, into the current scene; false when the file does not
/// open or its table fails CanLoadSceneFile. Objects of classes the player cannot make are named and passed
/// by.
bool LoadLevelAdditive(const std::string& path);
/// Destroys the current level's scene objects and level managers.
void DestroyLevelObjects();
/// Live scene objects: not persistent, not kept (hide flag 4), not managers.
void CollectSceneObjects(std::vector<int>& instanceIDs);
/// The level managers in the table.
void CollectLevelManagers(std::vector<int>& instanceIDs);

/// Frees the loaded assets (textures, materials, meshes, audio and animation clips) no root reaches.
void UnloadUnusedAssets();
/// The same over the given candidate classes (each with its subclasses).
void UnloadUnusedAssets(const std::vector<int>& candidateClassIDs);
/// Drops the caches that may hold freed assets, then runs what follows a level load.
void PurgeCachesAfterUnload();

/// The shutdown destruction; keepFlagged spares objects with hide flag 4.
void DestroyAllObjects(bool keepFlagged);
/// Destroys every object, frees the message registry, cleans up every class and the shader system.
void CleanupEngine();

/// What loading and shutdown need of later subsystems (rendering, physics, settings, text). Each one is
/// optional: its owner installs it, and a step without one is passed over.
struct SceneLoadingServices
{
    void (*setCameraCopyNeeded)(bool needed) = nullptr;
    /// The physics manager's wake-up with mode 0 after a level load.
    void (*physicsAwakeAfterLoad)() = nullptr;
    /// Rebuilds the physics scene when it has become empty.
    void (*resetEmptyPhysicsScene)() = nullptr;
    /// The current quality level's texture settings, applied again.
    void (*applyTextureSettings)() = nullptr;
    void (*flushCuller)() = nullptr;
    void (*clearTextMeshCache)() = nullptr;
    void (*releaseAllRenderTextures)() = nullptr;
    /// A full collection of the managed runtime.
    void (*collectManagedGarbage)() = nullptr;
    void (*updateAllParticleSystems)() = nullptr;
    void (*updateAllRenderers)() = nullptr;
    // Engine-wide render caches emptied at shutdown, in this order.
    void (*cleanupRenderBuffers)() = nullptr;
    void (*clearRenderTargets)() = nullptr;
    void (*cleanupLightCachedObjects)() = nullptr;
    void (*cleanupRendererSharedObjects)() = nullptr;
    /// Frees a material's cached rendering state (called for every material still alive at the end).
    void (*releaseMaterialCachedState)(Object& material) = nullptr;
};
SceneLoadingServices& GetSceneLoadingServices();
