/*
 * Finds each requested field by name in the stored type tree and works out its byte position by
 * walking past the fields before it. BeginTransfer pushes the field onto m_Positions and reports
 * whether it can be read in place, needs conversion or is absent; EndTransfer pops it. Arrays add
 * an entry to m_Arrays that tracks the next element. The substitutions, renames and converters are
 * shared by all readers and must be registered before a read relies on them.
 */
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace
{
struct SafeReadRegistries
{
    std::multimap<std::string, std::string> substitutions;
    std::map<std::pair<std::string, std::string>, std::set<std::string>> renames;
    std::map<std::pair<std::string, std::string>, ConversionFunction> converters;
};

SafeReadRegistries& GetRegistries()
{
    static SafeReadRegistries registries;
    return registries;
}

// Alignment makes a size depend on where the field starts: a 1-byte field with kMetaAlignAfter
// takes the position from 8 to 12, but from 7 only to 8. Such elements cannot be placed by
// multiplying.
bool IsVariableSize(const TypeTree& node)
{
    return node.m_ByteSize == -1 || (node.m_MetaFlag & (kMetaAlignAfter | kMetaChildAligns)) != 0;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
} // namespace

void RegisterTypeSubstitution(const char* storedType, const char* expectedType)
{
    auto& substitutions = GetRegistries().substitutions;
    auto range = substitutions.equal_range(storedType);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second == expectedType)
            return;
    }
    substitutions.emplace(storedType, expectedType);
}

void RegisterConverter(const char* storedType, const char* expectedType, ConversionFunction converter)
{
    GetRegistries().converters[{storedType, expectedType}] = converter;
}

void RegisterSerializedFieldRename(const char* className, const char* oldName, const char* newName)
{
    GetRegistries().renames[{className, newName}].insert(oldName);
}

bool IsTypeSubstitutionRegistered(const std::string& storedType, const std::string& expectedType)
{
    auto range = GetRegistries().substitutions.equal_range(storedType);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second == expectedType)
            return true;
    }
    return false;
}

ConversionFunction FindConverter(const std::string& storedType, const std::string& expectedType)
{
    auto& converters = GetRegistries().converters;
    auto found = converters.find({storedType, expectedType});
    return found != converters.end() ? found->second : nullptr;
}

void SafeBinaryRead::InitSafeRead(const TypeTree& storedRoot, CacheBase& cache, int position, int size,
                                  UInt32 flags, const TypeTreeNodeFilter* filter)
{
    m_StoredRoot = &storedRoot;
    m_BasePosition = position;
    m_BaseSize = size;
    m_Flags = flags;
    m_Filter = filter;
    m_Positions.clear();
    m_Arrays.clear();
    m_Cache.InitRead(cache, position, size);
}

void SafeBinaryRead::InitChildReader(SafeBinaryRead& child)
{
    const StackEntry& top = m_Positions.back();
    // The child gets what remains of the range from the field's start: with base 100, size 50 and
    // the field at 120 that is 50 - 20 = 30 bytes.
    SInt64 size = m_BaseSize - (top.bytePosition - m_BasePosition);
    child.m_Resolver = m_Resolver;
    child.InitSafeRead(*top.type, *m_Cache.GetCache(), static_cast<int>(top.bytePosition),
                       static_cast<int>(std::clamp<SInt64>(size, 0, INT32_MAX)), m_Flags, m_Filter);
}

bool SafeBinaryRead::SeekTo(SInt64 position)
{
    if (position < INT32_MIN || position > INT32_MAX)
    {
        m_Cache.CheckBounds(position, 0);
        return false;
    }
    m_Cache.SetPosition(static_cast<int>(position));
    return !m_Cache.IsOutOfBounds();
}

SInt32 SafeBinaryRead::ReadStoredInt(SInt64 position)
{
    SInt32 value = 0;
    ReadBasicAt(value, position);
    return value;
}

bool SafeBinaryRead::IsCountSound(SInt64 count, SInt64 elementSize, SInt64 position)
{
    SInt64 end = std::min<SInt64>(m_Cache.GetRangeEnd(), m_Cache.GetCache()->GetFileSize());
    SInt64 left = std::max<SInt64>(end - position, 0);
    // An element size of -1 (variable) or 0 counts as one byte, which also keeps the division
    // defined. With 100 bytes left, 8-byte elements allow a count of 12 and refuse 13.
    elementSize = std::max<SInt64>(elementSize, 1);
    if (count >= 0 && count <= left / elementSize)
        return true;
    m_Cache.CheckBounds(position, count * elementSize);
    return false;
}

// Returns the position after the field; of its contents only array counts are read. An array of
// three 2-byte elements at 20 ends at 20 + 4 + 6 = 30, or at 32 with kMetaAlignAfter. A result
// beyond the range end stops the loops over elements and children early.
SInt64 SafeBinaryRead::WalkPastField(const TypeTree& node, SInt64 position)
{
    if (node.m_ByteSize != -1 && (node.m_MetaFlag & kMetaChildAligns) == 0)
    {
        position += node.m_ByteSize;
    }
    else if (node.m_IsArray != 0)
    {
        SInt32 count = ReadStoredInt(position);
        position += 4;
        if (!node.m_Children.empty() && count > 0)
        {
            const TypeTree& element = node.m_Children.back();
            if (IsVariableSize(element))
            {
                // A count larger than the bytes left cannot be walked: it is corrupt.
                if (!IsCountSound(count, 1, position))
                    return m_Cache.GetRangeEnd() + SInt64(1);
                for (SInt32 i = 0; i < count && position <= m_Cache.GetRangeEnd(); ++i)
                    position = WalkPastField(element, position);
            }
            else
            {
                position += static_cast<SInt64>(count) * element.m_ByteSize;
            }
        }
    }
    else
    {
        for (const TypeTree& child : node.m_Children)
        {
            position = WalkPastField(child, position);
            if (position > m_Cache.GetRangeEnd())
                break;
        }
    }
    if (node.m_MetaFlag & kMetaAlignAfter)
        position = (position + 3) & ~SInt64(3);
    return position;
}

// Opens the named field under the current top. With any result but kNotFound an entry stays pushed
// and the caller owes an EndTransfer; with kNotFound there is nothing to close.
int SafeBinaryRead::BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter)
{
    if (converter != nullptr)
        *converter = nullptr;

    // The first call opens the stored root. A different name is only reported and the type is not
    // compared, which lets a converter's child reader read the field as its stored type.
    if (m_Positions.empty())
    {
        if (m_StoredRoot->m_Name != name)
            ErrorString("name != m_OldBaseType->m_Name");
        m_Positions.push_back(
            {m_StoredRoot, typeName, m_BasePosition, 1, m_BasePosition, m_StoredRoot->m_Children.begin()});
        return kMatchesType;
    }

    StackEntry& parent = m_Positions.back();
    const TypeTree::TypeTreeList& children = parent.type->m_Children;

    // First search: onwards from where the last search ended.
    SInt64 position = parent.cachedBytePosition;
    auto child = parent.cachedChild;
    for (; child != children.end(); ++child)
    {
        if (child->m_Name == name)
            break;
        position = WalkPastField(*child, position);
    }

    // Second search: from the first child, also under the field's old names.
    if (child == children.end())
    {
        const std::set<std::string>* oldNames = nullptr;
        auto& renames = GetRegistries().renames;
        auto found = renames.find({parent.expectedType, name});
        if (found != renames.end())
            oldNames = &found->second;
        // Needed when the class asks in another order: with a, b, c stored and c read first, a is
        // found only by starting over.
        position = parent.bytePosition;
        for (child = children.begin(); child != children.end(); ++child)
        {
            if (child->m_Name == name || (oldNames != nullptr && oldNames->count(child->m_Name) != 0))
                break;
            position = WalkPastField(*child, position);
        }
        if (child == children.end())
            return kNotFound;
    }

    parent.cachedChild = child;
    parent.cachedBytePosition = position;

    // The first child of an array node is its count; a later one describes the elements, so its
    // place depends on which element is next.
    if (parent.type->m_IsArray != 0 && child != children.begin() && !m_Arrays.empty())
    {
        ArrayEntry& array = m_Arrays.back();
        SInt32 index = array.nextIndex;
        if (IsVariableSize(*child))
        {
            SInt64 elementPosition = position;
            SInt32 walked = 0;
            // Resuming from the last element found makes a request for element 5 after element 4
            // walk one element instead of five. A smaller index starts again at element 0.
            if (array.cachedBytePosition != -1 && index >= array.cachedIndex)
            {
                elementPosition = array.cachedBytePosition;
                walked = array.cachedIndex;
            }
            for (; walked < index && elementPosition <= m_Cache.GetRangeEnd(); ++walked)
                elementPosition = WalkPastField(*child, elementPosition);
            array.cachedIndex = index;
            array.cachedBytePosition = elementPosition;
            position = elementPosition;
        }
        else
        {
            position += static_cast<SInt64>(index) * child->m_ByteSize;
        }
        // Every request moves on to the next element, even a mere probe; TransferArray therefore
        // resets the index after its first look at "data".
        ++array.nextIndex;
    }

    const TypeTree& stored = *child;
    // push_back may move the entries, so parent must not be used after this.
    m_Positions.push_back({&stored, typeName, position, 1, position, stored.m_Children.begin()});

    if (m_Filter != nullptr && !m_Filter->Contains(stored.m_Index))
    {
        EndTransfer();
        return kNotFound;
    }

    bool inPlace = stored.m_Type == typeName || IsTypeSubstitutionRegistered(stored.m_Type, typeName) ||
                   (StartsWith(typeName, "PPtr<$") && StartsWith(stored.m_Type.c_str(), "PPtr<"));
    if (inPlace)
    {
        // The fast path promises a fixed stride, from which TransferArray computes element
        // positions or reads one block, so alignment, variable size or a filter rules it out.
        if (IsVariableSize(stored) || m_Filter != nullptr)
            return kMatchesType;
        return kFastPathMatchesType;
    }
    // The result is kNeedConversion even when no converter exists; Transfer then leaves the value
    // as it was and closes the field.
    if (converter != nullptr)
        *converter = FindConverter(stored.m_Type, typeName);
    return kNeedConversion;
}

void SafeBinaryRead::EndTransfer()
{
    if (!m_Positions.empty())
        m_Positions.pop_back();
}

bool SafeBinaryRead::BeginArrayTransfer(const char* name, const char* typeName, SInt32& size)
{
    if (BeginTransfer(name, typeName, nullptr) == kNotFound)
        return false;
    Transfer(size, "size");
    const TypeTree& arrayNode = *m_Positions.back().type;
    SInt64 elementSize = arrayNode.m_Children.empty() ? 1 : arrayNode.m_Children.back().m_ByteSize;
    if (!IsCountSound(size, elementSize, m_Positions.back().bytePosition + 4))
        size = 0;
    m_Arrays.push_back(ArrayEntry());
    if (m_Filter != nullptr && !arrayNode.m_Children.empty() &&
        !m_Filter->Contains(arrayNode.m_Children.back().m_Index))
    {
        EndArrayTransfer();
        return false;
    }
    return true;
}

void SafeBinaryRead::EndArrayTransfer()
{
    if (!m_Arrays.empty())
        m_Arrays.pop_back();
    EndTransfer();
}

// Array elements on the fast path share one stack entry. Once its bytePosition moves on, the
// cached child and position still belong to the element before, so they are rewound before members
// are searched.
void SafeBinaryRead::ResetTopSearch()
{
    StackEntry& top = m_Positions.back();
    top.cachedBytePosition = top.bytePosition;
    top.cachedChild = top.type->m_Children.begin();
}

// Sets the version the class expects for the open field, which IsCurrentVersion compares with the
// stored one. Entries start at 1, so call this before asking.
void SafeBinaryRead::SetVersion(int version)
{
    if (!m_Positions.empty())
        m_Positions.back().version = version;
}

bool SafeBinaryRead::IsCurrentVersion() const
{
    return !m_Positions.empty() && m_Positions.back().type->m_Version == m_Positions.back().version;
}

bool SafeBinaryRead::IsVersion(int version) const
{
    return !m_Positions.empty() && m_Positions.back().type->m_Version == version;
}

void SafeBinaryRead::TransferTypelessDataHeader(UInt32& size, SInt32& position, const char* name)
{
    SInt32 count = 0;
    size = 0;
    position = -6666;
    if (!BeginArrayTransfer(name, "TypelessData", count))
        return;
    UInt8 unused = 0;
    if (BeginTransfer("data", SerializeTraits<UInt8>::GetTypeString(), nullptr) != kNotFound)
    {
        SInt64 first = m_Positions.back().bytePosition;
        if (first >= 0 && first <= INT32_MAX)
        {
            size = static_cast<UInt32>(count);
            position = static_cast<SInt32>(first);
        }
        EndTransfer();
    }
    (void)unused;
    EndArrayTransfer();
}

// A range that fails the bounds check fills the destination with zeros; otherwise the cursor is
// put back after the read. The sum is made in 64 bits so that it cannot wrap.
void SafeBinaryRead::ReadTypelessDataAt(SInt32 position, SInt32 offset, UInt32 size, void* destination)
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

void SafeBinaryRead::TransferPPtrInstanceID(SInt32& instanceID)
{
    // With file references the stored pair is resolved to an instance ID, and missing fields count
    // as 0. Otherwise m_FileID holds the instance ID itself, a missing one keeps the old value,
    // and m_PathID is read but not used.
    SInt32 fileID = NeedsInstanceIDRemapping() ? 0 : instanceID;
    SInt32 pathID = 0;
    Transfer(fileID, "m_FileID");
    Transfer(pathID, "m_PathID");
    if (NeedsInstanceIDRemapping())
        instanceID = ResolveStoredReference(m_Resolver, fileID, pathID);
    else
        instanceID = fileID;
}

namespace
{
// Reads through a child reader whose root is the parent's top field, since Transfer on the parent
// would look for a member inside it. data must point to an Expected. Narrowing integer casts keep
// the low bits: a stored 300 becomes 44 as UInt8.
template <class Stored, class Expected>
bool ConvertValue(void* data, SafeBinaryRead& parent)
{
    SafeBinaryRead child;
    parent.InitChildReader(child);
    Stored value{};
    child.Transfer(value, parent.GetActiveStoredNode()->m_Name.c_str());
    child.End();
    Expected& destination = *static_cast<Expected*>(data);
    if constexpr (std::is_same_v<Expected, bool>)
        destination = value != 0;
    else
        destination = static_cast<Expected>(value);
    return true;
}

// The C++ type each integer type name is read and stored as ("bool" is read as its byte, so any stored value
// converts; "char" is signed).
template <class Function>
void ForEachIntegerType(Function&& function)
{
    function("SInt32", SInt32());
    function("UInt32", UInt32());
    function("int", SInt32());
    function("unsigned int", UInt32());
    function("UInt16", UInt16());
    function("SInt16", SInt16());
    function("UInt8", UInt8());
    function("SInt8", SInt8());
    function("char", SInt8());
    function("bool", UInt8());
}
} // namespace

void RegisterSafeReadConversions()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    static const char* const kSubstitutions[][2] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"},
        {"PPtr<FileTexture>", "PPtr<Texture2D>"},
        {"PPtr<FileTexture>", "PPtr<Texture>"},
        {"PPtr<Animation>", "PPtr<AnimationClip>"},
        {"PPtr<GOComponent>", "PPtr<Component>"},
        {"PPtr<Script>", "PPtr<TextAsset>"},
        {"UniqueIdentifier", "GUID"},
        {"Vector3f", "Vector2f"},
        {"vector_set", "set"},
        {"vector_map", "map"},
        {"set", "vector"},
        {"list", "vector"},
        {"deque", "vector"},
    };
    for (const auto& substitution : kSubstitutions)
        RegisterTypeSubstitution(substitution[0], substitution[1]);

    ForEachIntegerType(
        [](const char* stored, auto storedValue)
        {
            using Stored = decltype(storedValue);
            ForEachIntegerType(
                [stored](const char* expected, auto expectedValue)
                {
                    using Expected = decltype(expectedValue);
                    // bool and char are listed with the byte types they are stored as, so as
                    // targets they need their real types. A stored 256 must become true, while a
                    // cast to UInt8 would give 0.
                    if (std::strcmp(expected, "bool") == 0)
                        RegisterConverter(stored, expected, &ConvertValue<Stored, bool>);
                    else if (std::strcmp(expected, "char") == 0)
                        RegisterConverter(stored, expected, &ConvertValue<Stored, char>);
                    else
                        RegisterConverter(stored, expected, &ConvertValue<Stored, Expected>);
                });
        });
    // No pair here joins integers with floating point, so a field changed from int to float keeps
    // its current value unless a converter for it is registered elsewhere.
    RegisterConverter("float", "double", &ConvertValue<float, double>);
    RegisterConverter("double", "float", &ConvertValue<double, float>);
}
