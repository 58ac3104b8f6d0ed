#pragma once
// Writes web streams: the header, the level table and one LZMA block holding the inner file table and the
// files, level after level, so that a reader can start a level as soon as its files are decoded.
#include "Runtime/Serialize/SerializationTypes.h"

#include <string>
#include <vector>

struct WebStreamFile
{
    std::string name;
    std::vector<UInt8> data;
};

struct WebStreamWriteOptions
{
    /// Levels a player needs before it can start.
    int levelsBeforeStart = 1;
    /// liblzma preset, 0 (fast) to 9 (small).
    int preset = 6;
};

/// levels: the files of each level in order. False (with a logged error) when the encoder fails.
bool WriteWebStream(const std::vector<std::vector<WebStreamFile>>& levels,
                    const WebStreamWriteOptions& options, std::vector<UInt8>& out);

/// The 13-byte block header and LZMA1 data of bytes, as the web-stream reader expects them.
bool CompressLZMABlock(const std::vector<UInt8>& bytes, int preset, std::vector<UInt8>& out);
