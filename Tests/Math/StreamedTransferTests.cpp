/*
 * Math values go through the binary writers and back through the matching readers, and the tests
 * check both the bytes and the values. Two helpers wrap the cache set-up around one Transfer call,
 * and one struct gathers the math types so that a single stream covers them. The last test also
 * builds a type tree from that struct and hands it to the safe reader as the description of the
 * bytes.
 */
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The caller names Writer, while T is deduced. The value is a non-const reference because the same
// Transfer function also serves for reading. End comes before the return, and the tests expect the
// vector then to hold exactly the bytes written.
template <class Writer, class T>
std::vector<UInt8> WriteToBytes(T& value)
{
    std::vector<UInt8> bytes;
    MemoryCacher cache(bytes, 0);
    Writer writer;
    writer.GetCache().InitWrite(cache, 0);
    writer.Transfer(value, "Base");
    writer.GetCache().End();
    return bytes;
}

// The readable range is the whole vector, and value is overwritten in place. The flags go to the
// reader's constructor: the swapped reader is paired with kTransferSwapEndian, the native one
// keeps 0.
template <class Reader, class T>
void ReadFromBytes(std::vector<UInt8>& bytes, T& value, UInt32 flags = 0)
{
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    Reader reader(flags);
    reader.GetCache().InitRead(cache, 0, static_cast<int>(bytes.size()));
    reader.Transfer(value, "Base");
    reader.GetCache().End();
}

struct AllMathTypes
{
    Vector2f vector2{1.5f, -2.0f};
    Vector3f vector3{3, 4, 5};
    Quaternionf rotation{0.1f, 0.2f, 0.3f, 0.9f};
    Matrix4x4f matrix;
    ColorRGBAf color{0.25f, 0.5f, 0.75f, 1.0f};
    Rectf rect{1, 2, 3, 4};
    AABB bounds{Vector3f(1, 2, 3), Vector3f(4, 5, 6)};
    // The value changes when its bytes are reversed: 0x80000001 would become 0x01000080.
    BitField mask{0x80000001u};

    static const char* GetTypeString() { return "AllMathTypes"; }
    // Writing and reading both run this function, so the field order agrees on both sides. The
    // names become the paths looked up in the type tree.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vector2, "m_Vector2");
        transfer.Transfer(vector3, "m_Vector3");
        transfer.Transfer(rotation, "m_Rotation");
        transfer.Transfer(matrix, "m_Matrix");
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(rect, "m_Rect");
        transfer.Transfer(bounds, "m_Bounds");
        transfer.Transfer(mask, "m_Mask");
    }
};

AllMathTypes MakeValues()
{
    AllMathTypes values;
    for (int i = 0; i < 16; i++)
        values.matrix[i] = float(i) * 0.5f;
    return values;
}

void ExpectSame(const AllMathTypes& a, const AllMathTypes& b)
{
    EXPECT_EQ(a.vector2, b.vector2);
    EXPECT_EQ(a.vector3, b.vector3);
    EXPECT_EQ(a.rotation, b.rotation);
    // Compares the 64 bytes themselves, so even 0.0 and -0.0 would count as different, unlike with
    // ==.
    EXPECT_EQ(std::memcmp(a.matrix.m_Data, b.matrix.m_Data, sizeof(a.matrix.m_Data)), 0);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.rect, b.rect);
    EXPECT_EQ(a.bounds, b.bounds);
    EXPECT_EQ(a.mask, b.mask);
}

TEST(MathStreamedTransfer, MatrixStreamRunsRowByRow)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; i++)
        m[i] = float(i);
    std::vector<UInt8> bytes = WriteToBytes<BinaryWrite>(m);
    // The copy below takes 64 bytes out of the vector, so a wrong size has to end the test here.
    ASSERT_EQ(bytes.size(), 64u);
    float stream[16];
    std::memcpy(stream, bytes.data(), sizeof(stream));
    // Memory index r + 4c holds the value r + 4c; the stream walks rows: 0, 4, 8, 12, 1, 5, ...
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
            EXPECT_EQ(stream[row * 4 + column], float(row + column * 4));
}

TEST(MathStreamedTransfer, EveryTypeRoundTripsInBothByteOrders)
{
    AllMathTypes written = MakeValues();
    // 8 + 12 + 16 + 64 + 16 + 16 + 24 + 4 bytes, no padding.
    std::vector<UInt8> little = WriteToBytes<BinaryWrite>(written);
    EXPECT_EQ(little.size(), 160u);
    AllMathTypes read;
    ReadFromBytes<BinaryRead>(little, read);
    ExpectSame(read, written);

    std::vector<UInt8> big = WriteToBytes<SwappedBinaryWrite>(written);
    AllMathTypes readSwapped;
    ReadFromBytes<SwappedBinaryRead>(big, readSwapped, kTransferSwapEndian);
    ExpectSame(readSwapped, written);
}

TEST(MathStreamedTransfer, TypeTreeAndSafeRead)
{
    AllMathTypes written = MakeValues();
    TypeTree tree;
    GenerateTypeTreeOfValue(written, tree);

    struct Case
    {
        const char* path;
        const char* type;
        int byteSize;
        int version;
    };
    // Paths are member names joined by dots. The size of a compound node covers its children:
    // m_Bounds holds two Vector3f of 12 bytes, which gives 24. The type is the GetTypeString text,
    // hence ColorRGBA for a ColorRGBAf.
    const Case cases[] = {
        {"m_Vector2", "Vector2f", 8, 1},      {"m_Vector3", "Vector3f", 12, 1},
        {"m_Rotation", "Quaternionf", 16, 1}, {"m_Matrix", "Matrix4x4f", 64, 1},
        {"m_Matrix.e01", "float", 4, 1},      {"m_Color", "ColorRGBA", 16, 1},
        {"m_Rect", "Rectf", 16, 2},           {"m_Rect.height", "float", 4, 1},
        {"m_Bounds", "AABB", 24, 1},          {"m_Bounds.m_Extent", "Vector3f", 12, 1},
        {"m_Mask", "BitField", 4, 2},         {"m_Mask.m_Bits", "UInt32", 4, 1},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
        EXPECT_EQ(node->m_ByteSize, c.byteSize) << c.path;
        EXPECT_EQ(node->m_Version, c.version) << c.path;
    }
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Color.g")->m_MetaFlag, 1u);

    std::vector<UInt8> bytes = WriteToBytes<BinaryWrite>(written);
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    // The tree was generated from the same type that is read here, so the stored layout and the
    // current one agree.
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    AllMathTypes read;
    reader.Transfer(read, "Base");
    reader.End();
    ExpectSame(read, written);
}
} // namespace
