#pragma once
#include "Runtime/Serialize/SerializationTypes.h"

#include <cstring>

/// Reverses the bytes of a 2-, 4- or 8-byte value in place; 1-byte values stay as they are.
template <class T>
inline void SwapEndianBytes(T& value)
{
    if constexpr (sizeof(T) == 2)
    {
        UInt16 bits;
        std::memcpy(&bits, &value, 2);
        bits = __builtin_bswap16(bits);
        std::memcpy(&value, &bits, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        UInt32 bits;
        std::memcpy(&bits, &value, 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(&value, &bits, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        UInt64 bits;
        std::memcpy(&bits, &value, 8);
        bits = __builtin_bswap64(bits);
        std::memcpy(&value, &bits, 8);
    }
}
