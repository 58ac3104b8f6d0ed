#pragma once
// Tolerant reading: a class's transfer is handed the stored field of the same name wherever it lies in a
// stream described by a stored TypeTree. Missing fields keep their values, stored fields the class no
// longer has are skipped, changed types go through substitutions or converters, renamed fields are found
// under their old names.
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/InstanceIDResolver.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

#include <climits>
#include <vector>

class SafeBinaryRead;

/// Reads the stored value under the reader's top field and stores it converted into data.
typedef bool (*ConversionFunction)(void* data, SafeBinaryRead& transfer);

/// Optional filter over node indices: only fields whose stored index is set are read.
struct TypeTreeNodeFilter
{
    std::vector<UInt32> words;
    int bitCount = 0;
    bool Contains(SInt32 index) const
    {
        return index >= 0 && index < bitCount &&
               (words[static_cast<size_t>(index) / 32] >> (index % 32) & 1) != 0;
    }
};

class SafeBinaryRead
{
public:
    enum
    {
        kNotFound = 0,
        kMatchesType = 1,
        kFastPathMatchesType = 2,
        kNeedConversion = -1,
    };

    SafeBinaryRead() : m_Resolver(GetDefaultInstanceIDResolver()) {}
    SafeBinaryRead(const SafeBinaryRead&) = delete;
    SafeBinaryRead& operator=(const SafeBinaryRead&) = delete;

    /// Reads the stream [position, position + size) of cache, stored as described by storedRoot (which
    /// must outlive the reader).
    void InitSafeRead(const TypeTree& storedRoot, CacheBase& cache, int position, int size, UInt32 flags,
                      const TypeTreeNodeFilter* filter = nullptr);
    /// Ends the cursor; returns its position.
    int End() { return m_Cache.End(); }

    CacheWrapReader& GetCache() { return m_Cache; }
    UInt32 GetFlags() const { return m_Flags; }
    void SetInstanceIDResolver(InstanceIDResolver* resolver) { m_Resolver = resolver; }
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kTransferFileReferences) != 0; }
    bool ConvertEndianess() const { return (m_Flags & kTransferSwapEndian) != 0; }

    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter);
    void EndTransfer();
    bool BeginArrayTransfer(const char* name, const char* typeName, SInt32& size);
    void EndArrayTransfer();

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsVersion(int version) const;
    void Align() {}

    template <class T>
    void Transfer(T& data, const char* name, UInt32 metaFlags = 0);
    template <class Container>
    void TransferArray(Container& data, UInt32 metaFlags = 0);

    /// Size and absolute position of a stored "TypelessData" field; size 0 and position -6666 when absent.
    void TransferTypelessDataHeader(UInt32& size, SInt32& position, const char* name);
    void TransferTypelessData(UInt32& size, SInt32& position, const char* name = "", UInt32 = 0)
    {
        TransferTypelessDataHeader(size, position, name);
    }
    void ReadTypelessDataAt(SInt32 position, SInt32 offset, UInt32 size, void* destination);
    void WriteTypelessDataAt(SInt32, SInt32, UInt32, const void*) {}

    void TransferPPtrInstanceID(SInt32& instanceID);

    /// The stored node of the field being read (the converters read it).
    const TypeTree* GetActiveStoredNode() const
    {
        return m_Positions.empty() ? nullptr : m_Positions.back().type;
    }
    /// A child reader over the top field, for converters: its root is that field.
    void InitChildReader(SafeBinaryRead& child);

    /// Reads a primitive stored at the top field's position.
    template <class T>
    void ReadBasicAtTop(T& data)
    {
        ReadBasicAt(data, m_Positions.back().bytePosition);
    }

private:
    struct StackEntry
    {
        const TypeTree* type;
        const char* expectedType;
        SInt64 bytePosition;
        int version;
        SInt64 cachedBytePosition;
        TypeTree::TypeTreeList::const_iterator cachedChild;
    };
    struct ArrayEntry
    {
        SInt32 nextIndex = 0;
        SInt64 cachedBytePosition = -1;
        SInt32 cachedIndex = INT_MAX;
    };

    template <class T>
    void TransferBasicData(T& data, const char* name);
    template <class T>
    void ReadElementInPlace(T& element);
    void ResetTopSearch();

    SInt64 WalkPastField(const TypeTree& node, SInt64 position);
    SInt32 ReadStoredInt(SInt64 position);
    bool SeekTo(SInt64 position);
    /// Element counts read from the stream must fit in what is left of the range.
    bool IsCountSound(SInt64 count, SInt64 elementSize, SInt64 position);

    template <class T>
    void ReadBasicAt(T& data, SInt64 position)
    {
        if (!SeekTo(position))
        {
            data = T();
            return;
        }
        if constexpr (std::is_same_v<T, bool>)
        {
            UInt8 byte = 0;
            m_Cache.ReadValue(byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.ReadValue(data);
            if (ConvertEndianess())
                SwapEndianBytes(data);
        }
    }

    CacheWrapReader m_Cache;
    SInt64 m_BasePosition = 0;
    SInt64 m_BaseSize = 0;
    const TypeTree* m_StoredRoot = nullptr;
    std::vector<StackEntry> m_Positions;
    std::vector<ArrayEntry> m_Arrays;
    UInt32 m_Flags = 0;
    const TypeTreeNodeFilter* m_Filter = nullptr;
    InstanceIDResolver* m_Resolver;
};

template <class T>
void SafeBinaryRead::TransferBasicData(T& data, const char* name)
{
    ConversionFunction converter = nullptr;
    int result = BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &converter);
    if (result == kNotFound)
        return;
    if (result == kNeedConversion)
    {
        if (converter != nullptr)
            converter(&data, *this);
    }
    else
    {
        ReadBasicAtTop(data);
    }
    EndTransfer();
}

template <class T>
void SafeBinaryRead::Transfer(T& data, const char* name, UInt32)
{
    if constexpr (SerializeTraits<T>::kIsBasicType)
    {
        TransferBasicData(data, name);
    }
    else
    {
        ConversionFunction converter = nullptr;
        int result = BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &converter);
        if (result == kNotFound)
            return;
        if (result == kNeedConversion)
        {
            if (converter != nullptr)
                converter(&data, *this);
        }
        else
        {
            SerializeTraits<T>::Transfer(data, *this);
        }
        EndTransfer();
    }
}

template <class T>
void SafeBinaryRead::ReadElementInPlace(T& element)
{
    if constexpr (SerializeTraits<T>::kIsBasicType)
    {
        ReadBasicAtTop(element);
    }
    else
    {
        ResetTopSearch();
        SerializeTraits<T>::Transfer(element, *this);
    }
}

template <class Container>
void SafeBinaryRead::TransferArray(Container& data, UInt32)
{
    typedef typename SerializeContainerTraits<Container>::Element Element;
    SInt32 size = 0;
    if (!BeginArrayTransfer("Array", "Array", size))
        return;

    std::vector<Element> associative;
    if constexpr (SerializeContainerTraits<Container>::kIsAssociative)
        associative.resize(static_cast<size_t>(size));
    else
        data.resize(static_cast<size_t>(size));

    auto forEachElement = [&](auto&& function)
    {
        if constexpr (SerializeContainerTraits<Container>::kIsAssociative)
        {
            for (Element& element : associative)
                function(element);
        }
        else
        {
            for (auto& element : data)
                function(element);
        }
    };

    if (size != 0)
    {
        int result = BeginTransfer("data", SerializeTraits<Element>::GetTypeString(), nullptr);
        m_Arrays.back().nextIndex = 0;
        if (result == kFastPathMatchesType)
        {
            StackEntry& element = m_Positions.back();
            SInt64 first = element.bytePosition;
            SInt64 byteSize = element.type->m_ByteSize;
            if constexpr (IsContiguousContainer<Container>::value && SerializeTraits<Element>::kIsBasicType &&
                          !std::is_same_v<Element, bool>)
            {
                // Fixed-size primitives that lie one after the other: one bulk read.
                if (byteSize == static_cast<SInt64>(sizeof(Element)) && SeekTo(first))
                {
                    m_Cache.Read(&data[0], size * static_cast<int>(sizeof(Element)));
                    if (ConvertEndianess())
                    {
                        for (Element& value : data)
                            SwapEndianBytes(value);
                    }
                    EndTransfer();
                    EndArrayTransfer();
                    return;
                }
            }
            SInt64 index = 0;
            forEachElement(
                [&](auto& value)
                {
                    m_Positions.back().bytePosition = first + index * byteSize;
                    ++index;
                    ReadElementInPlace(value);
                });
            EndTransfer();
        }
        else
        {
            if (result != kNotFound)
                EndTransfer();
            forEachElement([&](auto& value) { Transfer(value, "data"); });
        }
    }
    EndArrayTransfer();

    if constexpr (SerializeContainerTraits<Container>::kIsAssociative)
    {
        data.clear();
        for (Element& element : associative)
            data.insert(data.end(), std::move(element));
    }
}

/// Accepts stored type as the expected type, read in place by member names.
void RegisterTypeSubstitution(const char* storedType, const char* expectedType);
void RegisterConverter(const char* storedType, const char* expectedType, ConversionFunction converter);
/// Stored fields named oldName count as newName in classes of type className.
void RegisterSerializedFieldRename(const char* className, const char* oldName, const char* newName);
/// The substitutions and numeric converters every reader relies on; registering twice changes nothing.
void RegisterSafeReadConversions();

bool IsTypeSubstitutionRegistered(const std::string& storedType, const std::string& expectedType);
ConversionFunction FindConverter(const std::string& storedType, const std::string& expectedType);
