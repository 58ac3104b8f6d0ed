#pragma once
// A set of bits whose size is chosen at run time, kept in 32-bit words: bit i lives in word i / 32 at bit
// position i % 32. Bit indices are not checked; callers keep them below the bit count.

#include <cstdint>

class DynamicBitset
{
public:
    /// Assigns a truth value to one bit by setting or clearing it.
    class Reference
    {
    public:
        Reference(std::uint32_t* words, std::uint32_t bit) : m_Words(words), m_Bit(bit) {}
        Reference& operator=(bool value)
        {
            if (value)
                m_Words[m_Bit >> 5] |= 1u << (m_Bit & 31);
            else
                m_Words[m_Bit >> 5] &= ~(1u << (m_Bit & 31));
            return *this;
        }
        Reference& operator=(const Reference& other) { return *this = static_cast<bool>(other); }
        operator bool() const { return ((m_Words[m_Bit >> 5] >> (m_Bit & 31)) & 1u) != 0; }

    private:
        std::uint32_t* m_Words;
        std::uint32_t m_Bit;
    };

    DynamicBitset() = default;
    explicit DynamicBitset(std::uint32_t bitCount) { Init(bitCount); }
    /// bitCount bits, the first min(bitCount, 32) taken from mask.
    DynamicBitset(std::uint32_t bitCount, std::uint32_t mask);
    DynamicBitset(const DynamicBitset& other);
    DynamicBitset(DynamicBitset&& other) noexcept;
    DynamicBitset& operator=(const DynamicBitset& other);
    DynamicBitset& operator=(DynamicBitset&& other) noexcept;
    ~DynamicBitset();

    /// bitCount bits, all clear.
    void Init(std::uint32_t bitCount);
    /// bitCount bits, the first min(bitCount, 32) taken from mask.
    void InitFromMask(std::uint32_t bitCount, std::uint32_t mask);
    /// Changes the size to bitCount; new bits take value.
    void Resize(std::uint32_t bitCount, bool value);

    void Set(std::uint32_t i) { m_Words[i >> 5] |= 1u << (i & 31); }
    void Clear(std::uint32_t i) { m_Words[i >> 5] &= ~(1u << (i & 31)); }
    bool Test(std::uint32_t i) const { return ((m_Words[i >> 5] >> (i & 31)) & 1u) != 0; }
    Reference operator[](std::uint32_t i) { return Reference(m_Words, i); }
    bool operator[](std::uint32_t i) const { return Test(i); }

    std::uint32_t GetBitCount() const { return m_BitCount; }
    std::uint32_t GetWordCount() const { return m_WordCount; }
    const std::uint32_t* GetWords() const { return m_Words; }
    std::uint32_t* GetWords() { return m_Words; }

private:
    void Release();

    std::uint32_t* m_Words = nullptr;
    std::uint32_t m_BitCount = 0;
    std::uint32_t m_WordCount = 0;
};
