/*
 * Decodes a raw LZMA1 stream that follows a 13-byte header into one buffer, allocated up front at
 * the declared size. Init must return 0 first. Decompress is then called with the data from its
 * very start each time more has arrived, because the input position is an offset into that data,
 * header included. ParseFileTable may run between those calls and lists the inner files whose
 * bytes are already decoded, as pointers into the buffer.
 */
#include "Runtime/Serialize/DecompressedLZMAFile.h"

#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// A stream from outside must not be able to take the player's memory: the dictionaries our builder writes
// are far below the decoder cap, and a level's data far below the output cap.
UInt64 s_DecoderMemoryLimit = UInt64(256) << 20;
UInt64 s_OutputMemoryLimit = UInt64(1) << 30;
} // namespace

DecompressedDataFile::~DecompressedDataFile()
{
    m_Files.clear();
}

DecompressedLZMAFile::DecompressedLZMAFile() = default;

DecompressedLZMAFile::~DecompressedLZMAFile()
{
    EndDecoder();
}

void DecompressedLZMAFile::EndDecoder()
{
    // m_DecoderReady is set only once Init has a working decoder, so this can be called at any
    // time and repeatedly.
    if (m_DecoderReady)
        lzma_end(&m_Stream);
    m_DecoderReady = false;
}

void DecompressedLZMAFile::SetMemoryLimits(UInt64 decoderBytes, UInt64 outputBytes)
{
    s_DecoderMemoryLimit = decoderBytes;
    s_OutputMemoryLimit = outputBytes;
}

UInt64 DecompressedLZMAFile::GetDecoderMemoryLimit()
{
    return s_DecoderMemoryLimit;
}

UInt64 DecompressedLZMAFile::GetOutputMemoryLimit()
{
    return s_OutputMemoryLimit;
}

int DecompressedLZMAFile::Init(const UInt8* data, int size)
{
    if (size < kBlockHeaderSize)
        return -1;
    // Init may run again on the same object. The old decoder and buffer go first, so a later
    // failure leaves Decompress with nothing to run on; a header that is too short returns above
    // and changes nothing.
    EndDecoder();
    m_OutputBuffer.reset();
    m_StreamEnded = false;

    // The properties byte packs lc, lp and pb; 225 and above cannot be decoded.
    if (data[0] >= 9 * 5 * 5)
        return 1;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    // The five bytes are the properties byte and the little-endian dictionary size. With a null
    // allocator liblzma takes the options from malloc, hence std::free as their deleter below.
    if (lzma_properties_decode(&filters[0], nullptr, data, 5) != LZMA_OK)
        return 1;
    std::unique_ptr<lzma_options_lzma, void (*)(void*)> options(
        static_cast<lzma_options_lzma*>(filters[0].options), &std::free);
    if (options->dict_size == 0)
        options->dict_size = 1;
    // Asked before the decoder is created, so an oversized dictionary is refused before its memory
    // is taken. UINT64_MAX is how liblzma reports filters it does not support.
    UInt64 decoderMemory = lzma_raw_decoder_memusage(filters);
    if (decoderMemory == UINT64_MAX || decoderMemory > s_DecoderMemoryLimit)
        return 1;
    m_Stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&m_Stream, filters) != LZMA_OK)
    {
        lzma_end(&m_Stream);
        return 1;
    }
    m_DecoderReady = true;

    // Little-endian: the bytes 00 00 01 00 give 65536. FF FF FF FF gives -1, which gets no buffer
    // below, so Init returns 2.
    UInt32 low = UInt32(data[5]) | UInt32(data[6]) << 8 | UInt32(data[7]) << 16 | UInt32(data[8]) << 24;
    m_UncompressedSize = SInt32(low);
    m_InputPosition = kBlockHeaderSize;
    m_OutputPosition = 0;

    // A declared size of 0 still gets one byte, so that a null buffer can only mean refusal or
    // failed allocation.
    if (m_UncompressedSize >= 0 && UInt64(m_UncompressedSize) <= s_OutputMemoryLimit)
        m_OutputBuffer.reset(new (std::nothrow) UInt8[std::max<SInt32>(m_UncompressedSize, 1)]);
    if (m_OutputBuffer == nullptr)
    {
        ConsolePrintf("Could not allocate decompress buffer (size %d)\n", m_UncompressedSize);
        EndDecoder();
        return 2;
    }
    return 0;
}

bool DecompressedLZMAFile::Decompress(const UInt8* data, int size, bool finished)
{
    if (m_OutputBuffer == nullptr || !m_DecoderReady)
    {
        ConsolePrintf("Decompress buffer is null!\n");
        return false;
    }
    if (m_StreamEnded)
        return true;

    // With 1000 bytes arrived and 600 consumed, the decoder is offered the last 400.
    int inputLeft = std::max(size - m_InputPosition, 0);
    int outputLeft = std::max(m_UncompressedSize - m_OutputPosition, 0);
    // Once the declared size is decoded, one more byte tells a stream that lies about its size from one
    // whose end marker simply has not been read yet.
    UInt8 probe = 0;
    bool probing = outputLeft == 0;
    m_Stream.next_in = data + m_InputPosition;
    m_Stream.avail_in = size_t(inputLeft);
    m_Stream.next_out = probing ? &probe : m_OutputBuffer.get() + m_OutputPosition;
    m_Stream.avail_out = probing ? 1 : size_t(outputLeft);
    lzma_ret result = lzma_code(&m_Stream, finished ? LZMA_FINISH : LZMA_RUN);
    int consumed = inputLeft - int(m_Stream.avail_in);
    int produced = (probing ? 1 : outputLeft) - int(m_Stream.avail_out);
    m_InputPosition += consumed;

    // Only a byte that really landed in the probe proves excess data. Reading the end marker
    // produces none and passes.
    if (probing && produced > 0)
    {
        ConsolePrintf("Web stream decompresses to more than its declared %d bytes\n", m_UncompressedSize);
        return false;
    }
    // The probe byte is not counted, so m_OutputPosition never exceeds the declared size and stays
    // a valid bound for ParseFileTable.
    if (!probing)
        m_OutputPosition += produced;

    switch (result)
    {
    case LZMA_OK:
        break;
    case LZMA_STREAM_END:
        m_StreamEnded = true;
        if (m_OutputPosition < m_UncompressedSize)
        {
            ConsolePrintf("Web stream ends after %d of its declared %d bytes\n", m_OutputPosition,
                          m_UncompressedSize);
            return false;
        }
        return true;
    // Once every declared byte is decoded this counts as success, even if the end marker never
    // arrives.
    case LZMA_BUF_ERROR:
        // No progress without more input: only an error once no more input will come.
        if (!finished || m_OutputPosition == m_UncompressedSize)
            return true;
        ConsolePrintf("Web stream is truncated after %d of its declared %d bytes\n", m_OutputPosition,
                      m_UncompressedSize);
        return false;
    default:
        ConsolePrintf("Web stream data is corrupt (decoder error %d)\n", int(result));
        return false;
    }
    // Reached with LZMA_OK: the last call made progress and used up its input, yet the output is
    // short. The decoder would report this as LZMA_BUF_ERROR only on one more call, which need not
    // come.
    if (finished && m_OutputPosition < m_UncompressedSize && m_Stream.avail_in == 0)
    {
        ConsolePrintf("Web stream is truncated after %d of its declared %d bytes\n", m_OutputPosition,
                      m_UncompressedSize);
        return false;
    }
    return true;
}

// The layout is a big-endian count, then for each file a null-terminated name, an offset from the
// start of the buffer and a size. Entries read before a false return stay in the table.
bool DecompressedLZMAFile::ParseFileTable()
{
    m_Files.clear();
    const UInt8* begin = m_OutputBuffer.get();
    if (begin == nullptr)
        return false;
    const UInt8* cursor = begin;
    const UInt8* end = begin + m_OutputPosition;
    UInt32 fileCount = 0;
    if (!ReadBigEndianUInt32(cursor, end, fileCount))
        return false;
    for (UInt32 i = 0; i < fileCount; ++i)
    {
        std::string name;
        UInt32 offset = 0, fileSize = 0;
        if (!ReadNullTerminatedString(cursor, end, name) || !ReadBigEndianUInt32(cursor, end, offset) ||
            !ReadBigEndianUInt32(cursor, end, fileSize))
            return false;
        // Widened, so that an offset and size that wrap around cannot pass for bytes already decoded.
        if (UInt64(offset) + UInt64(fileSize) <= UInt64(m_OutputPosition))
            m_Files[name] = InnerFile{SInt32(fileSize), begin + offset};
    }
    return true;
}
