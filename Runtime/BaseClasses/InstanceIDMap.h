#pragma once
// The one global map from instance ID to live object: a chained hash table whose bucket counts, hash and
// insertion rule fix its iteration order, which is the order in which the derived-object walks report
// objects. Hash: ID / 2 (truncating), as unsigned 32 bits, modulo the bucket count. Bucket counts come from
// a fixed prime list; a new entry goes to the head of its chain.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Object;

class InstanceIDMap
{
public:
    struct Node
    {
        int id;
        Object* object;
        Node* next;
    };

    /// Starts with the first listed prime not below bucketHint.
    explicit InstanceIDMap(std::size_t bucketHint = 100);
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    /// Inserts (id, object) unless id is present; false when it was.
    bool Insert(int id, Object* object)
    {
        if (m_Size >= m_BucketCount)
            Rehash(m_Size + 1);
        Node*& head = m_Buckets[Bucket(id)];
        for (Node* node = head; node != nullptr; node = node->next)
            if (node->id == id)
                return false;
        head = NewNode(id, object, head);
        ++m_Size;
        return true;
    }
    Object* Find(int id) const
    {
        for (Node* node = m_Buckets[Bucket(id)]; node != nullptr; node = node->next)
            if (node->id == id)
                return node->object;
        return nullptr;
    }
    /// Removes every entry of id; returns how many.
    std::size_t Erase(int id);
    /// Removes the entry of id when it maps to object (one probe for Find then Erase); false when it does
    /// not.
    bool EraseIfMapsTo(int id, const Object* object);
    void Clear();

    std::size_t Size() const { return m_Size; }
    std::size_t BucketCount() const { return m_BucketCount; }
    static std::size_t BucketIndex(int id, std::size_t bucketCount)
    {
        return static_cast<std::uint32_t>(id / 2) % bucketCount;
    }
    /// What the table keeps of a bucket count (below 2^32) to reduce hashes by it with a multiply.
    static std::uint64_t ReciprocalOf(std::size_t bucketCount) { return UINT64_MAX / bucketCount + 1; }
    /// BucketIndex(id, bucketCount) without a division: exact for every 32-bit hash (Lemire's fastmod).
    static std::size_t BucketIndex(int id, std::size_t bucketCount, std::uint64_t reciprocal)
    {
        const std::uint64_t fraction = reciprocal * static_cast<std::uint32_t>(id / 2);
        return static_cast<std::size_t>((static_cast<unsigned __int128>(fraction) * bucketCount) >> 64);
    }
    /// The first listed prime not below n (the last prime when n is above all of them).
    static std::size_t NextPrime(std::size_t n);

    class Iterator
    {
    public:
        Iterator(const InstanceIDMap* map, std::size_t bucket, Node* node)
            : m_Map(map), m_Bucket(bucket), m_Node(node)
        {
        }
        const Node& operator*() const { return *m_Node; }
        const Node* operator->() const { return m_Node; }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return m_Node == other.m_Node; }
        bool operator!=(const Iterator& other) const { return m_Node != other.m_Node; }

    private:
        const InstanceIDMap* m_Map;
        std::size_t m_Bucket;
        Node* m_Node;
    };
    /// Buckets in index order, each chain from head to tail.
    Iterator begin() const;
    Iterator end() const { return Iterator(this, m_BucketCount, nullptr); }

private:
    void Rehash(std::size_t elementHint);
    Node* NewNode(int id, Object* object, Node* next)
    {
        if (m_FreeNodes == nullptr)
            AddNodeBlock();
        Node* node = m_FreeNodes;
        m_FreeNodes = node->next;
        *node = Node{id, object, next};
        return node;
    }
    void AddNodeBlock();
    void FreeNode(Node* node)
    {
        node->next = m_FreeNodes;
        m_FreeNodes = node;
    }

    std::size_t Bucket(int id) const { return BucketIndex(id, m_BucketCount, m_BucketReciprocal); }

    Node** m_Buckets;
    std::size_t m_BucketCount;
    std::uint64_t m_BucketReciprocal;
    std::size_t m_Size;
    // Every live object has a node: they come from blocks and go back to a free list, not to the heap.
    std::vector<std::unique_ptr<Node[]>> m_NodeBlocks;
    Node* m_FreeNodes = nullptr;
};

/// The global map; created on first use (at the latest by the object module's own static, at start-up) and
/// destroyed at exit after every later static.
inline InstanceIDMap& GetInstanceIDMap()
{
    static InstanceIDMap map(100);
    return map;
}
