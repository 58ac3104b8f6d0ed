#pragma once
// Whole-object helpers over the transfer visitors: an object's type tree, and its streamed form in memory.
#include "Runtime/Serialize/TypeTree.h"

#include <vector>

class Object;

/// The tree of a live object (root "Base" typed by its class name), with byte offsets inside the object.
void GenerateTypeTree(Object& object, TypeTree& tree, UInt32 flags = 0);

/// The object's streamed form (BinaryWrite) in bytes, which are emptied first.
void WriteObjectToMemory(Object& object, std::vector<UInt8>& bytes, UInt32 flags = 0);
/// Reads the object's fields from such bytes (BinaryRead).
void ReadObjectFromMemory(Object& object, std::vector<UInt8>& bytes, UInt32 flags = 0);

/// Copies every serialized field of source into destination (of the same class), then drops what a copy must
/// not share (ClearLinksAfterCopy) and wakes it (mode 0). References still name the source's targets.
void CopyObjectThroughSerialization(Object& source, Object& destination);
