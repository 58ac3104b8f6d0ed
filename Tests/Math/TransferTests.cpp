#include "Runtime/Math/AABB.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace
{
// Records the fields a type's transfer visits, in order, and the address of each leaf.
class RecordingTransfer
{
public:
    struct Field
    {
        std::string path;
        const void* address;
        int metaFlags;
    };
    std::vector<Field> fields;
    // One value for the whole recording: a type that does not call SetVersion leaves it at 1, and
    // a call from a nested type would overwrite that of the outer one.
    int version = 1;

    // Arithmetic types, bool included, are leaves and get recorded; any other type is entered
    // through its own Transfer. For an AABB, m_Center sets the prefix to "m_Center." and its x is
    // recorded as "m_Center.x". Flags given to a compound field are not kept.
    template <class T>
    void Transfer(T& value, const char* name, int metaFlags = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
            fields.push_back({m_Prefix + name, &value, metaFlags});
        else
        {
            // The prefix is put back after the nested call; otherwise the next sibling would be
            // recorded under "m_Center.m_Extent.".
            std::string saved = m_Prefix;
            m_Prefix += std::string(name) + ".";
            value.Transfer(*this);
            m_Prefix = saved;
        }
    }
    void SetVersion(int v) { version = v; }

    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const Field& f : fields)
            paths.push_back(f.path);
        return paths;
    }

private:
    std::string m_Prefix;
};

TEST(MathTransfer, MatrixIsWrittenRowByRow)
{
    Matrix4x4f m;
    RecordingTransfer transfer;
    // Called on the matrix directly, so the prefix is empty and the paths are bare names such as
    // "e01".
    m.Transfer(transfer);
    ASSERT_EQ(transfer.fields.size(), 16u);
    // "eRC" is row R, column C, which lives at memory index R + 4C: "e01" is element 4.
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
        {
            const RecordingTransfer::Field& f = transfer.fields[row * 4 + column];
            EXPECT_EQ(f.path, "e" + std::to_string(row) + std::to_string(column));
            EXPECT_EQ(f.address, &m.m_Data[row + column * 4]);
        }
    EXPECT_STREQ(Matrix4x4f::GetTypeString(), "Matrix4x4f");
}

TEST(MathTransfer, FieldNamesAndTypeNames)
{
    struct Case
    {
        const char* typeName;
        const char* expectedTypeName;
        std::vector<std::string> paths;
        int version;
    };
    // The value is a copy that ends with the lambda, so the recorded addresses must not be used
    // afterwards; only paths, flags and version are read from these results.
    auto record = [](auto value)
    {
        RecordingTransfer transfer;
        value.Transfer(transfer);
        return transfer;
    };
    RecordingTransfer aabb = record(AABB());
    RecordingTransfer rect = record(Rectf());
    RecordingTransfer color = record(ColorRGBAf());
    RecordingTransfer bits = record(BitField());
    RecordingTransfer quaternion = record(Quaternionf());
    RecordingTransfer vector2 = record(Vector2f());
    const Case cases[] = {
        {AABB::GetTypeString(), "AABB", aabb.Paths(), aabb.version},
        {Rectf::GetTypeString(), "Rectf", rect.Paths(), rect.version},
        {ColorRGBAf::GetTypeString(), "ColorRGBA", color.Paths(), color.version},
        {BitField::GetTypeString(), "BitField", bits.Paths(), bits.version},
        {Quaternionf::GetTypeString(), "Quaternionf", quaternion.Paths(), quaternion.version},
        {Vector2f::GetTypeString(), "Vector2f", vector2.Paths(), vector2.version},
    };
    // Matched to cases by index, as is expectedVersions, so a new type needs an entry at the same
    // position in all three arrays.
    const std::vector<std::string> expectedPaths[] = {
        {"m_Center.x", "m_Center.y", "m_Center.z", "m_Extent.x", "m_Extent.y", "m_Extent.z"},
        {"x", "y", "width", "height"},
        {"r", "g", "b", "a"},
        {"m_Bits"},
        {"x", "y", "z", "w"},
        {"x", "y"},
    };
    const int expectedVersions[] = {1, 2, 1, 2, 1, 1};
    for (size_t i = 0; i < std::size(cases); i++)
    {
        EXPECT_STREQ(cases[i].typeName, cases[i].expectedTypeName);
        EXPECT_EQ(cases[i].paths, expectedPaths[i]) << cases[i].expectedTypeName;
        EXPECT_EQ(cases[i].version, expectedVersions[i]) << cases[i].expectedTypeName;
    }
    EXPECT_EQ(color.fields[0].metaFlags, 1);
    EXPECT_EQ(bits.fields[0].metaFlags, 1);
    EXPECT_STREQ(Vector3f::GetTypeString(), "Vector3f");
}

TEST(MathTransfer, ViewportReadsTheOrthographicSizeLast)
{
    Viewport viewport;
    EXPECT_EQ(viewport.orthographicSize, 100.0f);
    // The f suffix matters: the float 0.1f does not equal the double 0.1.
    EXPECT_EQ(viewport.nearClip, 0.1f);
    EXPECT_EQ(viewport.farClip, 1000.0f);
    EXPECT_EQ(viewport.fov, 47.0f);
    EXPECT_EQ(viewport.aspect, 1.0f);
    EXPECT_FALSE(viewport.isOrthographic);

    RecordingTransfer transfer;
    viewport.Transfer(transfer);
    // Names are compared exactly, including the spaces and the spelling "orthgraphic", so tidying
    // one up in Viewport fails this test.
    const std::vector<std::string> expected = {"nearClip", "farClip",          "fov",
                                               "aspect",   "is ortho graphic", "orthgraphic size"};
    EXPECT_EQ(transfer.Paths(), expected);
    EXPECT_EQ(transfer.fields.back().address, &viewport.orthographicSize);
}
} // namespace
