/*
 * Builds a complete web stream in memory. It lays out the inner file table and the files of all
 * levels as one uncompressed buffer, writes a header that tells where each level ends in that
 * buffer, and appends the buffer as a single LZMA block. Integers of the header and the file table
 * are big-endian, while the size in the block's own header is little-endian.
 */
#include "Runtime/Serialize/WebStreamWriter.h"

#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Runtime/Utilities/LogAssert.h"

#include <lzma.h>

#include <climits>
#include <cstring>

namespace
{
void PutBigEndian(std::vector<UInt8>& out, UInt32 value)
{
    out.push_back(UInt8(value >> 24));
    out.push_back(UInt8(value >> 16));
    out.push_back(UInt8(value >> 8));
    out.push_back(UInt8(value));
}

void PutString(std::vector<UInt8>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}
} // namespace

// Appends to out and leaves what was there before; each failure after the first append cuts out
// back to its old length.
bool CompressLZMABlock(const std::vector<UInt8>& bytes, int preset, std::vector<UInt8>& out)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, UInt32(preset)))
    {
        ErrorString(Format("Unknown LZMA preset %d", preset));
        return false;
    }
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    UInt8 properties[5];
    if (lzma_properties_encode(&filters[0], properties) != LZMA_OK)
    {
        ErrorString("Could not encode the LZMA properties");
        return false;
    }
    size_t start = out.size();
    out.insert(out.end(), properties, properties + 5);
    // The raw encoder below emits no header, so the 5 property bytes and this 8-byte size are put
    // in front by hand. The lowest byte comes first: 300 is stored as 0x2C, 0x01 and six zeros.
    UInt64 size = bytes.size();
    for (int i = 0; i < 8; ++i)
        out.push_back(UInt8(size >> (8 * i)));

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
    {
        ErrorString("Could not start the LZMA encoder");
        out.resize(start);
        return false;
    }
    stream.next_in = bytes.data();
    stream.avail_in = bytes.size();
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK)
    {
        // Each round offers 64 KB of room and then trims what the encoder left unused, so out ends
        // exactly at the last encoded byte. The pointer is taken anew because resize may move the
        // buffer.
        size_t used = out.size();
        out.resize(used + (1 << 16));
        stream.next_out = out.data() + used;
        stream.avail_out = 1 << 16;
        result = lzma_code(&stream, LZMA_FINISH);
        out.resize(out.size() - stream.avail_out);
    }
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
    {
        ErrorString(Format("LZMA encoding failed (error %d)", int(result)));
        out.resize(start);
        return false;
    }
    return true;
}

bool WriteWebStream(const std::vector<std::vector<WebStreamFile>>& levels,
                    const WebStreamWriteOptions& options, std::vector<UInt8>& out)
{
    // The inner file table comes first, so its size fixes where the files start.
    UInt64 tableSize = 4;
    // An entry takes its name, a 0 byte and two 4-byte numbers. A lone file "a" of 3 bytes gives a
    // table of 4 + 1 + 1 + 8 = 14 bytes, so the file starts at 14 and its level ends at 17.
    for (const auto& level : levels)
        for (const WebStreamFile& file : level)
            tableSize += file.name.size() + 1 + 8;
    std::vector<UInt8> decompressed;
    PutBigEndian(decompressed, 0);
    UInt32 fileCount = 0;
    UInt64 offset = tableSize;
    std::vector<SInt32> levelEnds;
    for (const auto& level : levels)
    {
        for (const WebStreamFile& file : level)
        {
            PutString(decompressed, file.name);
            PutBigEndian(decompressed, UInt32(offset));
            PutBigEndian(decompressed, UInt32(file.data.size()));
            offset += file.data.size();
            ++fileCount;
        }
        // Level ends are running totals from the start of the decompressed buffer, table included,
        // not sizes of single levels.
        levelEnds.push_back(SInt32(offset));
    }
    // The 64-bit offset shows whether the narrowed numbers above were exact; out is still
    // untouched here.
    if (offset > UInt64(INT_MAX))
    {
        ErrorString("Web stream contents exceed 2 GB");
        return false;
    }
    decompressed[0] = UInt8(fileCount >> 24);
    decompressed[1] = UInt8(fileCount >> 16);
    decompressed[2] = UInt8(fileCount >> 8);
    decompressed[3] = UInt8(fileCount);
    for (const auto& level : levels)
        for (const WebStreamFile& file : level)
            decompressed.insert(decompressed.end(), file.data.begin(), file.data.end());

    std::vector<UInt8> header;
    PutString(header, kWebStreamSignature);
    PutBigEndian(header, 1);
    PutString(header, "1.0");
    PutString(header, "");
    PutBigEndian(header, 0);
    size_t headerSizeAt = header.size();
    PutBigEndian(header, 0);
    PutBigEndian(header, UInt32(options.levelsBeforeStart));
    PutBigEndian(header, UInt32(levels.size()));
    for (SInt32 end : levelEnds)
    {
        PutBigEndian(header, 0);
        PutBigEndian(header, UInt32(end));
    }
    // The size covers the whole header with its level table, and so is where the block begins; it
    // can be filled in only now.
    UInt32 headerSize = UInt32(header.size());
    for (int i = 0; i < 4; ++i)
        header[headerSizeAt + i] = UInt8(headerSize >> (24 - 8 * i));

    // Replaces the old contents of out; the block then lands directly behind the header.
    out = std::move(header);
    return CompressLZMABlock(decompressed, options.preset, out);
}
