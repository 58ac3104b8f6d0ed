#pragma once
// A circular doubly linked list whose nodes live inside their owners, so that joining, leaving and walking
// allocate nothing. A node in no list has both links null.

template <class T>
struct IntrusiveListNode
{
    IntrusiveListNode* previous = nullptr;
    IntrusiveListNode* next = nullptr;
    T* owner = nullptr;

    explicit IntrusiveListNode(T* inOwner = nullptr) : owner(inOwner) {}
    ~IntrusiveListNode() { RemoveFromList(); }
    IntrusiveListNode(const IntrusiveListNode&) = delete;
    IntrusiveListNode& operator=(const IntrusiveListNode&) = delete;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList()
    {
        if (next == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
};

template <class T>
class IntrusiveList
{
public:
    using Node = IntrusiveListNode<T>;
    IntrusiveList() { m_Head.previous = m_Head.next = &m_Head; }
    ~IntrusiveList() { Clear(); }
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    /// Appends at the tail, leaving whatever list the node was in.
    void PushBack(Node& node)
    {
        node.RemoveFromList();
        node.previous = m_Head.previous;
        node.next = &m_Head;
        m_Head.previous->next = &node;
        m_Head.previous = &node;
    }
    /// Unlinks every node.
    void Clear()
    {
        while (m_Head.next != &m_Head)
            m_Head.next->RemoveFromList();
    }
    bool IsEmpty() const { return m_Head.next == &m_Head; }
    Node* First() { return m_Head.next; }
    Node* End() { return &m_Head; }
    int Size() const
    {
        int count = 0;
        for (const Node* node = m_Head.next; node != &m_Head; node = node->next)
            ++count;
        return count;
    }

private:
    // The head's own destructor must not unlink: the list empties itself first.
    struct Head : Node
    {
        ~Head() { this->previous = this->next = nullptr; }
    };
    Head m_Head;
};
