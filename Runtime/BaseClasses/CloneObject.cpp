/*
 * Copies objects in passes over one map from source ID to copy ID: first the copies are produced,
 * then each source is written to memory and read into its copy, then the references inside the
 * copies are redirected through the map, and last the copied game objects are marked inactive.
 * CloneObject and InstantiateObject do this for a single source, rename and place the copy while
 * it is still inactive, and then hand the same map to AwakeClonedObjects, so it has to stay alive
 * until the waking is done.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/CollectReferencedObjects.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// Needs a source that is not null. A source without an entry in the map gives null.
Object* CopyOf(const InstanceIDMap& map, Object* source)
{
    InstanceIDMap::const_iterator found = map.find(source->GetInstanceID());
    return found != map.end() ? Object::IDToPointer(found->second) : nullptr;
}

void AppendCloneSuffix(Object& clone)
{
    clone.SetName(clone.GetName() + "(Clone)");
}

Transform* RootTransformOf(Object& clone)
{
    Zelvo::GameObject* gameObject = nullptr;
    if (Object::DerivesFromClass(&clone, ClassID(Component)))
        gameObject = static_cast<Zelvo::Component&>(clone).GetGameObjectPtr();
    else if (Object::DerivesFromClass(&clone, ClassID(GameObject)))
        gameObject = static_cast<Zelvo::GameObject*>(&clone);
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<Transform*>(gameObject->FindComponentByClass(ClassID(Transform)));
}

// A null source comes back as null: CloneObjects skips it and leaves its slot as it is.
Object* CloneSingle(Object* source, InstanceIDMap& map)
{
    std::vector<Object*> objects(1, source);
    CloneObjects(objects, map);
    return objects[0];
}
} // namespace

void CloneObjects(std::vector<Object*>& objects, InstanceIDMap& map)
{
    for (Object* object : objects)
    {
        if (object != nullptr)
            ProduceClones(*object, map);
    }

    std::vector<UInt8> buffer;
    for (const auto& [sourceID, copyID] : map)
    {
        Object* source = Object::IDToPointer(sourceID);
        Object* copy = Object::IDToPointer(copyID);
        if (source == nullptr || copy == nullptr)
            continue;
        WriteObjectToMemory(*source, buffer, 0);
        ReadObjectFromMemory(*copy, buffer, 0);
    }

    // Has to follow the read, which fills the copies with the source's own references, and the
    // producing, which completes the map they are looked up in.
    for (const auto& entry : map)
    {
        if (Object* copy = Object::IDToPointer(entry.second))
            RemapObjectReferences(*copy, map, kRemapCloneOptions);
    }

    // The read also brought over the source's m_IsActive. Left at 1, it would make Activate return
    // at once in AwakeClonedObjects, and the components would miss their OnActivate.
    for (const auto& entry : map)
    {
        Object* copy = Object::IDToPointer(entry.second);
        if (Object::DerivesFromClass(copy, ClassID(GameObject)))
            static_cast<Zelvo::GameObject*>(copy)->MarkInactive();
    }

    for (Object*& object : objects)
    {
        if (object != nullptr)
            object = CopyOf(map, object);
    }
}

void AwakeClonedObjects(InstanceIDMap& map)
{
    for (const auto& entry : map)
    {
        Object* copy = Object::LookupInstanceID(entry.second);
        if (Object::DerivesFromClass(copy, ClassID(GameObject)))
            static_cast<Zelvo::GameObject*>(copy)->Activate();
    }
    // Each copy is looked up anew by ID, since activating or waking an earlier one may have
    // destroyed it.
    for (const auto& entry : map)
    {
        Object* copy = Object::IDToPointer(entry.second);
        if (copy == nullptr)
            continue;
        copy->SetHideFlags(0);
        copy->AwakeAfterLoad(0);
        copy->SetDirty();
    }
}

namespace
{
// Scripts woken on the copies may destroy them: the copy is looked up again afterwards.
Object* AwakeAndFindAgain(InstanceIDMap& map, Object* clone)
{
    // The ID is taken before waking, while the pointer is still good; 0 stands for no clone.
    const int cloneID = clone != nullptr ? clone->GetInstanceID() : 0;
    AwakeClonedObjects(map);
    return cloneID != 0 ? Object::LookupInstanceID(cloneID) : nullptr;
}
} // namespace

Object* CloneObject(Object* source)
{
    InstanceIDMap map;
    Object* clone = CloneSingle(source, map);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    return AwakeAndFindAgain(map, clone);
}

Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation)
{
    InstanceIDMap map;
    Object* clone = CloneSingle(source, map);
    if (clone != nullptr)
    {
        Transform* transform = RootTransformOf(*clone);
        AppendCloneSuffix(*clone);
        if (transform != nullptr)
        {
            // Placed before waking, so that callbacks run by the waking already find the final
            // position and rotation.
            transform->SetPosition(position);
            transform->SetRotationUnnormalized(rotation);
        }
    }
    return AwakeAndFindAgain(map, clone);
}
