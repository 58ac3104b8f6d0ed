#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
Object* Fake(int n)
{
    return reinterpret_cast<Object*>(static_cast<std::uintptr_t>(n) * 8);
}

std::vector<int> IDsInIterationOrder(const InstanceIDMap& map)
{
    std::vector<int> ids;
    for (const InstanceIDMap::Node& entry : map)
        ids.push_back(entry.id);
    return ids;
}

TEST(InstanceIDMap, StartsWith193BucketsAndGrowsAlongThePrimeList)
{
    InstanceIDMap map(100);
    EXPECT_EQ(map.BucketCount(), 193u);
    for (int i = 1; i <= 193; ++i)
        map.Insert(2 * i, Fake(i));
    EXPECT_EQ(map.BucketCount(), 193u);
    // The 194th element exceeds the bucket count: the next prime not below 194.
    map.Insert(2 * 194, Fake(194));
    EXPECT_EQ(map.BucketCount(), 389u);
    EXPECT_EQ(map.Size(), 194u);
    for (int i = 1; i <= 194; ++i)
        EXPECT_EQ(map.Find(2 * i), Fake(i));

    EXPECT_EQ(InstanceIDMap::NextPrime(0), 53u);
    EXPECT_EQ(InstanceIDMap::NextPrime(53), 53u);
    EXPECT_EQ(InstanceIDMap::NextPrime(54), 97u);
    EXPECT_EQ(InstanceIDMap::NextPrime(4294967295ul), 4294967291ul);
}

TEST(InstanceIDMap, HashIsHalfTheIDTruncatedAsUnsigned)
{
    // -2 / 2 = -1 = 4294967295 as unsigned; 4294967295 mod 193 = 107.
    EXPECT_EQ(InstanceIDMap::BucketIndex(-2, 193), 107u);
    EXPECT_EQ(InstanceIDMap::BucketIndex(-4, 193), 106u);
    EXPECT_EQ(InstanceIDMap::BucketIndex(-6, 193), 105u);
    // Truncation toward zero: -1 / 2 = 0, 3 / 2 = 1.
    EXPECT_EQ(InstanceIDMap::BucketIndex(-1, 193), 0u);
    EXPECT_EQ(InstanceIDMap::BucketIndex(3, 193), 1u);
    EXPECT_EQ(InstanceIDMap::BucketIndex(2, 193), 1u);
}

TEST(InstanceIDMap, ReductionByReciprocalMatchesTheModuloForEveryListedPrime)
{
    // -2 hashes to 2^32 - 1, the largest hash; INT_MAX to 2^30 - 1 and INT_MIN to 3 * 2^30.
    const int ids[] = {0, 1, -1, 2, -2, 387, 388, INT_MAX, INT_MIN, INT_MIN + 1, 123456789, -987654321};
    std::size_t prime = 0;
    do
    {
        prime = InstanceIDMap::NextPrime(prime + 1);
        const std::uint64_t reciprocal = InstanceIDMap::ReciprocalOf(prime);
        for (int id : ids)
            EXPECT_EQ(InstanceIDMap::BucketIndex(id, prime, reciprocal),
                      InstanceIDMap::BucketIndex(id, prime))
                << "id " << id << ", " << prime << " buckets";
        // A sweep over the whole ID range in steps of 4294967 (about 1000 IDs).
        for (long long id = INT_MIN; id <= INT_MAX; id += 4294967)
            ASSERT_EQ(InstanceIDMap::BucketIndex(static_cast<int>(id), prime, reciprocal),
                      InstanceIDMap::BucketIndex(static_cast<int>(id), prime))
                << "id " << id << ", " << prime << " buckets";
    } while (prime != 4294967291ul);
}

TEST(InstanceIDMap, IteratesBucketsInIndexOrder)
{
    InstanceIDMap map(100);
    map.Insert(-2, Fake(1));
    map.Insert(-4, Fake(2));
    map.Insert(-6, Fake(3));
    EXPECT_EQ(IDsInIterationOrder(map), (std::vector<int>{-6, -4, -2}));
}

TEST(InstanceIDMap, NewEntriesGoToTheHeadAndRehashReversesSharedChains)
{
    // IDs 2 and 10284 hash to 1 and 5142, both bucket 1 with 53 and with 97 buckets (5141 = 53 * 97).
    InstanceIDMap map(53);
    ASSERT_EQ(map.BucketCount(), 53u);
    map.Insert(2, Fake(1));
    map.Insert(10284, Fake(2));
    EXPECT_EQ(IDsInIterationOrder(map), (std::vector<int>{10284, 2}));

    // Fill with IDs of buckets above 1 until the table grows to 97 buckets.
    for (int i = 0; map.BucketCount() == 53u; ++i)
        map.Insert(2 * (2 + i), Fake(3 + i));
    ASSERT_EQ(map.BucketCount(), 97u);
    const std::vector<int> ids = IDsInIterationOrder(map);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 10284);
}

TEST(InstanceIDMap, HoldsAnIDOnceAndErasesIt)
{
    InstanceIDMap map;
    EXPECT_TRUE(map.Insert(-8, Fake(1)));
    EXPECT_FALSE(map.Insert(-8, Fake(2)));
    EXPECT_EQ(map.Find(-8), Fake(1));
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.Erase(-8), 1u);
    EXPECT_EQ(map.Erase(-8), 0u);
    EXPECT_EQ(map.Find(-8), nullptr);
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_TRUE(map.begin() == map.end());
}

TEST(InstanceIDMap, EraseIfMapsToRemovesOnlyTheEntryOfThatObject)
{
    // 2, 108 and 214 hash to 1, 54 and 107: one chain of bucket 1 with 53 buckets, 214 at its head.
    InstanceIDMap map(53);
    ASSERT_EQ(map.BucketCount(), 53u);
    map.Insert(2, Fake(1));
    map.Insert(108, Fake(2));
    map.Insert(214, Fake(3));
    EXPECT_FALSE(map.EraseIfMapsTo(108, Fake(9))) << "another object of the same ID stays";
    EXPECT_FALSE(map.EraseIfMapsTo(320, Fake(2))) << "an absent ID changes nothing";
    EXPECT_EQ(map.Size(), 3u);
    // The middle, the tail and the head of the chain.
    EXPECT_TRUE(map.EraseIfMapsTo(108, Fake(2)));
    EXPECT_EQ(IDsInIterationOrder(map), (std::vector<int>{214, 2}));
    EXPECT_TRUE(map.EraseIfMapsTo(2, Fake(1)));
    EXPECT_TRUE(map.EraseIfMapsTo(214, Fake(3)));
    EXPECT_FALSE(map.EraseIfMapsTo(214, Fake(3)));
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_TRUE(map.begin() == map.end());
    // Freed nodes serve new entries.
    EXPECT_TRUE(map.Insert(108, Fake(4)));
    EXPECT_EQ(map.Find(108), Fake(4));
}
} // namespace
