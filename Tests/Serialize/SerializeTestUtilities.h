#pragma once
// Small helpers for the serialize tests: stream a value with a visitor into bytes and back.
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/BinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWrite.h"

#include <initializer_list>
#include <vector>

template <class Writer, class T>
std::vector<UInt8> WriteToBytes(T& value, UInt32 flags = 0)
{
    std::vector<UInt8> bytes;
    MemoryCacher cache(bytes, 0);
    Writer writer(flags);
    writer.GetCache().InitWrite(cache, 0);
    writer.Transfer(value, "Base");
    writer.GetCache().End();
    return bytes;
}

/// Reads value from bytes; returns the cursor's end position.
template <class Reader, class T>
int ReadFromBytes(std::vector<UInt8>& bytes, T& value, UInt32 flags = 0)
{
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    Reader reader(flags);
    reader.GetCache().InitRead(cache, 0, static_cast<int>(bytes.size()));
    reader.Transfer(value, "Base");
    return reader.GetCache().End();
}

inline std::vector<UInt8> Bytes(std::initializer_list<int> values)
{
    std::vector<UInt8> bytes;
    for (int value : values)
        bytes.push_back(static_cast<UInt8>(value));
    return bytes;
}
