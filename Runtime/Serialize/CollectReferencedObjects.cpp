/*
 * Runs reference walks by handing a functor to the code that visits references. Collecting starts
 * the functor on the object's own ID, while remapping passes it to the object's transfer.
 * ProduceClones fills the map that RemapObjectReferences takes, so cloning needs that order.
 */
#include "Runtime/Serialize/CollectReferencedObjects.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

void CollectReferencedObjects(Object& object, std::set<SInt32>& ids)
{
    IDCollectorFunctor collector(ids);
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaOwningReference);
}

void RemapObjectReferences(Object& object, const InstanceIDMap& map, UInt32 options)
{
    RemapFunctor functor(map, options);
    PPtrRemapTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&functor);
    object.TransferRemapPPtr(transfer);
}

void ProduceClones(Object& object, InstanceIDMap& map)
{
    std::set<SInt32> ids;
    CollectReferencedObjects(object, ids);
    for (SInt32 id : ids)
    {
        // An entry already in the map wins: a caller can preset a replacement, and a second call
        // produces no second clone.
        if (map.count(id) != 0)
            continue;
        Object* source = Object::IDToPointer(id);
        if (source == nullptr)
            continue;
        Object* clone = Object::Produce(source->GetClassID(), 0, 0);
        if (clone == nullptr)
        {
            ErrorStringObject(
                Format("Could not produce a copy of an object of class %s.", source->GetClassName().c_str()),
                source);
            continue;
        }
        map[id] = clone->GetInstanceID();
    }
}
