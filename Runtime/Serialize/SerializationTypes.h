#pragma once
// Fixed-width names used by stored data, and the flags every transfer visitor carries.
#include <cstdint>

typedef int8_t SInt8;
typedef uint8_t UInt8;
typedef int16_t SInt16;
typedef uint16_t UInt16;
typedef int32_t SInt32;
typedef uint32_t UInt32;
typedef int64_t SInt64;
typedef uint64_t UInt64;

/// Transfer flags: one word per visitor, set by whoever makes the visitor.
enum TransferFlags : UInt32
{
    kNoTransferFlags = 0,
    /// References are stored as (m_FileID, m_PathID) of the file being read or written.
    kTransferFileReferences = 0x1,
    /// Class code leaves out the links that tie an object into its game object and hierarchy.
    kTransferSkipHierarchy = 0x2,
    /// The data is big-endian.
    kTransferSwapEndian = 0x200,
};

/// Meta flags passed with each field; only these two mean something to the visitors.
enum TransferMetaFlags : UInt32
{
    kNoTransferMetaFlags = 0,
    kMetaAlignAfter = 0x4000,
    kMetaChildAligns = 0x8000,
};
