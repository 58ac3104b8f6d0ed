/*
 * Grows, empties, erases from and walks the ID table; Insert and Find are inline in the header.
 * Nodes move between the bucket chains and a free list that AddNodeBlock refills, and their memory
 * is released only with the map. Rehash relinks existing nodes, so their addresses stay the same
 * while the iteration order may change.
 */
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <algorithm>
#include <iterator>

namespace
{
// Must stay ascending for the binary search in NextPrime and below 2^32 for the reciprocal.
constexpr std::size_t kPrimes[] = {
    53ul,        97ul,        193ul,       389ul,       769ul,        1543ul,       3079ul,
    6151ul,      12289ul,     24593ul,     49157ul,     98317ul,      196613ul,     393241ul,
    786433ul,    1572869ul,   3145739ul,   6291469ul,   12582917ul,   25165843ul,   50331653ul,
    100663319ul, 201326611ul, 402653189ul, 805306457ul, 1610612741ul, 3221225473ul, 4294967291ul,
};
} // namespace

std::size_t InstanceIDMap::NextPrime(std::size_t n)
{
    const std::size_t* last = std::end(kPrimes);
    const std::size_t* pos = std::lower_bound(std::begin(kPrimes), last, n);
    return pos == last ? *(last - 1) : *pos;
}

void InstanceIDMap::AddNodeBlock()
{
    constexpr std::size_t kBlockSize = 1024;
    m_NodeBlocks.push_back(std::make_unique<Node[]>(kBlockSize));
    Node* block = m_NodeBlocks.back().get();
    // FreeNode pushes at the head, so the block's last node is handed out first.
    for (std::size_t i = 0; i < kBlockSize; ++i)
        FreeNode(&block[i]);
}

// The default hint of 100 gives 193 buckets. The reciprocal is computed from m_BucketCount, which
// must therefore stay declared before it.
InstanceIDMap::InstanceIDMap(std::size_t bucketHint)
    : m_Buckets(nullptr), m_BucketCount(NextPrime(bucketHint)),
      m_BucketReciprocal(ReciprocalOf(m_BucketCount)), m_Size(0)
{
    m_Buckets = new Node*[m_BucketCount]();
}

InstanceIDMap::~InstanceIDMap()
{
    Clear();
    delete[] m_Buckets;
}

void InstanceIDMap::Clear()
{
    for (std::size_t i = 0; i < m_BucketCount; ++i)
    {
        Node* node = m_Buckets[i];
        while (node != nullptr)
        {
            // Read before FreeNode overwrites node->next.
            Node* next = node->next;
            FreeNode(node);
            node = next;
        }
        m_Buckets[i] = nullptr;
    }
    m_Size = 0;
}

void InstanceIDMap::Rehash(std::size_t elementHint)
{
    if (elementHint <= m_BucketCount)
        return;
    const std::size_t newCount = NextPrime(elementHint);
    // Holds once the last prime is in use: the table stops growing and chains get longer.
    if (newCount <= m_BucketCount)
        return;
    Node** newBuckets = new Node*[newCount]();
    const std::uint64_t newReciprocal = ReciprocalOf(newCount);
    // Each old chain is taken from its head and pushed onto the heads of the new chains; this reverses the
    // relative order of entries that meet again, and the iteration order depends on it.
    for (std::size_t i = 0; i < m_BucketCount; ++i)
    {
        Node* node = m_Buckets[i];
        while (node != nullptr)
        {
            Node* next = node->next;
            // IDs 2 and 388 hash to 1 and 194: they share bucket 1 of 193 but part in 389 buckets.
            const std::size_t target = BucketIndex(node->id, newCount, newReciprocal);
            node->next = newBuckets[target];
            newBuckets[target] = node;
            node = next;
        }
    }
    delete[] m_Buckets;
    m_Buckets = newBuckets;
    m_BucketCount = newCount;
    m_BucketReciprocal = newReciprocal;
}

std::size_t InstanceIDMap::Erase(int id)
{
    std::size_t erased = 0;
    // link addresses the pointer leading to the node, so heads and later nodes unlink alike. IDs 2
    // and 3 share a hash, hence the ID test.
    Node** link = &m_Buckets[Bucket(id)];
    while (*link != nullptr)
    {
        Node* node = *link;
        if (node->id == id)
        {
            *link = node->next;
            FreeNode(node);
            ++erased;
        }
        else
            link = &node->next;
    }
    m_Size -= erased;
    return erased;
}

bool InstanceIDMap::EraseIfMapsTo(int id, const Object* object)
{
    // Insert keeps one entry per ID, so the first entry of id is the only one.
    for (Node** link = &m_Buckets[Bucket(id)]; *link != nullptr; link = &(*link)->next)
    {
        Node* node = *link;
        if (node->id != id)
            continue;
        if (node->object != object)
            return false;
        *link = node->next;
        FreeNode(node);
        --m_Size;
        return true;
    }
    return false;
}

InstanceIDMap::Iterator InstanceIDMap::begin() const
{
    for (std::size_t i = 0; i < m_BucketCount; ++i)
        if (m_Buckets[i] != nullptr)
            return Iterator(this, i, m_Buckets[i]);
    return end();
}

InstanceIDMap::Iterator& InstanceIDMap::Iterator::operator++()
{
    // The current node must still be in the table: erasing it points next into the free list.
    m_Node = m_Node->next;
    if (m_Node == nullptr)
    {
        for (++m_Bucket; m_Bucket < m_Map->m_BucketCount; ++m_Bucket)
        {
            if (m_Map->m_Buckets[m_Bucket] != nullptr)
            {
                m_Node = m_Map->m_Buckets[m_Bucket];
                break;
            }
        }
    }
    return *this;
}

namespace
{
// Nothing reads this reference; initialising it creates the map.
[[maybe_unused]] const InstanceIDMap& gInstanceIDMapAtStartup = GetInstanceIDMap();
}
