#pragma once
// The objects of the built-in file, found by their source file name and the class the caller needs. The
// table is filled once during graphics start-up; objects are read from the file only when first asked for.

#include "Runtime/BaseClasses/BaseObject.h"

#include <map>
#include <set>
#include <string>

/// The path every lookup uses; the persistent manager's path remap redirects it to the data folder.
inline constexpr const char* kResourcePath = "Library/zelvo default resources";

/// Local IDs of the GUI shaders in the built-in file, which the table does not name: the clip shaders of GUI
/// images and GUI text (both "__GUI_SHADER_TEXTURECLIP"), "__GUI_TEXTURE_2D_SHADER" and
/// "__GUI_TEXTURE_RECT_SHADER".
inline constexpr int kGUITextureClipShaderLocalID = 10600;
inline constexpr int kGUITextClipShaderLocalID = 10601;
inline constexpr int kGUITexture2DShaderLocalID = 10602;
inline constexpr int kGUITextureRectShaderLocalID = 10603;

struct BuiltinResourceEntry
{
    int classID;
    int localID;
};

class BuiltinResourceTable
{
public:
    using Resources = std::multimap<std::string, BuiltinResourceEntry>;

    /// Adds a row after the rows of the same name; a local ID seen before is logged and still added.
    void RegisterResource(int localID, const char* fileName, const char* className);
    const Resources& GetResources() const { return m_Resources; }

private:
    Resources m_Resources;
    std::set<int> m_RegisteredLocalIDs;
};

/// The one table of the process.
BuiltinResourceTable& GetBuiltinResourceTable();

/// Registers every row of the built-in file, in the order the rows of one name are tried.
void RegisterBuiltinResources(BuiltinResourceTable& table);

/// The first object under name (exact, case-sensitive) whose class is classID or derives from it, loaded on
/// demand and given hideFlags. Null for an unknown name or a name without such an object; an entry whose
/// object fails to load is logged and the next one tried.
Object* GetBuiltinResource(BuiltinResourceTable& table, int classID, const std::string& name, int hideFlags);

template <class T>
T* GetBuiltinResource(const std::string& name, int hideFlags)
{
    return static_cast<T*>(GetBuiltinResource(GetBuiltinResourceTable(), T::kClassID, name, hideFlags));
}

/// The object the built-in file keeps at localID when it is of classID or a class derived from it, given
/// hideFlags; null without a log when the file (or the object) is not there. For the engine's own objects of
/// the file that the table does not name.
Object* GetBuiltinFileObject(int classID, int localID, int hideFlags);

/// Creates the two script objects of the built-in file ("Terrain" at 12000, "GUISkin" at 12001) in memory
/// and makes them the file's objects at those local IDs, so references into the file resolve to them.
void RegisterBuiltinScripts(BuiltinResourceTable& table);
