#pragma once
// Turns a little-endian object stream into the big-endian one (or back) by walking the stream's type tree:
// every 2-, 4- and 8-byte leaf and every element count is reversed; single bytes keep their order. This
// is how the file writer makes big-endian files from objects that only have a little-endian writer.
#include "Runtime/Serialize/TypeTree.h"

#include <vector>

/// Swaps bytes[0, ...) in place, the stream described by root starting at offset 0 (a multiple of 4).
/// fromLittleEndian gives the byte order counts are stored in now. Returns the end of the stream, or -1
/// when the stream does not fit the bytes.
SInt64 SwapStreamByTypeTree(const TypeTree& root, std::vector<UInt8>& bytes, bool fromLittleEndian);
