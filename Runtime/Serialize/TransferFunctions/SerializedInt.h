#pragma once

#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

/// A 32-bit signed field stored under the type name "int", where its class's stored form has always named
/// it so; other 32-bit fields are "SInt32". Both read each other's data (the safe reader converts).
enum class SerializedInt : SInt32
{
};
template <>
struct SerializeTraits<SerializedInt>
{
    static constexpr bool kIsBasicType = true;
    static constexpr int kMinStreamSize = 4;
    static const char* GetTypeString() { return "int"; }
};

/// Transfers value under name with the type name "int".
template <class TransferFunction>
void TransferInt(TransferFunction& transfer, SInt32& value, const char* name, UInt32 metaFlags = 0)
{
    transfer.Transfer(reinterpret_cast<SerializedInt&>(value), name, metaFlags);
}
