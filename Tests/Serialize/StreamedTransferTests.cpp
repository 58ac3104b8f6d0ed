/*
 * Values are streamed into bytes and back without a file around them, using the plain visitors for
 * little-endian data and the swapped ones for big-endian. A wide struct checks that both
 * directions agree, and small ones pin down exact bytes for padding, raw data and references. The
 * last tests feed corrupt counts and lengths to the reader and check its messages and what remains
 * in the container.
 */
#include "Runtime/Serialize/TransferFunctions/SwappedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SwappedBinaryWrite.h"
#include "Tests/Serialize/SerializeTestUtilities.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
// Made of single bytes, so its stored form is the same in both byte orders.
struct Colour32
{
    UInt8 r = 0, g = 0, b = 0, a = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
    bool operator==(const Colour32&) const = default;
};

// One struct holds each kind of field the tests stream. The same Transfer both writes and reads
// it, so the default comparison can check a whole round trip at once.
struct EveryKind
{
    bool flag = false;
    UInt8 byte = 0;
    SInt8 signedByte = 0;
    char character = 0;
    UInt16 u16 = 0;
    SInt16 s16 = 0;
    SInt32 s32 = 0;
    UInt32 u32 = 0;
    float f = 0;
    double d = 0;
    std::string text;
    std::vector<float> floats;
    std::vector<std::string> names;
    std::map<std::string, SInt32> table;
    std::set<SInt16> keys;
    std::pair<SInt32, std::string> pair;
    Colour32 colour;

    static const char* GetTypeString() { return "EveryKind"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Transfer(byte, "byte");
        transfer.Transfer(signedByte, "signedByte");
        transfer.Transfer(character, "character");
        // The four single bytes above already fill four bytes, so this adds nothing now. It would
        // pad if one of them were removed.
        transfer.Align();
        transfer.Transfer(u16, "u16");
        transfer.Transfer(s16, "s16");
        transfer.Transfer(s32, "s32");
        transfer.Transfer(u32, "u32");
        transfer.Transfer(f, "f");
        transfer.Transfer(d, "d");
        transfer.Transfer(text, "text");
        transfer.Transfer(floats, "floats");
        transfer.Transfer(names, "names");
        transfer.Transfer(table, "table");
        transfer.Transfer(keys, "keys");
        // Two keys take 4 + 2 * 2 = 8 bytes, so nothing is added here either; an odd number of
        // keys would end two bytes short of a multiple of 4.
        transfer.Align();
        transfer.Transfer(pair, "pair");
        transfer.Transfer(colour, "colour");
    }
    bool operator==(const EveryKind&) const = default;
};

EveryKind MakeEveryKind()
{
    EveryKind value;
    value.flag = true;
    // 200 would turn negative if read as a signed byte. The other values are picked in the same
    // spirit: 0xBEEF and 0xDEADBEEF change when their bytes are reversed, and the list of names
    // ends with an empty string.
    value.byte = 200;
    value.signedByte = -3;
    value.character = 'z';
    value.u16 = 0xBEEF;
    value.s16 = -2;
    value.s32 = -123456;
    value.u32 = 0xDEADBEEF;
    value.f = 1.5f;
    value.d = -2.25;
    value.text = "hello";
    value.floats = {1, 2, 3};
    value.names = {"a", "bcd", ""};
    value.table = {{"one", 1}, {"two", 2}};
    value.keys = {5, -5};
    value.pair = {7, "seven"};
    value.colour = {1, 2, 3, 4};
    return value;
}

template <class Writer, class Reader>
void ExpectRoundTrip()
{
    EveryKind original = MakeEveryKind();
    std::vector<UInt8> bytes = WriteToBytes<Writer>(original);
    EveryKind copy;
    int end = ReadFromBytes<Reader>(bytes, copy);
    // Ending exactly at the last byte shows that the reader took the same padding as the writer.
    // Equal fields alone could miss unread bytes at the end.
    EXPECT_EQ(end, static_cast<int>(bytes.size()));
    EXPECT_TRUE(copy == original);
}
} // namespace

TEST(StreamedTransfer, WriteThenReadGivesTheSameFieldsInBothByteOrders)
{
    ExpectRoundTrip<BinaryWrite, BinaryRead>();
    ExpectRoundTrip<SwappedBinaryWrite, SwappedBinaryRead>();
}

TEST(StreamedTransfer, BothByteOrdersDifferOnlyInMultiByteValues)
{
    EveryKind value = MakeEveryKind();
    std::vector<UInt8> little = WriteToBytes<BinaryWrite>(value);
    std::vector<UInt8> big = WriteToBytes<SwappedBinaryWrite>(value);
    ASSERT_EQ(little.size(), big.size());
    // The first four fields are single bytes and keep their order; the colour at the end too.
    EXPECT_EQ(std::vector<UInt8>(little.begin(), little.begin() + 4),
              std::vector<UInt8>(big.begin(), big.begin() + 4));
    EXPECT_EQ(std::vector<UInt8>(little.end() - 4, little.end()), Bytes({1, 2, 3, 4}));
    EXPECT_EQ(std::vector<UInt8>(big.end() - 4, big.end()), Bytes({1, 2, 3, 4}));
    // Without this, a swapped writer that swapped nothing would pass all the checks above.
    EXPECT_NE(little, big);
}

TEST(StreamedTransfer, StringsArePaddedToFourBytes)
{
    // Starting at a multiple of 4: "" is four zero bytes, "abcde" is 4 + 5 + 3 bytes.
    std::string empty;
    // An empty string is just its length, and four bytes need no padding.
    EXPECT_EQ(WriteToBytes<BinaryWrite>(empty), Bytes({0, 0, 0, 0}));
    std::string five = "abcde";
    EXPECT_EQ(WriteToBytes<BinaryWrite>(five), Bytes({5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}));
    EXPECT_EQ(WriteToBytes<SwappedBinaryWrite>(five), Bytes({0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}));

    std::vector<UInt8> bytes = Bytes({5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0});
    std::string read;
    // The returned position includes the three padding bytes, so a value that followed would start
    // at 12.
    EXPECT_EQ(ReadFromBytes<BinaryRead>(bytes, read), 12);
    EXPECT_EQ(read, "abcde");
}

TEST(StreamedTransfer, SwappedReadReversesMultiByteValuesOnly)
{
    std::vector<UInt8> one = Bytes({0, 0, 0, 1});
    SInt32 value = 0;
    ReadFromBytes<SwappedBinaryRead>(one, value);
    EXPECT_EQ(value, 1);

    std::vector<UInt8> colourBytes = Bytes({9, 8, 7, 6});
    Colour32 colour;
    ReadFromBytes<SwappedBinaryRead>(colourBytes, colour);
    EXPECT_TRUE((colour == Colour32{9, 8, 7, 6}));

    // 0x3F800000 is the bit pattern of 1.0f, given here with its high byte first.
    std::vector<UInt8> floatBytes = Bytes({0x3F, 0x80, 0, 0});
    float f = 0;
    ReadFromBytes<SwappedBinaryRead>(floatBytes, f);
    EXPECT_EQ(f, 1.0f);
}

TEST(StreamedTransfer, AnyNonZeroByteReadsAsTrue)
{
    std::vector<UInt8> two = Bytes({2});
    bool flag = false;
    ReadFromBytes<BinaryRead>(two, flag);
    EXPECT_TRUE(flag);
    // The byte 2 is not kept: once read as true, the flag is written as 1.
    EXPECT_EQ(WriteToBytes<BinaryWrite>(flag), Bytes({1}));
}

namespace
{
struct Blob
{
    std::vector<UInt8> bytes;
    SInt32 after = 0;
    static const char* GetTypeString() { return "Blob"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        UInt32 size = static_cast<UInt32>(bytes.size());
        SInt32 position = 0;
        // This handles the size and yields the position of the data, which is then copied
        // separately. When reading, the vector must be resized between the two steps, or there
        // would be no room for the bytes. A visitor that neither reads nor writes copies nothing.
        transfer.TransferTypelessData(size, position, "image data");
        if constexpr (TransferFunction::IsReading())
        {
            bytes.resize(size);
            transfer.ReadTypelessDataAt(position, 0, size, bytes.data());
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            transfer.WriteTypelessDataAt(position, 0, size, bytes.data());
        }
        transfer.Transfer(after, "after");
    }
};
} // namespace

TEST(StreamedTransfer, TypelessDataIsSizedAndPadded)
{
    Blob blob;
    blob.bytes = {1, 2, 3, 4, 5};
    blob.after = 7;
    std::vector<UInt8> bytes = WriteToBytes<BinaryWrite>(blob);
    // The size takes 4 bytes and the data 5, which ends at 9. Three zero bytes lead to 12, where
    // the next field begins.
    EXPECT_EQ(bytes, Bytes({5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 7, 0, 0, 0}));

    Blob read;
    ReadFromBytes<BinaryRead>(bytes, read);
    EXPECT_EQ(read.bytes, blob.bytes);
    EXPECT_EQ(read.after, 7);
}

namespace
{
struct Ref
{
    SInt32 id = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(id);
    }
};
struct Holder
{
    Ref ref;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ref, "m_Ref");
    }
};
} // namespace

TEST(StreamedTransfer, ReferencesWithoutFileFlagAreTheRawInstanceID)
{
    Holder holder;
    holder.ref.id = -8;
    std::vector<UInt8> bytes = WriteToBytes<BinaryWrite>(holder);
    // The first word is -8 as a little-endian number and the second is zero. Reading without the
    // flag takes the ID back from the first word unchanged.
    EXPECT_EQ(bytes, Bytes({0xF8, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    Holder read;
    ReadFromBytes<BinaryRead>(bytes, read);
    EXPECT_EQ(read.ref.id, -8);
    // With the file flag and no file to ask, (0, 0) is the null reference.
    std::vector<UInt8> null = Bytes({0, 0, 0, 0, 0, 0, 0, 0});
    // Starts from a value other than 0 so that the check below proves the reader overwrote it.
    read.ref.id = 5;
    ReadFromBytes<BinaryRead>(null, read, kTransferFileReferences);
    EXPECT_EQ(read.ref.id, 0);
}

// Corrupt counts and lengths are checked against the bytes that are there: the reader logs the corruption
// once, allocates nothing large and leaves the container empty.
struct CorruptCountCase
{
    const char* name;
    std::vector<UInt8> bytes;
    const char* reason;
};

class StreamedTransferCorruptCount : public testing::TestWithParam<CorruptCountCase>
{
};

TEST_P(StreamedTransferCorruptCount, IsRefusedWithTheCorruptionMessage)
{
    std::vector<UInt8> bytes = GetParam().bytes;
    // The old element must be gone afterwards, which shows that a refused count clears the
    // container instead of leaving it untouched.
    std::vector<std::string> value = {"kept?"};
    LogCapture log;
    ReadFromBytes<BinaryRead>(bytes, value);
    std::string text = log.Take();
    EXPECT_NE(text.find("is corrupted! Remove it and launch zelvo again!"), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
    EXPECT_TRUE(value.empty());
}

// 0xFF, 0xFF, 0xFF, 0x7F is the largest positive count, and four bytes of 0xFF are -1, which has
// its own message. The count of 3 is the close case: three strings need at least 3 * 4 = 12 bytes
// for their lengths, but 8 follow, enough for two.
INSTANTIATE_TEST_SUITE_P(
    Counts, StreamedTransferCorruptCount,
    testing::Values(CorruptCountCase{"Huge", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}),
                                     "[Position out of bounds!]"},
                    CorruptCountCase{"Negative", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "[Size smaller than 0]"},
                    CorruptCountCase{"OneTooMany", Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                                     "[Position out of bounds!]"}),
    [](const testing::TestParamInfo<CorruptCountCase>& info) { return info.param.name; });

TEST(StreamedTransfer, CorruptStringLengthInsideAnArrayDoesNotAllocate)
{
    // One element whose length claims 2 GB.
    std::vector<UInt8> bytes = Bytes({1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 'a'});
    // The count of 1 is plausible, so the element is created. Its length of 0x7FFFFFF0 is then
    // compared with the single byte left and refused, which leaves one empty string instead of an
    // empty vector.
    std::vector<std::string> value;
    LogCapture log;
    ReadFromBytes<BinaryRead>(bytes, value);
    EXPECT_TRUE(log.Contains("[Position out of bounds!]"));
    ASSERT_EQ(value.size(), 1u);
    EXPECT_TRUE(value[0].empty());
}
