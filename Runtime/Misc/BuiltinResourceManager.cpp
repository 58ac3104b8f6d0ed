/*
 * Finds the engine's own assets in the resource file, by name or by local ID.
 * RegisterBuiltinResources copies the static rows into a BuiltinResourceTable, which has to happen
 * before GetBuiltinResource can find anything by name. That lookup turns a row's local ID into an
 * instance ID through the PersistentManager and has the object loaded. GetBuiltinFileObject takes
 * the same route from a known ID without the table. The built-in scripts are not loaded at all:
 * they are created in memory and then tied to a local ID in the same file.
 */
#include "Runtime/Misc/BuiltinResourceManager.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// One line of the static table. The class is kept as text and turned into a class ID only when the
// row is registered.
struct BuiltinResourceRow
{
    // The object's ID within the resource file; it has to match the file's contents, since the
    // lookup goes by this number and not by the name.
    int localID;
    const char* fileName;
    const char* className;
};

// Rows of one name are tried in this order: "Arial Rounded Bold.ttf" asked as Object is the material.
const BuiltinResourceRow kBuiltinResourceRows[] = {
    {6, "Normal-VertexLit.shader", "Shader"},
    {1, "Normal-DiffuseFast.shader", "Shader"},
    {7, "Normal-Diffuse.shader", "Shader"},
    {2, "Normal-Bumped.shader", "Shader"},
    {3, "Normal-Glossy.shader", "Shader"},
    {4, "Normal-BumpSpec.shader", "Shader"},
    {5, "Normal-DiffuseDetail.shader", "Shader"},
    {14, "Illumin-VertexLit.shader", "Shader"},
    {10, "Illumin-Diffuse.shader", "Shader"},
    {11, "Illumin-Bumped.shader", "Shader"},
    {12, "Illumin-Glossy.shader", "Shader"},
    {13, "Illumin-BumpSpec.shader", "Shader"},
    {24, "Reflect-VertexLit.shader", "Shader"},
    {25, "Reflect-BumpNolight.shader", "Shader"},
    {20, "Reflect-Diffuse.shader", "Shader"},
    {21, "Reflect-Bumped.shader", "Shader"},
    {26, "Reflect-BumpVertexLit.shader", "Shader"},
    {22, "Reflect-Glossy.shader", "Shader"},
    {23, "Reflect-BumpSpec.shader", "Shader"},
    {34, "Alpha-VertexLit.shader", "Shader"},
    {30, "Alpha-Diffuse.shader", "Shader"},
    {31, "Alpha-Bumped.shader", "Shader"},
    {32, "Alpha-Glossy.shader", "Shader"},
    {33, "Alpha-BumpSpec.shader", "Shader"},
    {50, "AlphaTest-VertexLit.shader", "Shader"},
    {51, "AlphaTest-Diffuse.shader", "Shader"},
    {52, "AlphaTest-Bumped.shader", "Shader"},
    {53, "AlphaTest-Glossy.shader", "Shader"},
    {54, "AlphaTest-BumpSpec.shader", "Shader"},
    {40, "Lightmap-VertexLit.shader", "Shader"},
    {41, "Lightmap-Diffuse.shader", "Shader"},
    {42, "Lightmap-Bumped.shader", "Shader"},
    {43, "Lightmap-Glossy.shader", "Shader"},
    {44, "Lightmap-BumpSpec.shader", "Shader"},
    {8, "Normal-Parallax.shader", "Shader"},
    {9, "Normal-ParallaxSpec.shader", "Shader"},
    {15, "Illumin-Parallax.shader", "Shader"},
    {16, "Illumin-ParallaxSpec.shader", "Shader"},
    {27, "Reflect-Parallax.shader", "Shader"},
    {28, "Reflect-ParallaxSpec.shader", "Shader"},
    {35, "Alpha-Parallax.shader", "Shader"},
    {36, "Alpha-ParallaxSpec.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {100, "Decal.shader", "Shader"},
    {101, "Flare.shader", "Shader"},
    {103, "skybox cubed.shader", "Shader"},
    {104, "skybox.shader", "Shader"},
    {200, "Particle Add.shader", "Shader"},
    {201, "Particle AddMultiply.shader", "Shader"},
    {202, "Particle AddSmooth.shader", "Shader"},
    {203, "Particle Alpha Blend.shader", "Shader"},
    {205, "Particle Multiply.shader", "Shader"},
    {206, "Particle MultiplyDouble.shader", "Shader"},
    {207, "Particle Premultiply Blend.shader", "Shader"},
    {208, "Particle VertexLit Blended.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {10100, "Arial Rounded Bold.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial Rounded Bold.ttf", "Font"},
    {10103, "Arial Rounded Bold.ttf", "Texture2D"},
    {10202, "Cube.mb", "Mesh"},
    {10206, "New-Cylinder.mb", "Mesh"},
    {10207, "New-Sphere.mb", "Mesh"},
    {10208, "New-Capsule.mb", "Mesh"},
    {10209, "New-Plane.mb", "Mesh"},
    {10200, "Sphere.mb", "Mesh"},
    {10203, "Cylinder.mb", "Mesh"},
    {10204, "Plane.mb", "Mesh"},
    {10205, "Capsule.mb", "Mesh"},
    {10300, "Default-Particle.psd", "Texture2D"},
    {10301, "Default-Particle.mat", "Material"},
    {10302, "Default-Diffuse.mat", "Material"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10500, "TerrainShaders/Details/VertexLit.shader", "Shader"},
    {10501, "TerrainShaders/Details/WavingGrass.shader", "Shader"},
    {10502, "TerrainShaders/Details/WavingGrassBillboard.shader", "Shader"},
    {10503, "TerrainShaders/Splats/AddPassLightmap.shader", "Shader"},
    {10504, "TerrainShaders/Splats/AddPassVertexLit.shader", "Shader"},
    {10505, "TerrainShaders/Splats/FirstPassLightmap.shader", "Shader"},
    {10506, "TerrainShaders/Splats/FirstPassVertexLit.shader", "Shader"},
    {10507, "TerrainShaders/Trees/BillboardTree.shader", "Shader"},
    {10508, "TerrainShaders/Trees/SH-Tree Bark rendertex.shader", "Shader"},
    {10509, "TerrainShaders/Trees/SH-Tree Bark.shader", "Shader"},
    {10510, "TerrainShaders/Trees/SH-Tree Leaves rendertex.shader", "Shader"},
    {10511, "TerrainShaders/Trees/SH-Tree Leaves.shader", "Shader"},
    {10512, "TerrainShaders/Vegetation-TwoPassUnlit.shader", "Shader"},
    {10515, "TerrainShaders/Splats/BaseMapLightmap.shader", "Shader"},
    {10516, "TerrainShaders/Splats/BaseMapVertexLit.shader", "Shader"},
    {10517, "TerrainShaders/Splats/AddPassRealtime.shader", "Shader"},
    {10518, "TerrainShaders/Splats/FirstPassRealtime.shader", "Shader"},
    {10519, "TerrainShaders/Splats/BaseMapRealtime.shader", "Shader"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
};

// Hide flag that keeps an object out of non-exhaustive object searches.
constexpr int kBuiltinScriptHideFlags = 4;

// Builds a script object for a class and gives it a fixed identity in the resource file, so that
// references to that file and local ID can resolve to it.
void CreateBuiltinScript(int localID, const char* className, const char* assemblyIdentifier,
                         bool isEditorScript)
{
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(CLASS_MonoScript));
    if (script == nullptr)
    {
        // Reported and skipped, so the remaining scripts are still created.
        ErrorString(Format("The built-in script %s could not be created", className));
        return;
    }
    // Reset comes before Init and the setters, so that the values they give are the ones that
    // stay.
    script->Reset();
    script->Init(std::string(), className, assemblyIdentifier, isEditorScript);
    script->SetName(className);
    script->SetPathName(className);
    script->SetDirty();
    // This ties the new object to its local ID, so the PersistentManager has to exist before the
    // scripts are registered. Without one the script still exists, but it belongs to no file.
    if (PersistentManager* manager = GetPersistentManager())
        manager->MakeObjectPersistent(script->GetInstanceID(), localID, kResourcePath);
    else
        ErrorString(Format("The built-in script %s has no file to belong to", className));
    // Set on both paths, with or without a manager.
    script->SetHideFlags(kBuiltinScriptHideFlags);
}
} // namespace

// Adds one name to the table. A name may occur several times with different classes, while a local
// ID is expected once.
void BuiltinResourceTable::RegisterResource(int localID, const char* fileName, const char* className)
{
    // insert reports through second whether the ID was new. A repeated ID is logged but its row is
    // added all the same, so both names then lead to the same object.
    if (!m_RegisteredLocalIDs.insert(localID).second)
        ErrorString(Format("File ID %d is registered twice (%s)", localID, fileName));
    m_Resources.insert(
        Resources::value_type(fileName, BuiltinResourceEntry{Object::StringToClassID(className), localID}));
}

// The one shared table, built on the first call and returned by reference, so that what one caller
// registers is seen by the others. It starts without the built-in rows.
BuiltinResourceTable& GetBuiltinResourceTable()
{
    static BuiltinResourceTable table;
    return table;
}

// Meant to run once per table: a second run would log an error for each row and add each name
// again.
void RegisterBuiltinResources(BuiltinResourceTable& table)
{
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        table.RegisterResource(row.localID, row.fileName, row.className);
}

// Returns the first object of the given name whose class is classID or derives from it, or null.
// Asking for "Arial Rounded Bold.ttf" as Font passes over the material row 10100 and settles on
// 10102; asking for Texture2D goes on to 10103.
Object* GetBuiltinResource(BuiltinResourceTable& table, int classID, const std::string& name, int hideFlags)
{
    PersistentManager* manager = GetPersistentManager();
    const auto range = table.GetResources().equal_range(name);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        // Tested on the registered class first, so that rows of another class are neither loaded
        // nor reported.
        if (!Object::IsDerivedFromClassID(entry->second.classID, classID))
            continue;
        // Stays null when there is no manager, which then ends in the same error as a failed load.
        Object* object = nullptr;
        if (manager != nullptr)
        {
            // The conversion from PPtr to a pointer is what loads the object if it is not in
            // memory yet.
            PPtr<Object> reference;
            reference.SetInstanceID(
                manager->GetInstanceIDFromPathAndLocalID(kResourcePath, entry->second.localID));
            object = reference;
        }
        // The registered class is only what the table says, so the object that actually came from
        // the file is tested as well. A null object has to fail here, because the next line uses
        // it.
        if (Object::DerivesFromClass(object, classID))
        {
            // Applied on each successful lookup, also to an object that an earlier call has
            // already returned.
            object->SetHideFlags(hideFlags);
            return object;
        }
        // The search goes on after a failed load, so a later row of the same name can still supply
        // the object.
        ErrorString("The resource " + name + " could not be loaded from the resource file!");
    }
    // An unknown name, or one with no row of a fitting class, ends here without a message; only a
    // row that fits but fails to load is logged.
    return nullptr;
}

// Fetches an object of the resource file by its local ID. Every failure gives null without a
// message, so the caller has to test the result.
Object* GetBuiltinFileObject(int classID, int localID, int hideFlags)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return nullptr;
    const int instanceID = manager->GetInstanceIDFromPathAndLocalID(kResourcePath, localID);
    // An object already in memory is used as it is; loading is tried only when this finds nothing.
    Object* object = Object::LookupInstanceID(instanceID);
    // Availability is asked first, so an ID that the manager cannot supply leads to null and not
    // to a load attempt.
    if (object == nullptr && manager->IsObjectAvailable(instanceID))
        object = manager->LoadObject(instanceID);
    // Covers both an object that was not found and one of the wrong class, so the hide flags are
    // never set on either.
    if (!Object::DerivesFromClass(object, classID))
        return nullptr;
    object->SetHideFlags(hideFlags);
    return object;
}

// Hands the scripts to the PersistentManager and adds no rows to the table, so registering them
// does not make them visible to GetBuiltinResource.
void RegisterBuiltinScripts(BuiltinResourceTable&)
{
    // Both IDs lie above 11026, the highest one in the resource rows, and so do not clash with a
    // resource in the same file.
    CreateBuiltinScript(12000, "Terrain", "Zelvo Engine Special", false);
    CreateBuiltinScript(12001, "GUISkin", "Zelvo Engine Special", false);
}
