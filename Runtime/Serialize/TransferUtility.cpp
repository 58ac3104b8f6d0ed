/*
 * Runs the transfer visitors over one whole object: a pass can describe its layout as a type tree,
 * write its fields to a byte vector or read them back. The copy chains writing and reading over
 * one temporary vector, both with flags 0, so the two passes agree on the stream's form.
 */
#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

void GenerateTypeTree(Object& object, TypeTree& tree, UInt32 flags)
{
    tree = TypeTree();
    const ClassInfo* info = Object::FindClassInfo(object.GetClassID());
    int size = info != nullptr ? info->size : 0;
    TypeTreeTransfer transfer(tree, flags, &object, size);
    object.TransferTypeTree(transfer);
}

void WriteObjectToMemory(Object& object, std::vector<UInt8>& bytes, UInt32 flags)
{
    bytes.clear();
    MemoryCacher cache(bytes, 0);
    BinaryWrite writer(flags);
    writer.GetCache().InitWrite(cache, 0);
    object.TransferBinaryWrite(writer);
    int end = writer.GetCache().End();
    // The end position the cache reports must equal the vector's length; a difference either way
    // is logged.
    if (end != static_cast<int>(bytes.size()))
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromMemory(Object& object, std::vector<UInt8>& bytes, UInt32 flags)
{
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    BinaryRead reader(flags);
    reader.GetCache().InitRead(cache, 0, static_cast<int>(bytes.size()));
    object.TransferBinaryRead(reader);
    int end = reader.GetCache().End();
    // Only a read that went past the bytes is an error; leftover bytes are accepted.
    if (static_cast<int>(bytes.size()) < end)
        ErrorString("Error while reading serialized data.");
}

void CopyObjectThroughSerialization(Object& source, Object& destination)
{
    // The destination's own transfer reads the stream, so the classes must match; on a mismatch
    // the destination stays untouched.
    if (source.GetClassID() != destination.GetClassID())
    {
        ZELVO_LOG(Format("Cannot copy an object of class %s into one of class %s.",
                         source.GetClassName().c_str(), destination.GetClassName().c_str()),
                  kLogError, destination.GetInstanceID());
        return;
    }
    std::vector<UInt8> bytes;
    WriteObjectToMemory(source, bytes, 0);
    ReadObjectFromMemory(destination, bytes, 0);
    // Links go before the object wakes, so waking sees only what the copy may keep.
    destination.ClearLinksAfterCopy();
    destination.AwakeAfterLoad(0);
    destination.SetDirty();
}
