/*
 * Checks reading data whose stored layout differs from the type now being filled. A test typically
 * derives a type tree and bytes from a stored value and lets SafeBinaryRead fill another type,
 * finding fields by name in the tree and converting, substituting or skipping as needed.
 * SafeReadAs bundles these steps; tests that alter the tree or bytes between writing and reading
 * spell them out. Conversions are registered before reading. Small structs beside the tests give
 * the stored and current layouts.
 */
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SwappedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Tests/Serialize/SerializeTestUtilities.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Reads `Stored` data, written by its own transfer and described by its own tree, into a `Current`.
template <class Writer = BinaryWrite, class Stored, class Current>
int SafeReadAs(Stored& stored, Current& current, UInt32 flags = 0, const TypeTreeNodeFilter* filter = nullptr)
{
    RegisterSafeReadConversions();
    TypeTree tree;
    // The tree describes the stored type, not the one being read into.
    GenerateTypeTreeOfValue(stored, tree);
    std::vector<UInt8> bytes = WriteToBytes<Writer>(stored);
    // The cache works on this vector, which therefore has to outlive the reader's End.
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), flags, filter);
    reader.Transfer(current, "Base");
    return reader.End();
}

// The type name is the same for each T, so two instances differ just in the type of m_Value, which
// isolates the conversion.
template <class T>
struct One
{
    T value{};
    static const char* GetTypeString() { return "One"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "m_Value");
    }
};

struct AB
{
    SInt32 a = 0;
    std::string b;
    static const char* GetTypeString() { return "AB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "A");
        transfer.Transfer(b, "B");
    }
};

// Holds the fields of AB in the other order, with an extra field and an alignment step between
// them.
struct BA
{
    std::string b;
    SInt32 a = 0;
    SInt32 gone = 0;
    static const char* GetTypeString() { return "BA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(b, "B");
        transfer.Transfer(gone, "Gone");
        transfer.Align();
        transfer.Transfer(a, "A");
    }
};
} // namespace

TEST(SafeBinaryRead, FindsFieldsByNameInAnyOrderAndSkipsOthers)
{
    BA stored;
    stored.b = "stored-b";
    stored.a = 42;
    stored.gone = 9;
    AB current;
    current.a = -1;
    // A is asked for first but stored last, so the search passes over B and Gone; B then lies
    // behind the field just read.
    SafeReadAs(stored, current);
    EXPECT_EQ(current.a, 42);
    EXPECT_EQ(current.b, "stored-b");
}

TEST(SafeBinaryRead, MissingFieldsKeepTheirValues)
{
    One<SInt32> stored;
    stored.value = 5;
    AB current;
    current.a = 77;
    current.b = "kept";
    // The tree holds only m_Value. That it is an SInt32 like A does not help, as fields are
    // matched by name.
    SafeReadAs(stored, current);
    EXPECT_EQ(current.a, 77);
    EXPECT_EQ(current.b, "kept");
}

TEST(SafeBinaryRead, RootNameMismatchIsLoggedAndReadingGoesOn)
{
    RegisterSafeReadConversions();
    One<SInt32> stored;
    stored.value = 3;
    TypeTree tree;
    GenerateTypeTreeOfValue(stored, tree);
    // Renamed after the tree is built; the bytes hold no names, so the value can still be read.
    tree.m_Name = "Other";
    std::vector<UInt8> bytes = WriteToBytes<BinaryWrite>(stored);
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    One<SInt32> current;
    LogCapture log;
    reader.Transfer(current, "Base");
    reader.End();
    EXPECT_TRUE(log.Contains("name != m_OldBaseType->m_Name"));
    EXPECT_EQ(current.value, 3);
}

TEST(SafeBinaryRead, IntegerConversionsFollowTheTable)
{
    {
        // A bool takes a nonzero value as true: 2 is not cut to its low bit, which would be 0.
        One<SInt32> stored{2};
        One<bool> current;
        SafeReadAs(stored, current);
        EXPECT_TRUE(current.value);
    }
    {
        // Widening follows the sign of the stored type: -1 becomes 0xFFFFFFFF, not 0x0000FFFF.
        One<SInt16> stored{-1};
        One<UInt32> current;
        SafeReadAs(stored, current);
        EXPECT_EQ(current.value, 4294967295u);
    }
    {
        // An unsigned source is extended with zeros, giving 65535 and not -1.
        One<UInt16> stored{0xFFFF};
        One<SInt32> current;
        SafeReadAs(stored, current);
        EXPECT_EQ(current.value, 0xFFFF);
    }
    {
        One<UInt32> stored{0x12345678};
        One<UInt16> current;
        SafeReadAs(stored, current);
        EXPECT_EQ(current.value, 0x5678);
    }
    {
        // char is read as signed, so -3 keeps its sign instead of becoming 253.
        One<char> stored{static_cast<char>(-3)};
        One<SInt32> current;
        SafeReadAs(stored, current);
        EXPECT_EQ(current.value, -3);
    }
    {
        One<bool> stored{true};
        One<UInt8> current;
        SafeReadAs(stored, current);
        EXPECT_EQ(current.value, 1);
    }
    {
        One<SInt32> stored{300};
        One<UInt8> current;
        SafeReadAs(stored, current);
        EXPECT_EQ(current.value, 300 & 0xFF);
    }
}

TEST(SafeBinaryRead, FloatingPointConvertsBetweenWidthsOnly)
{
    One<float> storedFloat{1.5f};
    One<double> asDouble;
    SafeReadAs(storedFloat, asDouble);
    EXPECT_EQ(asDouble.value, 1.5);

    One<double> storedDouble{0.1};
    One<float> asFloat;
    SafeReadAs(storedDouble, asFloat);
    EXPECT_EQ(asFloat.value, 0.1f);

    // No converter from float to an integer: the field keeps its value.
    One<SInt32> asInt{17};
    SafeReadAs(storedFloat, asInt);
    EXPECT_EQ(asInt.value, 17);
}

TEST(SafeBinaryRead, BigEndianStreamsAreSwapped)
{
    AB stored;
    // The bytes differ from their mirror image: without swapping, this would read as 0x04030201.
    stored.a = 0x01020304;
    stored.b = "big";
    AB current;
    SafeReadAs<SwappedBinaryWrite>(stored, current, kTransferSwapEndian);
    EXPECT_EQ(current.a, 0x01020304);
    EXPECT_EQ(current.b, "big");

    // The swap covers the two stored bytes and comes before widening; unswapped, -2 would read as
    // -257.
    One<SInt16> storedShort{-2};
    One<SInt32> widened;
    SafeReadAs<SwappedBinaryWrite>(storedShort, widened, kTransferSwapEndian);
    EXPECT_EQ(widened.value, -2);
}

namespace
{
// Differs from NewPhysics in the field name alone, which is one letter shorter; the type name is
// shared because the rename is registered per type.
struct OldPhysics
{
    float bounce = 0;
    static const char* GetTypeString() { return "PhysicsManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounce, "m_BounceTreshold");
    }
};
struct NewPhysics
{
    float bounce = 0;
    static const char* GetTypeString() { return "PhysicsManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounce, "m_BounceThreshold");
    }
};
} // namespace

TEST(SafeBinaryRead, RenamedFieldsAreFoundUnderTheirOldNames)
{
    // Arguments are the type, the stored name and the current name. The read asks for the current
    // name and finds the data under the stored one.
    RegisterSerializedFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    OldPhysics stored{2.5f};
    NewPhysics current;
    SafeReadAs(stored, current);
    EXPECT_EQ(current.bounce, 2.5f);
}

namespace
{
struct Vec3
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
// Another type name than Vec3 and no z, so the read must accept the substitution and pass over
// four bytes per element.
struct Vec2
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
struct Ref
{
    SInt32 id = 0;
    const char* type = "PPtr<Material>";
    static const char* GetTypeString() { return "PPtr<$SomeScript>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(id);
    }
};
struct StoredRef
{
    SInt32 id = 0;
    static const char* GetTypeString() { return "PPtr<MonoBehaviour>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(id);
    }
};
} // namespace

TEST(SafeBinaryRead, SubstitutionsReadTheStoredNodeInPlaceByMemberNames)
{
    std::vector<Vec3> points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    One<std::vector<Vec3>> stored{points};
    One<std::vector<Vec2>> current;
    SafeReadAs(stored, current);
    ASSERT_EQ(current.value.size(), 3u);
    // Stored elements are 12 bytes apart though just 8 are read from each. Stepping by 8 would
    // land on 5 and 6 here instead of 7 and 8.
    EXPECT_EQ(current.value[2].x, 7);
    EXPECT_EQ(current.value[2].y, 8);

    One<std::list<SInt32>> storedList{{1, 2, 3}};
    One<std::vector<SInt32>> asVector;
    SafeReadAs(storedList, asVector);
    EXPECT_EQ(asVector.value, (std::vector<SInt32>{1, 2, 3}));

    One<StoredRef> storedReference{{12}};
    One<Ref> scriptReference;
    SafeReadAs(storedReference, scriptReference);
    EXPECT_EQ(scriptReference.value.id, 12);
}

TEST(SafeBinaryRead, ArraysOfFixedAndVariableElementsReadEveryElement)
{
    // Strings differ in length, so where an element starts depends on those before it; the empty
    // one checks a zero count.
    One<std::vector<std::string>> storedNames{{"first", "", "third one"}};
    One<std::vector<std::string>> names;
    SafeReadAs(storedNames, names);
    EXPECT_EQ(names.value, storedNames.value);

    One<std::map<std::string, std::vector<SInt16>>> storedTable{{{"a", {1, 2}}, {"bb", {}}, {"ccc", {-3}}}};
    One<std::map<std::string, std::vector<SInt32>>> widened;
    SafeReadAs(storedTable, widened);
    ASSERT_EQ(widened.value.size(), 3u);
    EXPECT_EQ(widened.value["a"], (std::vector<SInt32>{1, 2}));
    EXPECT_EQ(widened.value["ccc"], (std::vector<SInt32>{-3}));
}

namespace
{
struct WithBlob
{
    std::vector<UInt8> blob;
    SInt32 after = 0;
    static const char* GetTypeString() { return "WithBlob"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        UInt32 size = static_cast<UInt32>(blob.size());
        SInt32 position = 0;
        // When reading, this fills size and position from the stream; the data itself is moved by
        // the separate call below, at an offset within the block.
        transfer.TransferTypelessData(size, position, "m_Blob");
        if constexpr (TransferFunction::IsReading())
        {
            blob.resize(size);
            transfer.ReadTypelessDataAt(position, 0, size, blob.data());
            lastPosition = position;
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            transfer.WriteTypelessDataAt(position, 0, size, blob.data());
        }
        transfer.Transfer(after, "after");
    }
    SInt32 lastPosition = 0;
};
} // namespace

TEST(SafeBinaryRead, TypelessDataIsFoundOrReportedAbsent)
{
    WithBlob stored;
    stored.blob = {9, 8, 7, 6, 5};
    stored.after = 3;
    WithBlob current;
    SafeReadAs(stored, current);
    EXPECT_EQ(current.blob, stored.blob);
    // The blob comes first, so its data starts right after the four-byte count.
    EXPECT_EQ(current.lastPosition, 4);
    EXPECT_EQ(current.after, 3);

    One<SInt32> withoutBlob{1};
    WithBlob absent;
    absent.blob = {1};
    // Unlike an ordinary missing field, an absent blob is reported with size 0, which clears the
    // old byte, and with position -6666.
    SafeReadAs(withoutBlob, absent);
    EXPECT_TRUE(absent.blob.empty());
    EXPECT_EQ(absent.lastPosition, -6666);
}

TEST(SafeBinaryRead, NodeFilterReadsOnlyTheListedFields)
{
    AB stored;
    stored.a = 5;
    stored.b = "filtered";
    // Root 0, "A" 1, "B" 2, "B.Array" 3, size 4, data 5: leave "A" out.
    TypeTreeNodeFilter filter;
    filter.bitCount = 6;
    // Bit 0 is the lowest digit, so the one clear bit is number 1, the node of A; B keeps its bit
    // along with the nodes below it.
    filter.words = {0b111101};
    AB current;
    current.a = -9;
    SafeReadAs(stored, current, 0, &filter);
    EXPECT_EQ(current.a, -9);
    EXPECT_EQ(current.b, "filtered");
}

TEST(SafeBinaryRead, CorruptArrayCountIsRefusedWithoutAllocating)
{
    RegisterSafeReadConversions();
    One<std::vector<SInt32>> stored{{1, 2}};
    TypeTree tree;
    GenerateTypeTreeOfValue(stored, tree);
    std::vector<UInt8> bytes = WriteToBytes<BinaryWrite>(stored);
    // Byte 3 is the top byte of the little-endian count. At four bytes an element this asks for
    // about 8.5 billion bytes, more than a 32-bit size can express.
    bytes[3] = 0x7F; // count 0x7F000002
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    One<std::vector<SInt32>> current;
    LogCapture log;
    reader.Transfer(current, "Base");
    reader.End();
    EXPECT_TRUE(log.Contains("[Position out of bounds!]"));
    EXPECT_TRUE(current.value.empty());
}

namespace
{
// Puts an array of variable-sized strings ahead of A: its end is found by walking the strings, so
// the stored count governs how far the search goes.
struct NamesThenA
{
    std::vector<std::string> names{"x"};
    SInt32 a = 4;
    static const char* GetTypeString() { return "NamesThenA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(names, "Names");
        transfer.Transfer(a, "A");
    }
};
} // namespace

TEST(SafeBinaryRead, CorruptCountInASkippedFieldDoesNotHang)
{
    RegisterSafeReadConversions();
    NamesThenA stored;
    TypeTree tree;
    GenerateTypeTreeOfValue(stored, tree);
    std::vector<UInt8> bytes = WriteToBytes<BinaryWrite>(stored);
    bytes[3] = 0x7F;
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    // Asks for "A" only, so the search walks past the stored names.
    LogCapture log;
    SInt32 a = -1;
    // Enters the root by hand instead of through the struct's own Transfer, which would ask for
    // Names too; EndTransfer has to match it.
    reader.BeginTransfer("Base", "NamesThenA", nullptr);
    reader.Transfer(a, "A");
    reader.EndTransfer();
    reader.End();
    EXPECT_TRUE(log.Contains("is corrupted!"));
    // A does exist in the tree, so unlike a missing field it is read, but at a position out of
    // bounds, and gets zero in place of -1.
    EXPECT_EQ(a, 0);
}
