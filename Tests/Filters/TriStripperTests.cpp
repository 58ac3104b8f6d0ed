// The stripifier and the strip conventions: the strips of small known inputs, their expansion back into
// the same triangles with the same winding, and the non-manifold refusal.
#include "Runtime/Filters/Mesh/TriStripper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
using Triangle = std::array<UInt32, 3>;

// A triangle up to rotation (the same winding), so lists can be compared as sets.
Triangle Canonical(Triangle t)
{
    // Rotating the smallest index to the front keeps the winding: (2, 1, 3) becomes (1, 3, 2),
    // which still differs from the opposite winding (1, 2, 3).
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

std::vector<Triangle> SortedTriangles(const std::vector<UInt32>& list)
{
    std::vector<Triangle> out;
    // Written as i + 2 < size because size() - 2 would wrap around for an empty list. The sort
    // below removes the order but keeps duplicates, so a triangle emitted twice is noticed.
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        out.push_back(Canonical({list[i], list[i + 1], list[i + 2]}));
    std::sort(out.begin(), out.end());
    return out;
}

struct StripCase
{
    const char* label;
    std::vector<UInt32> triangles;
    std::vector<UInt32> expectedStrip; // empty: only the expansion is checked
    size_t expectedLength;             // 0: whatever the run gives
};

class StripifyCases : public testing::TestWithParam<StripCase>
{
};

TEST_P(StripifyCases, GivesOneStripThatExpandsToTheSameTriangles)
{
    const StripCase& c = GetParam();
    std::vector<UInt32> strip;
    ASSERT_TRUE(Stripify(c.triangles.data(), static_cast<int>(c.triangles.size()), strip));
    if (!c.expectedStrip.empty())
    {
        EXPECT_EQ(strip, c.expectedStrip);
    }
    if (c.expectedLength != 0)
    {
        EXPECT_EQ(strip.size(), c.expectedLength);
    }
    std::vector<UInt32> expanded;
    AppendStripAsTriangles(strip.data(), static_cast<int>(strip.size()), expanded);
    EXPECT_EQ(SortedTriangles(expanded), SortedTriangles(c.triangles));
    // Windows that repeat an index do not count. The 9 indices of "Separate" make 7 windows, five
    // of them degenerate, which leaves the 2 input triangles.
    EXPECT_EQ(CountStripTriangles(strip.data(), static_cast<int>(strip.size())),
              static_cast<int>(c.triangles.size() / 3));
}

std::vector<UInt32> GridTriangles(int cells)
{
    std::vector<UInt32> out;
    // A row has one vertex more than it has cells.
    const UInt32 side = static_cast<UInt32>(cells + 1);
    for (UInt32 y = 0; y < static_cast<UInt32>(cells); ++y)
        for (UInt32 x = 0; x < static_cast<UInt32>(cells); ++x)
        {
            const UInt32 v = y * side + x;
            // Both triangles of a cell share the diagonal from v + 1 to v + side and wind the same
            // way. With 6 cells, the first cell gives (0, 1, 7) and (7, 1, 8).
            out.insert(out.end(), {v, v + 1, v + side, v + side, v + 1, v + side + 1});
        }
    return out;
}

std::vector<UInt32> DisjointTriangles(int count)
{
    std::vector<UInt32> out;
    // No index occurs twice, so no triangles share an edge and a single strip has to bridge every
    // gap with degenerate windows.
    for (UInt32 i = 0; i < static_cast<UInt32>(count) * 3; ++i)
        out.push_back(i);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Stripifier, StripifyCases,
                         testing::Values(
                             // Two triangles over the edge (1, 2).
                             StripCase{"SharedEdge", {0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}, 4},
                             // Joined by the degenerate windows (1, 1, 5), (1, 5, 5), (5, 5, 5), (5, 5, 3);
                             // the extra 5 keeps the second triangle on an even window.
                             StripCase{"Separate", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}, 9},
                             StripCase{"FanAroundVertex0", {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}, {}, 11},
                             StripCase{"Grid", GridTriangles(6), {}, 0},
                             StripCase{"ManyDisjoint", DisjointTriangles(7), {}, 0}),
                         [](const testing::TestParamInfo<StripCase>& info)
                         { return std::string(info.param.label); });

TEST(Stripifier, NonManifoldEdgeFailsAndLeavesTheOutputAlone)
{
    // All three triangles use the edge between 0 and 1, one more than a manifold edge allows.
    const std::vector<UInt32> triangles = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    // The 42 is a marker: a refusal must neither clear the output nor append to it.
    std::vector<UInt32> strip = {42};
    EXPECT_FALSE(Stripify(triangles.data(), static_cast<int>(triangles.size()), strip));
    EXPECT_EQ(strip, std::vector<UInt32>{42});
}

struct CountCase
{
    std::vector<UInt32> strip;
    int triangles;
    std::vector<UInt32> expanded;
};

TEST(StripConvention, CountsAndExpandsNonDegenerateWindowsWithOneWinding)
{
    // Odd windows have their first two indices swapped to keep the winding. In {0, 1, 2, 3},
    // window 1 is (1, 2, 3) and comes out as (2, 1, 3); in the last case window 3 is (2, 3, 4) and
    // comes out as (3, 2, 4).
    const CountCase cases[] = {
        {{0, 1}, 0, {}},
        {{4, 4, 4, 4}, 0, {}},
        {{0, 1, 2, 3}, 2, {0, 1, 2, 2, 1, 3}},
        // Windows (1, 2, 2) and (2, 2, 3) are degenerate; parity still counts them.
        {{0, 1, 2, 2, 3}, 1, {0, 1, 2}},
        {{0, 1, 2, 2, 3, 4}, 2, {0, 1, 2, 3, 2, 4}},
    };
    for (const CountCase& c : cases)
    {
        EXPECT_EQ(CountStripTriangles(c.strip.data(), static_cast<int>(c.strip.size())), c.triangles);
        // The same strip in 16-bit indices must give the same count and the same 32-bit triangles.
        std::vector<UInt16> narrow(c.strip.begin(), c.strip.end());
        EXPECT_EQ(CountStripTriangles(narrow.data(), static_cast<int>(narrow.size())), c.triangles);
        std::vector<UInt32> expanded, expanded16;
        AppendStripAsTriangles(c.strip.data(), static_cast<int>(c.strip.size()), expanded);
        AppendStripAsTriangles(narrow.data(), static_cast<int>(narrow.size()), expanded16);
        // Compared without sorting, so the order of the triangles and the first corner of each are
        // fixed as well.
        EXPECT_EQ(expanded, c.expanded);
        EXPECT_EQ(expanded16, c.expanded);
    }
}
} // namespace
