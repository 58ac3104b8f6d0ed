#pragma once
// How the transfer visitors see a type: its serialized type name, whether it is a primitive, and how its
// fields are transferred. A serializable struct needs only a member template Transfer and a static
// GetTypeString; primitives, strings, containers and pairs are described here.
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Utilities/InlineVector.h"

#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

inline const char* TypeStringAsCString(const char* name)
{
    return name;
}
inline const char* TypeStringAsCString(const std::string& name)
{
    return name.c_str();
}

/// Class types: their own Transfer and type name.
template <class T, class Enable = void>
struct SerializeTraits
{
    static constexpr bool kIsBasicType = false;
    /// Fewest stream bytes one value can take; bounds element counts read from a file.
    static constexpr int kMinStreamSize = 0;
    static const char* GetTypeString() { return TypeStringAsCString(T::GetTypeString()); }
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

#define ZELVO_BASIC_SERIALIZE_TRAITS(Type, Name)                                                             \
    template <>                                                                                              \
    struct SerializeTraits<Type>                                                                             \
    {                                                                                                        \
        static constexpr bool kIsBasicType = true;                                                           \
        static constexpr int kMinStreamSize = sizeof(Type);                                                  \
        static const char* GetTypeString() { return Name; }                                                  \
    };

ZELVO_BASIC_SERIALIZE_TRAITS(bool, "bool")
ZELVO_BASIC_SERIALIZE_TRAITS(char, "char")
ZELVO_BASIC_SERIALIZE_TRAITS(SInt8, "SInt8")
ZELVO_BASIC_SERIALIZE_TRAITS(UInt8, "UInt8")
ZELVO_BASIC_SERIALIZE_TRAITS(SInt16, "SInt16")
ZELVO_BASIC_SERIALIZE_TRAITS(UInt16, "UInt16")
ZELVO_BASIC_SERIALIZE_TRAITS(SInt32, "SInt32")
ZELVO_BASIC_SERIALIZE_TRAITS(UInt32, "UInt32")
ZELVO_BASIC_SERIALIZE_TRAITS(SInt64, "SInt64")
ZELVO_BASIC_SERIALIZE_TRAITS(float, "float")
ZELVO_BASIC_SERIALIZE_TRAITS(double, "double")

#undef ZELVO_BASIC_SERIALIZE_TRAITS

/// What a container holds as seen by a reader (map keys are not const there) and how it is refilled.
template <class Container>
struct SerializeContainerTraits
{
    typedef typename Container::value_type Element;
    static constexpr bool kIsAssociative = false;
};
template <class K, class C, class A>
struct SerializeContainerTraits<std::set<K, C, A>>
{
    typedef K Element;
    static constexpr bool kIsAssociative = true;
};
template <class K, class V, class C, class A>
struct SerializeContainerTraits<std::map<K, V, C, A>>
{
    typedef std::pair<K, V> Element;
    static constexpr bool kIsAssociative = true;
};
template <class K, class V, class C, class A>
struct SerializeContainerTraits<std::multimap<K, V, C, A>>
{
    typedef std::pair<K, V> Element;
    static constexpr bool kIsAssociative = true;
};

/// True for containers whose elements lie contiguously (bulk copies of primitive elements).
template <class Container>
struct IsContiguousContainer : std::false_type
{
};
template <class T, class A>
struct IsContiguousContainer<std::vector<T, A>> : std::true_type
{
};
template <>
struct IsContiguousContainer<std::vector<bool>> : std::false_type
{
};
template <class T>
struct IsContiguousContainer<InlineVector<T>> : std::true_type
{
};
template <>
struct IsContiguousContainer<std::string> : std::true_type
{
};

template <class Container>
struct ContainerSerializeTraits
{
    static constexpr bool kIsBasicType = false;
    static constexpr int kMinStreamSize = 4;
    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferArray(data);
    }
};

template <>
struct SerializeTraits<std::string> : ContainerSerializeTraits<std::string>
{
    static const char* GetTypeString() { return "string"; }
    template <class TransferFunction>
    static void Transfer(std::string& data, TransferFunction& transfer)
    {
        transfer.TransferArray(data);
        transfer.Align();
    }
};

template <class T, class A>
struct SerializeTraits<std::vector<T, A>> : ContainerSerializeTraits<std::vector<T, A>>
{
    static const char* GetTypeString() { return "vector"; }
};
/// Stored as a vector: the inline first element is only how it sits in memory.
template <class T>
struct SerializeTraits<InlineVector<T>> : ContainerSerializeTraits<InlineVector<T>>
{
    static const char* GetTypeString() { return "vector"; }
};
template <class T, class A>
struct SerializeTraits<std::list<T, A>> : ContainerSerializeTraits<std::list<T, A>>
{
    static const char* GetTypeString() { return "list"; }
};
template <class T, class A>
struct SerializeTraits<std::deque<T, A>> : ContainerSerializeTraits<std::deque<T, A>>
{
    static const char* GetTypeString() { return "deque"; }
};
template <class K, class C, class A>
struct SerializeTraits<std::set<K, C, A>> : ContainerSerializeTraits<std::set<K, C, A>>
{
    static const char* GetTypeString() { return "set"; }
};
template <class K, class V, class C, class A>
struct SerializeTraits<std::map<K, V, C, A>> : ContainerSerializeTraits<std::map<K, V, C, A>>
{
    static const char* GetTypeString() { return "map"; }
};
template <class K, class V, class C, class A>
struct SerializeTraits<std::multimap<K, V, C, A>> : ContainerSerializeTraits<std::multimap<K, V, C, A>>
{
    static const char* GetTypeString() { return "map"; }
};

template <class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr int kMinStreamSize =
        SerializeTraits<First>::kMinStreamSize + SerializeTraits<Second>::kMinStreamSize;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

/// Element count a reader may accept when bytesLeft bytes remain: every element takes at least one byte.
template <class T>
inline SInt64 MaxElementCountForBytes(SInt64 bytesLeft)
{
    constexpr int kMin = SerializeTraits<T>::kMinStreamSize > 0 ? SerializeTraits<T>::kMinStreamSize : 1;
    return bytesLeft / kMin;
}

// References: stored as (m_FileID, m_PathID), held as an instance ID. The visitors convert.
template <class T>
class PPtr;
template <class T>
class TaggedPPtr;

template <class Reference>
struct ReferenceSerializeTraits
{
    static constexpr bool kIsBasicType = false;
    static constexpr int kMinStreamSize = 8;
    static const char* GetTypeString() { return Reference::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(Reference& data, TransferFunction& transfer)
    {
        SInt32 instanceID = data.GetInstanceID();
        transfer.TransferPPtrInstanceID(instanceID);
        if (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
            data.SetInstanceID(instanceID);
        if constexpr (TransferFunction::IsReading() && requires { Reference::NoteRead(instanceID); })
            Reference::NoteRead(instanceID);
    }
};
template <class T>
struct SerializeTraits<PPtr<T>> : ReferenceSerializeTraits<PPtr<T>>
{
};
template <class T>
struct SerializeTraits<TaggedPPtr<T>> : ReferenceSerializeTraits<TaggedPPtr<T>>
{
};
