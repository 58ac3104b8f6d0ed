/*
 * Stores bits in an owned array of 32-bit words, with bit i at position i & 31 of word i >> 5. An
 * empty set has a null array and zero counts, which is also what Release and a move leave behind.
 * Init starts from zeroed words, and Resize ends with a mask that keeps the unused bits of the
 * last word clear.
 */
#include "Runtime/Utilities/DynamicBitset.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
std::uint32_t WordsFor(std::uint32_t bitCount)
{
    // Widened to 64 bits so that counts near the 32-bit limit do not wrap. 0 bits need 0 words, 32
    // need 1 and 33 need 2.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(bitCount) + 31) / 32);
}
} // namespace

DynamicBitset::DynamicBitset(std::uint32_t bitCount, std::uint32_t mask)
{
    InitFromMask(bitCount, mask);
}

DynamicBitset::DynamicBitset(const DynamicBitset& other)
{
    *this = other;
}

DynamicBitset::DynamicBitset(DynamicBitset&& other) noexcept
{
    *this = std::move(other);
}

DynamicBitset& DynamicBitset::operator=(const DynamicBitset& other)
{
    // Without this check Init would free the very words about to be copied.
    if (this != &other)
    {
        Init(other.m_BitCount);
        if (m_WordCount != 0)
            std::memcpy(m_Words, other.m_Words, m_WordCount * sizeof(std::uint32_t));
    }
    return *this;
}

DynamicBitset& DynamicBitset::operator=(DynamicBitset&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_Words = std::exchange(other.m_Words, nullptr);
        m_BitCount = std::exchange(other.m_BitCount, 0);
        m_WordCount = std::exchange(other.m_WordCount, 0);
    }
    return *this;
}

DynamicBitset::~DynamicBitset()
{
    Release();
}

void DynamicBitset::Release()
{
    delete[] m_Words;
    m_Words = nullptr;
    m_BitCount = 0;
    m_WordCount = 0;
}

void DynamicBitset::Init(std::uint32_t bitCount)
{
    // An earlier array is released rather than leaked, so Init may also be used on a set in use.
    Release();
    m_BitCount = bitCount;
    m_WordCount = WordsFor(bitCount);
    if (m_WordCount != 0)
        m_Words = new std::uint32_t[m_WordCount]();
}

void DynamicBitset::InitFromMask(std::uint32_t bitCount, std::uint32_t mask)
{
    Init(bitCount);
    // Shifting the mask by 32 or more is undefined, so bits from 32 up stay clear. Mask bits at or
    // above bitCount are dropped.
    const std::uint32_t n = std::min<std::uint32_t>(bitCount, 32);
    for (std::uint32_t i = 0; i < n; ++i)
        if ((mask >> i) & 1u)
            Set(i);
}

void DynamicBitset::Resize(std::uint32_t bitCount, bool value)
{
    if (bitCount == m_BitCount)
        return;
    if (bitCount == 0)
    {
        Release();
        return;
    }
    const std::uint32_t newWordCount = WordsFor(bitCount);
    // Allocated before the old array is freed, so a throwing new leaves the set unchanged.
    std::uint32_t* newWords = new std::uint32_t[newWordCount]();
    if (bitCount < m_BitCount)
    {
        std::memcpy(newWords, m_Words, newWordCount * sizeof(std::uint32_t));
    }
    else
    {
        if (m_WordCount != 0)
            std::memcpy(newWords, m_Words, m_WordCount * sizeof(std::uint32_t));
        // Growing 10 bits to 70 with true goes from 1 word to 3: words 1 and 2 are filled here,
        // bits 10 to 31 below, and the final mask 0x3F trims word 2 to bits 64 to 69.
        if (value)
            std::fill(newWords + m_WordCount, newWords + newWordCount, ~0u);
        // The old last word's unused bits are clear; give them the new value.
        for (std::uint32_t i = m_BitCount; i < m_WordCount * 32; ++i)
        {
            if (value)
                newWords[i >> 5] |= 1u << (i & 31);
            else
                newWords[i >> 5] &= ~(1u << (i & 31));
        }
    }
    delete[] m_Words;
    m_Words = newWords;
    m_BitCount = bitCount;
    m_WordCount = newWordCount;
    // A multiple of 32 is left out because its mask would be 0 and wipe the full last word.
    if ((bitCount & 31) != 0)
        m_Words[newWordCount - 1] &= (1u << (bitCount & 31)) - 1u;
}
