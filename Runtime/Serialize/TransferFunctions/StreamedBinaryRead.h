#pragma once
// The streamed readers: fields follow each other with no tags, in the order of the class's transfer.
// BinaryRead reads little-endian data, SwappedBinaryRead big-endian data.
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/InstanceIDResolver.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

template <class Derived, bool kSwap>
class StreamedBinaryReadBase
{
public:
    explicit StreamedBinaryReadBase(UInt32 flags = 0)
        : m_Flags(flags), m_Resolver(GetDefaultInstanceIDResolver())
    {
    }
    StreamedBinaryReadBase(UInt32 flags, InstanceIDResolver* resolver) : m_Flags(flags), m_Resolver(resolver)
    {
    }

    CacheWrapReader& GetCache() { return m_Cache; }
    UInt32 GetFlags() const { return m_Flags; }
    void SetInstanceIDResolver(InstanceIDResolver* resolver) { m_Resolver = resolver; }
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kTransferFileReferences) != 0; }
    bool ConvertEndianess() const { return kSwap; }

    // Streamed data always stands at the class's current version.
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsVersion(int) const { return false; }

    void Align() { m_Cache.Align4(); }

    template <class T>
    void Transfer(T& data, const char* /*name*/, UInt32 /*metaFlags*/ = 0)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            ReadBasic(data);
        else
            SerializeTraits<T>::Transfer(data, static_cast<Derived&>(*this));
    }

    template <class Container>
    void TransferArray(Container& data, UInt32 /*metaFlags*/ = 0)
    {
        typedef typename SerializeContainerTraits<Container>::Element Element;
        SInt32 count = 0;
        ReadBasic(count);
        if (!IsCountSound<Element>(count))
            count = 0;
        if constexpr (SerializeContainerTraits<Container>::kIsAssociative)
        {
            std::vector<Element> elements(static_cast<size_t>(count));
            for (Element& element : elements)
                Transfer(element, "data");
            data.clear();
            for (Element& element : elements)
                data.insert(data.end(), std::move(element));
        }
        else
        {
            if constexpr (std::is_same_v<Container, std::string>)
            {
                // Characters need no conversion: copy them straight out of the block when they lie in it.
                if (const UInt8* bytes = m_Cache.TakeInBlock(count))
                {
                    // Appending to a cleared string copies straight into its storage; assign would go
                    // through the general replace.
                    data.clear();
                    data.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
                    return;
                }
            }
            data.resize(static_cast<size_t>(count));
            if constexpr (IsContiguousContainer<Container>::value && SerializeTraits<Element>::kIsBasicType &&
                          !std::is_same_v<Element, bool>)
            {
                if (count == 0)
                    return;
                m_Cache.Read(&data[0], count * static_cast<int>(sizeof(Element)));
                if constexpr (kSwap && sizeof(Element) > 1)
                {
                    for (Element& element : data)
                        SwapEndianBytes(element);
                }
            }
            else
            {
                for (auto& element : data)
                    Transfer(element, "data");
            }
        }
    }

    /// Reads the size, records where the bytes begin and moves past them; the owner fetches them later
    /// with ReadTypelessDataAt.
    void TransferTypelessData(UInt32& size, SInt32& position, const char* /*name*/ = "", UInt32 = 0)
    {
        SInt32 stored = 0;
        ReadBasic(stored);
        if (!IsCountSound<UInt8>(stored))
            stored = 0;
        size = static_cast<UInt32>(stored);
        position = m_Cache.GetPosition();
        m_Cache.SetPosition(position + stored);
        m_Cache.Align4();
    }

    void ReadTypelessDataAt(SInt32 position, SInt32 offset, UInt32 size, void* destination)
    {
        if (size == 0 || destination == nullptr)
            return;
        int here = m_Cache.GetPosition();
        SInt64 at = static_cast<SInt64>(position) + offset;
        if (!m_Cache.CheckBounds(at, size))
        {
            std::memset(destination, 0, size);
            return;
        }
        m_Cache.SetPosition(static_cast<int>(at));
        m_Cache.Read(destination, static_cast<int>(size));
        m_Cache.SetPosition(here);
    }

    void WriteTypelessDataAt(SInt32, SInt32, UInt32, const void*) {}

    /// One reference: (m_FileID, m_PathID) resolved through the file, or the raw instance ID.
    void TransferPPtrInstanceID(SInt32& instanceID)
    {
        SInt32 fileID = 0, pathID = 0;
        ReadBasic(fileID);
        ReadBasic(pathID);
        if (NeedsInstanceIDRemapping())
            instanceID = ResolveStoredReference(m_Resolver, fileID, pathID);
        else
            instanceID = fileID;
    }

    template <class T>
    void ReadBasic(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any non-zero byte is true; a stored 2 must not become an invalid bool.
            UInt8 byte = 0;
            m_Cache.ReadValue(byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.ReadValue(data);
            if constexpr (kSwap)
                SwapEndianBytes(data);
        }
    }

private:
    /// A count or size read from the file must fit in the bytes left; a bad one logs the corruption message
    /// through the cursor and reads as 0.
    template <class Element>
    bool IsCountSound(SInt32 count)
    {
        constexpr SInt64 minSize = std::max(SerializeTraits<Element>::kMinStreamSize, 1);
        // The locked block ends at or before the range's end: a count that fits in it fits in what is left.
        if (count >= 0 && m_Cache.HasInBlock(count * minSize)) [[likely]]
            return true;
        if (count >= 0 && count <= MaxElementCountForBytes<Element>(m_Cache.GetBytesLeft()))
            return true;
        m_Cache.CheckBounds(m_Cache.GetPosition(), count * minSize);
        return false;
    }

protected:
    CacheWrapReader m_Cache;
    UInt32 m_Flags;
    InstanceIDResolver* m_Resolver;
};

class BinaryRead final : public StreamedBinaryReadBase<BinaryRead, false>
{
public:
    using StreamedBinaryReadBase::StreamedBinaryReadBase;
};

class SwappedBinaryRead final : public StreamedBinaryReadBase<SwappedBinaryRead, true>
{
public:
    using StreamedBinaryReadBase::StreamedBinaryReadBase;
};
