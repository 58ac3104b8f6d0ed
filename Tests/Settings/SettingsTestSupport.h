#pragma once
// Helpers for the settings managers: fresh objects, and reading one object's stored form into another
// through the type-tree-driven reader.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TypeTree.h"

#include <string>
#include <vector>

/// Names of the root's fields in order, each with its type ("levels:vector").
std::vector<std::string> FieldList(const TypeTree& root);

/// Generates source's tree, writes it, and reads the bytes back into target through SafeBinaryRead.
void SafeCopyObject(Object& source, Object& target);

template <class T>
T* ProduceSettings()
{
    Object::InitializeAllClasses();
    return static_cast<T*>(Object::Produce(T::kClassID));
}
