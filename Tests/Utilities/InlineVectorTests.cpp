#include "Runtime/Utilities/InlineVector.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
std::vector<int> Contents(const InlineVector<int>& v)
{
    return std::vector<int>(v.begin(), v.end());
}

TEST(InlineVector, OneElementStaysInsideAndMoreGoToTheHeap)
{
    InlineVector<int> v;
    EXPECT_TRUE(v.empty());
    v.push_back(7);
    const auto* self = reinterpret_cast<const unsigned char*>(&v);
    const auto* element = reinterpret_cast<const unsigned char*>(v.data());
    EXPECT_TRUE(element >= self && element < self + sizeof(v));
    v.push_back(8);
    element = reinterpret_cast<const unsigned char*>(v.data());
    EXPECT_FALSE(element >= self && element < self + sizeof(v));
    EXPECT_EQ(Contents(v), (std::vector<int>{7, 8}));
    EXPECT_EQ(sizeof(InlineVector<void*>), sizeof(std::vector<void*>));
}

TEST(InlineVector, PushingItsOwnElementWhileGrowing)
{
    // The pushed reference points into the storage the growth frees.
    InlineVector<int> v;
    v.push_back(1);
    v.push_back(v[0]);
    v.push_back(v.back());
    v.push_back(v[1]);
    v.push_back(v[3]);
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 1, 1, 1, 1}));
    v.insert(v.begin(), v[4]);
    EXPECT_EQ(v.size(), 6u);
}

TEST(InlineVector, BehavesAsAStdVectorUnderRandomEdits)
{
    std::mt19937 random(12345);
    InlineVector<int> v, other;
    std::vector<int> expected, expectedOther;
    for (int step = 0; step < 20000; step++)
    {
        const int value = static_cast<int>(random() % 1000);
        const size_t size = expected.size();
        switch (random() % 10)
        {
        case 0:
        case 1:
        case 2:
            v.push_back(value);
            expected.push_back(value);
            break;
        case 3:
            if (size != 0)
            {
                v.pop_back();
                expected.pop_back();
            }
            break;
        case 4:
        {
            const size_t at = size == 0 ? 0 : random() % (size + 1);
            v.insert(v.begin() + at, value);
            expected.insert(expected.begin() + static_cast<long>(at), value);
            break;
        }
        case 5:
            if (size != 0)
            {
                const size_t first = random() % size;
                const size_t last = first + random() % (size - first + 1);
                v.erase(v.begin() + first, v.begin() + last);
                expected.erase(expected.begin() + static_cast<long>(first),
                               expected.begin() + static_cast<long>(last));
            }
            break;
        case 6:
        {
            const size_t count = random() % 4;
            v.resize(count);
            expected.resize(count);
            break;
        }
        case 7:
            v.swap(other);
            expected.swap(expectedOther);
            break;
        case 8:
            if (random() % 2 == 0)
            {
                other = v;
                expectedOther = expected;
            }
            else
            {
                InlineVector<int> moved(std::move(v));
                v = std::move(other);
                other = moved;
                expected.swap(expectedOther);
            }
            break;
        default:
            if (random() % 8 == 0)
            {
                v.clear();
                expected.clear();
            }
            break;
        }
        ASSERT_EQ(Contents(v), expected) << "step " << step;
        ASSERT_EQ(Contents(other), expectedOther) << "step " << step;
    }
}

TEST(InlineVector, CopiesAreIndependent)
{
    for (int count : {1, 3})
    {
        InlineVector<int> a;
        for (int i = 0; i < count; i++)
            a.push_back(i);
        InlineVector<int> b(a);
        b[0] = 100;
        EXPECT_EQ(a[0], 0);
        EXPECT_TRUE(b == b);
        EXPECT_FALSE(a == b);
        a = b;
        EXPECT_TRUE(a == b);
    }
}
} // namespace
