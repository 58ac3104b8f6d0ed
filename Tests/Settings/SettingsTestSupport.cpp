/*
 * Flattens a type tree into strings that a test can compare, and copies one object's stored state
 * into another by way of bytes.
 */
#include "Tests/Settings/SettingsTestSupport.h"

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"

std::vector<std::string> FieldList(const TypeTree& root)
{
    std::vector<std::string> fields;
    for (const TypeTree& child : root.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type);
    return fields;
}

void SafeCopyObject(Object& source, Object& target)
{
    // Registered before the read, so that conversions between differing field types are there when
    // the reader needs them.
    RegisterSafeReadConversions();
    TypeTree tree;
    GenerateTypeTree(source, tree);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(source, bytes);
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    // The tree describes source, not target.
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    target.TransferSafeBinaryRead(reader);
    reader.End();
}
