/*
 * Checks the table that ties vertex channels to shader targets: which pairs are allowed, how
 * binding and unbinding update the slots and the two masks, and how two sets merge. Rejected pairs
 * go to an error reporter, which the fixture points at a shared list so that tests can compare the
 * messages.
 */
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> gReports;

class ChannelBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is global and outlives a test, so messages from an earlier test have to go
        // first.
        gReports.clear();
        SetChannelBindingErrorReporter([](const std::string& message) { gReports.push_back(message); });
    }
    void TearDown() override { SetChannelBindingErrorReporter(nullptr); }
};
} // namespace

TEST_F(ChannelBindings, ValidPairsFollowTheTargetTable)
{
    struct Pair
    {
        int source, target;
        bool valid;
    };
    // Source -1 stands for no channel. Target 13 takes it, while targets 0 and 29 lie outside the
    // accepted range and fail with a source that is otherwise fine.
    const Pair pairs[] = {{0, 1, true},   {1, 1, false}, {2, 2, true},  {1, 3, true},
                          {3, 4, true},   {4, 12, true}, {5, 7, true},  {0, 5, false},
                          {-1, 13, true}, {1, 28, true}, {0, 0, false}, {0, 29, false}};
    for (const Pair& p : pairs)
        EXPECT_EQ(IsValidChannelBinding(p.source, p.target), p.valid) << p.source << " to " << p.target;
}

TEST_F(ChannelBindings, BindSetsSlotAndBothMasks)
{
    VertexChannelBindings b;
    b.Bind(VertexChannelFromName("VERTEX"), 1);
    EXPECT_EQ(b.slots[1], 0);
    EXPECT_EQ(b.targetsMask, 1u << 1);
    EXPECT_EQ(b.sourcesMask, 1u << 0);

    // An unknown name is no channel: accepted by the free targets, without a source bit.
    b.Bind(VertexChannelFromName("vertex"), 13);
    EXPECT_EQ(b.slots[13], -1);
    EXPECT_TRUE(b.targetsMask & (1u << 13));
    EXPECT_EQ(b.sourcesMask, 1u << 0);
    EXPECT_TRUE(gReports.empty());
}

TEST_F(ChannelBindings, InvalidBindIsReportedAndChangesNothing)
{
    VertexChannelBindings b;
    b.Bind(kChannelVertex, 0);
    EXPECT_EQ(gReports, (std::vector<std::string>{"Invalid channel binding (VERTEX to 0)"}));
    EXPECT_EQ(b.targetsMask, 0u);
    EXPECT_EQ(b.slots[0], -1);
    // Target 2 does need a real channel, unlike target 13 above.
    b.Bind(-1, 2);
    EXPECT_EQ(gReports.back(), "Invalid channel binding (<none> to 2)");
}

TEST_F(ChannelBindings, UnbindKeepsTheSourceBit)
{
    VertexChannelBindings b;
    b.Bind(kChannelNormal, kTargetNormal);
    b.Unbind(kTargetNormal);
    EXPECT_EQ(b.slots[kTargetNormal], -1);
    EXPECT_EQ(b.targetsMask, 0u);
    // The source mask can therefore name a channel that no slot uses any more; the slots and the
    // target mask tell what is bound.
    EXPECT_EQ(b.sourcesMask, 1u << kChannelNormal);
}

TEST_F(ChannelBindings, MergeTakesValidBindingsAndKeepsTheRest)
{
    VertexChannelBindings mine;
    mine.Bind(kChannelTexCoord0, 4);
    mine.Bind(kChannelVertex, 1);
    VertexChannelBindings other;
    other.Bind(kChannelColor, 2);
    // Writing the slot directly leaves bit 4 of the target mask unset, yet the merge is expected
    // to report the pair.
    other.slots[4] = kChannelNormal; // not a pair Bind would accept
    // Target 2 is taken over, target 4 keeps its old source because the new one is invalid, and
    // target 1 stays because the other set has nothing there.
    mine.Merge(other);
    EXPECT_EQ(mine.slots[2], kChannelColor);
    EXPECT_EQ(mine.slots[4], kChannelTexCoord0);
    EXPECT_EQ(mine.slots[1], kChannelVertex);
    EXPECT_EQ(gReports, (std::vector<std::string>{"Invalid channel binding (NORMAL to 4)"}));
}

TEST_F(ChannelBindings, NamesMatchExactly)
{
    // The position in this array is the channel number that the lookup must return.
    const char* names[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(VertexChannelFromName(names[i]), i);
    EXPECT_EQ(VertexChannelFromName("TEXCOORD0"), -1);
    EXPECT_EQ(VertexChannelFromName("Normal"), -1);
    EXPECT_EQ(VertexChannelFromName(nullptr), -1);
}
