/*
 * Moves raw bytes in and out of one memory block through separate read and write positions. The
 * typed reads all go through ReadBuffer and the typed stores through StoreBuffer, so the bounds
 * check and the growth each exist once. Values are copied as they lie in memory, with no
 * byte-order conversion, and must be read back in the order and widths they were stored. Who owns
 * the block is fixed at construction and decides whether storing is possible.
 */
#include "Runtime/Dynamics/MemoryStream.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

MemoryStream::MemoryStream(const uint8_t* data, uint32_t size)
    : m_OwnsBuffer(data == nullptr), m_Capacity(size)
{
    // Dropping const is sound because StoreBuffer refuses to write or free a block the stream does
    // not own.
    if (data != nullptr)
        m_Buffer = const_cast<uint8_t*>(data);
    else
    {
        m_Buffer = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
        // A capacity of 0 makes later reads fail instead of touching the null buffer; a store can
        // still allocate a block.
        if (m_Buffer == nullptr)
            m_Capacity = 0;
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        std::free(m_Buffer);
}

bool MemoryStream::ReadBuffer(void* destination, uint32_t n)
{
    // The sum is 64-bit because a 32-bit one could wrap: position 16 plus 0xFFFFFFF8 would give 8
    // and pass.
    if ((uint64_t)m_ReadPosition + n > m_Capacity)
        return false;
    std::memcpy(destination, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return true;
}

uint8_t MemoryStream::ReadByte()
{
    // A failed read leaves this 0, which looks the same as a stored 0; only the unmoved read
    // position tells them apart.
    uint8_t value = 0;
    ReadBuffer(&value, sizeof(value));
    return value;
}

uint16_t MemoryStream::ReadWord()
{
    uint16_t value = 0;
    ReadBuffer(&value, sizeof(value));
    return value;
}

uint32_t MemoryStream::ReadDword()
{
    uint32_t value = 0;
    ReadBuffer(&value, sizeof(value));
    return value;
}

float MemoryStream::ReadFloat()
{
    float value = 0.0f;
    ReadBuffer(&value, sizeof(value));
    return value;
}

double MemoryStream::ReadDouble()
{
    double value = 0.0;
    ReadBuffer(&value, sizeof(value));
    return value;
}

MemoryStream& MemoryStream::StoreBuffer(const void* source, uint32_t n)
{
    if (!m_OwnsBuffer)
    {
        // Growing would free the caller's block: a stream over caller data is read-only.
        ErrorString("A memory stream over the caller's data cannot be written");
        return *this;
    }
    // Reaching the capacity exactly also grows: 4 bytes at position 12 of 16 give a block of 4112.
    if ((uint64_t)m_WritePosition + n >= m_Capacity)
    {
        // Computed wide: twice a large store, and the capacity grown by it, pass what 32 bits hold.
        const uint64_t extra = n <= 4096 ? 4096 : 2 * (uint64_t)n;
        const uint64_t capacity = (uint64_t)m_Capacity + extra;
        uint8_t* grown =
            capacity <= UINT32_MAX ? static_cast<uint8_t*>(std::malloc((size_t)capacity)) : nullptr;
        if (grown == nullptr)
        {
            ErrorString("A memory stream could not grow");
            return *this;
        }
        if (m_WritePosition > 0)
            std::memcpy(grown, m_Buffer, m_WritePosition);
        // Growth moves the block, so a pointer taken earlier from GetBuffer is no longer valid.
        std::free(m_Buffer);
        m_Buffer = grown;
        m_Capacity = (uint32_t)capacity;
    }
    std::memcpy(m_Buffer + m_WritePosition, source, n);
    m_WritePosition += n;
    return *this;
}
