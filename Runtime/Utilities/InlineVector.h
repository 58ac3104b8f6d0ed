/*
 * Stores a growable array of trivially copyable elements, starting with room for one inside the
 * object and moving to a heap block when more is needed. Growth goes through Reallocate, which
 * copies the bytes and frees the former block; push_back doubles the capacity, while reserve and
 * resize ask for the exact count. Growth and swapping can move elements, so pointers and iterators
 * do not outlast them. Removing elements only lowers the size: a vector that has gone to the heap
 * does not return to its inline slot by shrinking.
 */
#pragma once
// A vector that keeps its first element inside itself. A list that mostly holds one element (a transform's
// children along a chain) then needs no heap block, and reaching that element is no second load from
// elsewhere in memory. It is as large as a std::vector, and behaves as one for the operations it offers.
// Elements must be trivially copyable.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class InlineVector
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "InlineVector moves its elements as bytes");

public:
    typedef T value_type;
    typedef T& reference;
    typedef const T& const_reference;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef std::size_t size_type;

    InlineVector() : m_Data(InlineSlot()) {}
    InlineVector(const InlineVector& other) : InlineVector() { assign(other.begin(), other.end()); }
    InlineVector(InlineVector&& other) noexcept : InlineVector() { swap(other); }
    InlineVector& operator=(const InlineVector& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept
    {
        if (this != &other)
        {
            // The swap leaves the other vector empty but holding this one's former storage, which
            // it reuses or frees on destruction.
            clear();
            swap(other);
        }
        return *this;
    }
    ~InlineVector() { FreeHeap(); }

    size_type size() const { return m_Size; }
    size_type capacity() const { return m_Capacity; }
    bool empty() const { return m_Size == 0; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    T& operator[](size_type index) { return m_Data[index]; }
    const T& operator[](size_type index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    void reserve(size_type count)
    {
        if (count > m_Capacity)
            Reallocate(count);
    }

    void push_back(const T& value)
    {
        // The value may live in this vector: copy it before the storage moves.
        const T copy = value;
        if (m_Size == m_Capacity)
            Reallocate(GrownCapacity(m_Size + 1));
        new (m_Data + m_Size) T(copy);
        m_Size++;
    }
    void pop_back() { m_Size--; }
    void clear() { m_Size = 0; }

    // New elements are value-initialised, so plain numbers start at zero. Shrinking keeps the
    // storage, and reserve then does nothing.
    void resize(size_type count)
    {
        reserve(count);
        for (size_type i = m_Size; i < count; i++)
            new (m_Data + i) T();
        m_Size = static_cast<std::uint32_t>(count);
    }

    iterator insert(const_iterator position, const T& value)
    {
        // Taken as an index first, because push_back may reallocate and leave position pointing
        // into freed storage.
        const size_type index = static_cast<size_type>(position - m_Data);
        push_back(value);
        // Rotate the appended element into place.
        const T inserted = m_Data[m_Size - 1];
        // Inserting c at index 2 of a, b, d first gives a, b, d, c; then 4 - 1 - 2 = 1 element, d,
        // moves up over the saved c, and c goes into index 2. The ranges may overlap, hence
        // memmove.
        std::memmove(static_cast<void*>(m_Data + index + 1), m_Data + index,
                     (m_Size - 1 - index) * sizeof(T));
        m_Data[index] = inserted;
        return m_Data + index;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type index = static_cast<size_type>(first - m_Data);
        const size_type removed = static_cast<size_type>(last - first);
        // Erasing indices 1 and 2 of a, b, c, d moves 4 - 1 - 2 = 1 element, d, down to index 1
        // and leaves a size of 2.
        std::memmove(static_cast<void*>(m_Data + index), m_Data + index + removed,
                     (m_Size - index - removed) * sizeof(T));
        m_Size -= static_cast<std::uint32_t>(removed);
        return m_Data + index;
    }

    template <class Iterator>
    void assign(Iterator first, Iterator last)
    {
        clear();
        for (; first != last; ++first)
            push_back(*first);
    }

    void swap(InlineVector& other) noexcept
    {
        // With both on the heap the inline bytes hold no live element, so exchanging the pointers
        // is enough.
        if (!IsInline() && !other.IsInline())
        {
            std::swap(m_Data, other.m_Data);
        }
        else
        {
            // An inline element moves with its vector; a heap block is handed over as it is.
            alignas(T) unsigned char slot[sizeof(T)];
            std::memcpy(slot, m_Inline, sizeof(T));
            std::memcpy(m_Inline, other.m_Inline, sizeof(T));
            std::memcpy(other.m_Inline, slot, sizeof(T));
            // A pointer to an inline slot must not cross over, since it would point into the other
            // object. If this vector is inline and the other on the heap, this one takes the block
            // and the other is pointed at its own slot. Both pointers are worked out before either
            // is assigned, because IsInline depends on m_Data.
            T* mine = IsInline() ? other.InlineSlot() : m_Data;
            T* theirs = other.IsInline() ? InlineSlot() : other.m_Data;
            m_Data = theirs;
            other.m_Data = mine;
        }
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    friend bool operator==(const InlineVector& a, const InlineVector& b)
    {
        if (a.m_Size != b.m_Size)
            return false;
        for (size_type i = 0; i < a.m_Size; i++)
        {
            if (!(a.m_Data[i] == b.m_Data[i]))
                return false;
        }
        return true;
    }

private:
    // No flag records where the elements live; this comparison decides it, so m_Data must point
    // either at the own slot or at a block from operator new.
    bool IsInline() const { return m_Data == InlineSlot(); }
    T* InlineSlot() { return std::launder(reinterpret_cast<T*>(m_Inline)); }
    const T* InlineSlot() const { return std::launder(reinterpret_cast<const T*>(m_Inline)); }

    // Starting from 1, repeated push_back gives capacities 2, 4, 8, so elements are copied a
    // constant number of times on average.
    size_type GrownCapacity(size_type wanted) const
    {
        size_type grown = static_cast<size_type>(m_Capacity) * 2;
        return grown < wanted ? wanted : grown;
    }

    void Reallocate(size_type capacity)
    {
        // The limit keeps the block's byte size below 2^31 and the capacity within its 32-bit
        // field.
        if (capacity > kMaxCapacity)
            throw std::bad_alloc();
        T* block = static_cast<T*>(::operator new(capacity * sizeof(T)));
        if (m_Size != 0)
            std::memcpy(static_cast<void*>(block), m_Data, m_Size * sizeof(T));
        // Freed only after the copy. A failing allocation throws before this point and leaves the
        // vector as it was.
        FreeHeap();
        m_Data = block;
        m_Capacity = static_cast<std::uint32_t>(capacity);
    }

    void FreeHeap()
    {
        if (!IsInline())
            ::operator delete(m_Data);
    }

    static constexpr size_type kMaxCapacity = 0x7fffffff / sizeof(T);

    T* m_Data;
    std::uint32_t m_Size = 0;
    std::uint32_t m_Capacity = 1;
    // Zeroed so that swap, which may copy these bytes while no element lives in them, reads
    // initialised storage.
    alignas(T) unsigned char m_Inline[sizeof(T)] = {};
};
