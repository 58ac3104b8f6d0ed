#pragma once
// A tree of field descriptions: how a class's fields lie in its serialized stream.
#include "Runtime/Serialize/SerializationTypes.h"

#include <list>
#include <string>
#include <vector>

class TypeTree
{
public:
    typedef std::list<TypeTree> TypeTreeList;

    TypeTree() = default;
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);
    ~TypeTree() = default;

    /// Appends a default child whose father is this node.
    TypeTree& AddChild();

    TypeTreeList m_Children;
    TypeTree* m_Father = nullptr;
    std::string m_Type;
    std::string m_Name;
    SInt32 m_ByteSize = -1;
    SInt32 m_Index = -1;
    SInt32 m_IsArray = 0;
    SInt32 m_Version = 1;
    UInt32 m_MetaFlag = 0;
    // Set only by generation, never stored.
    SInt32 m_ByteOffset = -1;
    void* m_DirectPtr = nullptr;

private:
    void RelinkChildren();
};

/// Reads one stored tree from [*cursor, end) in the form of the given file version; moves *cursor past it.
/// Fails (logging "Fatal error while reading file. Header is invalid!") on a tree nested deeper than 50,
/// a child count outside 0..5000, or a node that runs past end.
bool ReadTypeTree(TypeTree& node, const UInt8** cursor, const UInt8* end, int version, bool swap);

/// Appends the stored form of a tree for the given file version and byte order.
void WriteTypeTree(const TypeTree& node, std::vector<UInt8>& buffer, int version, bool swap);

/// Follows a path of field names joined by '.' from root; the root's own name is never compared. Gives
/// the first child with exactly each name, or null.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& root, const char* path);
TypeTree* FindTypeTreeNodeByPath(TypeTree& root, const char* path);
inline const TypeTree* FindTypeTreeChildByPath(const TypeTree& root, const char* path)
{
    return FindTypeTreeNodeByPath(root, path);
}

/// True when the two trees have the same stored fields (children, type, name, size, array flag, version,
/// meta flags); indices and in-memory fields are not compared.
bool IsStoredTypeTreeEqual(const TypeTree& a, const TypeTree& b);
/// An indented dump, for test failures and debugging.
std::string DumpTypeTree(const TypeTree& node);
