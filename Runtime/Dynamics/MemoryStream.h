#pragma once
// A byte stream over one block of memory: the cooked physics meshes are written into one and read back
// from its start. A stream made over the caller's data only reads it.

#include <cstddef>
#include <cstdint>

class MemoryStream
{
public:
    /// With data: reads the caller's block of size bytes (never written, never freed). Without: an empty
    /// block of size bytes of its own.
    MemoryStream(const uint8_t* data, uint32_t size);
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    float ReadFloat();
    double ReadDouble();
    /// Copies n bytes from the read position; past the capacity nothing is copied and the position stays.
    bool ReadBuffer(void* destination, uint32_t n);

    MemoryStream& StoreByte(uint8_t value) { return StoreBuffer(&value, 1); }
    MemoryStream& StoreWord(uint16_t value) { return StoreBuffer(&value, 2); }
    MemoryStream& StoreDword(uint32_t value) { return StoreBuffer(&value, 4); }
    MemoryStream& StoreFloat(float value) { return StoreBuffer(&value, 4); }
    MemoryStream& StoreDouble(double value) { return StoreBuffer(&value, 8); }
    /// Appends n bytes, growing by 4096 (or twice n for larger stores) when they would reach the capacity.
    MemoryStream& StoreBuffer(const void* source, uint32_t n);

    const uint8_t* GetBuffer() const { return m_Buffer; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint32_t GetWritePosition() const { return m_WritePosition; }

private:
    bool m_OwnsBuffer;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WritePosition = 0;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
