/*
 * Turns an object's fields into an untagged byte stream. Transfer writes a primitive through
 * WriteBasic and hands any other type to its SerializeTraits, which calls back into TransferArray,
 * Align, TransferPPtrInstanceID or Transfer itself. Everything goes through the one cursor
 * m_Cache, so the order of calls is the layout, and field names and meta flags are dropped.
 * Typeless data takes two steps, the second using the position given by the first.
 */
#pragma once
// The streamed writers: the exact layout the streamed readers read. BinaryWrite writes little-endian data;
// SwappedBinaryWrite writes big-endian data (the engine only reads such data; tools and tests write it).
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/InstanceIDResolver.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

template <class Derived, bool kSwap>
class StreamedBinaryWriteBase
{
public:
    explicit StreamedBinaryWriteBase(UInt32 flags = 0)
        : m_Flags(flags), m_Resolver(GetDefaultInstanceIDResolver())
    {
    }

    CacheWrapWriter& GetCache() { return m_Cache; }
    UInt32 GetFlags() const { return m_Flags; }
    void SetInstanceIDResolver(InstanceIDResolver* resolver) { m_Resolver = resolver; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kTransferFileReferences) != 0; }
    bool ConvertEndianess() const { return kSwap; }

    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsVersion(int) const { return false; }

    void Align() { m_Cache.Align4(); }

    template <class T>
    void Transfer(T& data, const char* /*name*/, UInt32 /*metaFlags*/ = 0)
    {
        // The cast hands on the final writer type, the one for which IMPLEMENT_OBJECT_SERIALIZE
        // instantiates each class's Transfer.
        if constexpr (SerializeTraits<T>::kIsBasicType)
            WriteBasic(data);
        else
            SerializeTraits<T>::Transfer(data, static_cast<Derived&>(*this));
    }

    template <class Container>
    void TransferArray(Container& data, UInt32 /*metaFlags*/ = 0)
    {
        typedef typename SerializeContainerTraits<Container>::Element Element;
        SInt32 count = static_cast<SInt32>(data.size());
        WriteBasic(count);
        // A bulk copy is right only when the bytes in memory equal the bytes in the stream. Three
        // UInt16 go out as a count and one 6-byte block here, but one by one when swapping; bool
        // always takes the slow path through WriteBasic.
        if constexpr (IsContiguousContainer<Container>::value && SerializeTraits<Element>::kIsBasicType &&
                      !std::is_same_v<Element, bool> && (!kSwap || sizeof(Element) == 1))
        {
            // An empty container has no element 0 to point at; its count alone is stored.
            if (count != 0)
                m_Cache.Write(&data[0], count * static_cast<int>(sizeof(Element)));
        }
        else if constexpr (SerializeContainerTraits<Container>::kIsAssociative)
        {
            for (const auto& stored : data)
            {
                // Set elements and map keys are const in place, while Transfer takes a mutable
                // reference, so a copy is written.
                Element element(stored);
                Transfer(element, "data");
            }
        }
        else
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
    }

    /// Writes the size and gives the position where the bytes go; the owner then calls WriteTypelessDataAt.
    void TransferTypelessData(UInt32& size, SInt32& position, const char* /*name*/ = "", UInt32 = 0)
    {
        SInt32 stored = static_cast<SInt32>(size);
        WriteBasic(stored);
        // No room is skipped for the bytes: a field transferred before WriteTypelessDataAt would
        // land where they belong.
        position = m_Cache.GetPosition();
    }

    void WriteTypelessDataAt(SInt32 position, SInt32 offset, UInt32 size, const void* source)
    {
        m_Cache.SetPosition(position + offset);
        if (source != nullptr)
            m_Cache.Write(source, static_cast<int>(size));
        // The cursor moves by size even when source is null, so later fields keep their place.
        // With position 100, offset 0 and size 6 it stands at 106 and is then aligned to 108,
        // matching the reader's Align4; a second piece at offset 6 goes back to 106.
        m_Cache.SetPosition(position + offset + static_cast<SInt32>(size));
        m_Cache.Align4();
    }

    void ReadTypelessDataAt(SInt32, SInt32, UInt32, void*) {}

    void TransferPPtrInstanceID(SInt32& instanceID)
    {
        // Without kTransferFileReferences the raw instance ID fills the first slot and 0 the
        // second, so 1234 is stored as (1234, 0). Both forms take 8 bytes.
        SInt32 fileID = instanceID, pathID = 0;
        if (NeedsInstanceIDRemapping())
            MakeStoredReference(m_Resolver, instanceID, fileID, pathID);
        WriteBasic(fileID);
        WriteBasic(pathID);
    }

    template <class T>
    void WriteBasic(const T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            UInt8 byte = data ? 1 : 0;
            m_Cache.WriteValue(byte);
        }
        else if constexpr (kSwap)
        {
            // The swap works on a copy because the object being written must keep its value.
            T swapped = data;
            SwapEndianBytes(swapped);
            m_Cache.WriteValue(swapped);
        }
        else
        {
            m_Cache.WriteValue(data);
        }
    }

protected:
    CacheWrapWriter m_Cache;
    UInt32 m_Flags;
    InstanceIDResolver* m_Resolver;
};

class BinaryWrite final : public StreamedBinaryWriteBase<BinaryWrite, false>
{
public:
    using StreamedBinaryWriteBase::StreamedBinaryWriteBase;
};

class SwappedBinaryWrite final : public StreamedBinaryWriteBase<SwappedBinaryWrite, true>
{
public:
    using StreamedBinaryWriteBase::StreamedBinaryWriteBase;
};
