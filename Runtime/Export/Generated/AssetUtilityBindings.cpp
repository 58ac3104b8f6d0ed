// Internal calls of ZelvoEngine.AssetUtility: engine objects made by class name and the objects of a data
// file by position. Writing assets belongs to the authoring tool; the player only says so.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <set>

namespace
{
// Gives scripts native objects in two ways: a fresh one produced from a class name, or one picked
// out of a data file by position. Both end in GetMonoWrapper and answer null on the failures
// tested here instead of raising. The writing calls ignore their arguments and only log an error
// under this label, so the calling script goes on.
const char* const kSourceFile = "Runtime/Export/Generated/BaseClass";

MonoObject* AssetUtility_CreateEngineObject(MonoString* className)
{
    const int classID = Object::StdStringToClassID(MonoStringToStdString(className));
    // -1 marks a name that matches no class; the test keeps it out of Produce.
    if (classID == -1)
        return nullptr;
    Object* object = Object::Produce(classID);
    if (object == nullptr)
        return nullptr;
    // Reset runs before the object is wrapped, so the script receives it in its reset state.
    object->Reset();
    return GetMonoWrapper(object);
}

// The index counts through the instance IDs in ascending order, because std::set sorts them. With
// IDs 12, 40 and 57, index 1 loads 40 and index 3 gives null.
MonoObject* AssetUtility_LoadWithPathAndFileID(MonoString* path, int index)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr || index < 0)
        return nullptr;
    std::set<int> instanceIDs;
    manager->GetInstanceIDsAtPath(MonoStringToStdString(path), instanceIDs);
    // Must come before std::advance, since stepping past end() is undefined. Negative values are
    // already gone here.
    if (index >= static_cast<int>(instanceIDs.size()))
        return nullptr;
    std::set<int>::const_iterator it = instanceIDs.begin();
    std::advance(it, index);
    return GetMonoWrapper(LoadObjectByInstanceID(*it));
}

// Without a manager the count is 0, so a script's loop over the positions ends at once.
int AssetUtility_GetObjectCountAtPath(MonoString* path)
{
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr ? manager->CountObjectsAtPath(MonoStringToStdString(path)) : 0;
}

void AssetUtility_CreateAsset(MonoObject*, MonoString*)
{
    LogMessageWithLocation("SaveAsset is not supported in the player!", 0, kSourceFile, __LINE__, kLogError,
                           0, 0);
}

void AssetUtility_SaveAsset(MonoObject*)
{
    LogMessageWithLocation("SaveAsset is not supported in the player!", 0, kSourceFile, __LINE__, kLogError,
                           0, 0);
}

void AssetUtility_AddAssetToSameFile(MonoObject*, MonoObject*)
{
    LogMessageWithLocation("AddAssetToSameFile is not supported in the player!", 0, kSourceFile, __LINE__,
                           kLogError, 0, 0);
}

const InternalCallEntry kAssetUtilityBindings[] = {
    ZELVO_ICALL("AssetUtility::INTERNAL_CALL_CreateEngineObject", AssetUtility_CreateEngineObject),
    ZELVO_ICALL("AssetUtility::INTERNAL_CALL_LoadWithPathAndFileID", AssetUtility_LoadWithPathAndFileID),
    ZELVO_ICALL("AssetUtility::INTERNAL_CALL_GetObjectCountAtPath", AssetUtility_GetObjectCountAtPath),
    ZELVO_ICALL("AssetUtility::INTERNAL_CALL_CreateAsset", AssetUtility_CreateAsset),
    ZELVO_ICALL("AssetUtility::INTERNAL_CALL_SaveAsset", AssetUtility_SaveAsset),
    ZELVO_ICALL("AssetUtility::INTERNAL_CALL_AddAssetToSameFile", AssetUtility_AddAssetToSameFile),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kAssetUtilityBindings);
