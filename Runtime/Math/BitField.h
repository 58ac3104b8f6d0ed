/*
 * Keeps a layer mask in one unsigned word, tested a bit at a time and serialized as a single
 * field.
 */
#pragma once
#include <cstdint>

/// A 32-bit mask, one bit per layer.
struct BitField
{
    std::uint32_t m_Bits;

    constexpr BitField() : m_Bits(0) {}
    constexpr explicit BitField(std::uint32_t bits) : m_Bits(bits) {}

    static const char* GetTypeString() { return "BitField"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 1);
    }

    // bit must be 0 to 31, since a wider shift is undefined; Contains(3) tests the value 8.
    constexpr bool Contains(int bit) const { return (m_Bits & (1u << bit)) != 0; }

    friend constexpr bool operator==(const BitField& a, const BitField& b) { return a.m_Bits == b.m_Bits; }
};
