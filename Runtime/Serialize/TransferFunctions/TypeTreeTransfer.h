/*
 * Derives the stored layout of a value by running its Transfer code with both IsReading and
 * IsWriting false. Transfer opens a node, sets a primitive's size or recurses through
 * SerializeTraits, and closes the node again. A container is described by its count and one
 * default-made element, so an empty one gives the same tree as a full one.
 */
#pragma once
// Runs a class's transfer without touching its data and records each field as a TypeTree node.
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

class TypeTreeTransfer
{
public:
    /// Fills tree; byte offsets are recorded for fields inside [objectStart, objectStart + objectSize).
    TypeTreeTransfer(TypeTree& tree, UInt32 flags, const void* objectStart = nullptr, int objectSize = 0);

    UInt32 GetFlags() const { return m_Flags; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kTransferFileReferences) != 0; }
    bool ConvertEndianess() const { return false; }

    void BeginTransfer(const char* name, const char* typeName, const void* address, UInt32 metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, SInt32& size, UInt32 metaFlags);
    void EndArrayTransfer();

    void Align();
    void SetVersion(int version);
    bool IsCurrentVersion() const { return true; }
    bool IsVersion(int) const { return false; }

    template <class T>
    void Transfer(T& data, const char* name, UInt32 metaFlags = 0)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        // Only primitives set a size; a struct's is the sum of its children, without memory
        // padding. A UInt8 followed by an SInt32 gives 5, though sizeof is usually 8.
        if constexpr (SerializeTraits<T>::kIsBasicType)
            m_Current->m_ByteSize = sizeof(T);
        else
            SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    template <class Container>
    void TransferArray(Container&, UInt32 metaFlags = 0)
    {
        SInt32 size = 0;
        BeginArrayTransfer("Array", "Array", size, metaFlags);
        // The element described is a stand-in: its address means nothing after the call.
        typename SerializeContainerTraits<Container>::Element element{};
        ++m_DescribingStandIn;
        Transfer(element, "data");
        --m_DescribingStandIn;
        EndArrayTransfer();
    }

    void TransferTypelessData(UInt32& size, SInt32& position, const char* name = "", UInt32 metaFlags = 0);
    void ReadTypelessDataAt(SInt32, SInt32, UInt32, void*) {}
    void WriteTypelessDataAt(SInt32, SInt32, UInt32, const void*) {}

    void TransferPPtrInstanceID(SInt32&)
    {
        // The two 4-byte children match the pair the streamed writers store for a reference,
        // whatever the flags.
        SInt32 fileID = 0, pathID = 0;
        Transfer(fileID, "m_FileID", 1);
        Transfer(pathID, "m_PathID", 1);
    }

private:
    // Held by reference: the caller's tree must outlive this visitor.
    TypeTree& m_Tree;
    // Null before the root opens and after it closes; BeginTransfer takes null to mean the root.
    TypeTree* m_Current = nullptr;
    UInt32 m_Flags;
    const UInt8* m_ObjectStart;
    int m_ObjectSize;
    // Numbers nodes in the order they open, fathers before children: a root holding one string
    // gives Base 0, the string 1, Array 2, size 3, data 4.
    SInt32 m_NextIndex = 0;
    int m_DescribingStandIn = 0;
};

/// The tree of a plain serializable value (its root named "Base").
template <class T>
void GenerateTypeTreeOfValue(T& data, TypeTree& tree, UInt32 flags = 0)
{
    // Opening the root does not drop old children, so a reused tree has to be emptied first.
    tree = TypeTree();
    TypeTreeTransfer transfer(tree, flags, &data, sizeof(T));
    transfer.Transfer(data, "Base");
}
