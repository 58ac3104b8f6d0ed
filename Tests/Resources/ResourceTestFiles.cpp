/*
 * Builds the process-wide state the resource tests share and takes it down at exit. SetUpOnce
 * starts the scripting runtime, creates the persistent manager, writes the built-in file and
 * remaps its path, then registers the built-in table and scripts. Static objects and exit handlers
 * are undone in reverse order of set-up, so the order of the steps matters.
 */
#include "Tests/Resources/ResourceTestFiles.h"

#include "Managed/Tests/Support/ScriptingTestHost.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace ResourceTest
{
// The process ID keeps concurrent runs apart. Asking twice for one name in a process deletes what
// the first call's folder held.
std::string MakeTemporaryFolder(const char* name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelvo-resources-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

void SetUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The runtime first, so that the objects left at exit are destroyed before it stops.
    ScriptingTest::StartOnce();
    static PathNamePersistentManager manager(0, 2);
    // Registered after the manager is constructed, so it runs before the manager's destructor and
    // the objects go first.
    std::atexit(
        []
        {
            std::vector<int> instanceIDs;
            Object::FindAllDerivedObjects(CLASS_Object, &instanceIDs);
            for (int instanceID : instanceIDs)
                DeleteObject(Object::LookupInstanceID(instanceID));
        });

    static const std::string folder = MakeTemporaryFolder("builtin");
    std::atexit([] { std::filesystem::remove_all(folder); });
    const std::string file = folder + "/zelvo default resources";
    {
        SerializedFileWriter writer;
        std::vector<Object*> written;
        for (int localID : kStoredLocalIDs)
        {
            TextAsset* asset = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
            asset->SetName("stored " + std::to_string(localID));
            writer.AddObject(*asset, localID);
            written.push_back(asset);
        }
        writer.WriteToFile(file);
        // Once these are deleted, a stored asset has to be loaded from the file.
        for (Object* object : written)
            DeleteObject(object);
    }
    manager.SetPathRemap(kResourcePath, file);

    RegisterBuiltinResources(GetBuiltinResourceTable());
    RegisterBuiltinScripts(GetBuiltinResourceTable());
}
} // namespace ResourceTest
