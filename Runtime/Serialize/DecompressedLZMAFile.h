#pragma once
// The inner files of a downloaded web stream: one LZMA block decoded through liblzma as its bytes arrive,
// into one buffer of the declared size, with the table of the serialized files that lie in it.
#include "Runtime/Serialize/SerializationTypes.h"

#include <lzma.h>

#include <map>
#include <memory>
#include <string>

struct InnerFile
{
    SInt32 size = 0;
    /// Inside the owner's decompressed buffer; the table never owns file bytes.
    const UInt8* data = nullptr;
};

class DecompressedDataFile
{
public:
    typedef std::map<std::string, InnerFile> InnerFileTable;

    virtual ~DecompressedDataFile();

    const InnerFileTable& GetFiles() const { return m_Files; }

protected:
    InnerFileTable m_Files;
};

class DecompressedLZMAFile : public DecompressedDataFile
{
public:
    /// Bytes of the block header: properties, dictionary size, uncompressed size.
    static constexpr int kBlockHeaderSize = 13;

    DecompressedLZMAFile();
    ~DecompressedLZMAFile() override;
    DecompressedLZMAFile(const DecompressedLZMAFile&) = delete;
    DecompressedLZMAFile& operator=(const DecompressedLZMAFile&) = delete;

    /// -1: fewer than 13 bytes; 0: ready; 1: invalid properties or no memory for the decoder;
    /// 2: no memory for the uncompressed size.
    int Init(const UInt8* data, int size);
    /// Decodes the bytes of [data, data + size) not consumed yet; false on a decoder error.
    bool Decompress(const UInt8* data, int size, bool finished);
    /// Rebuilds the table from the bytes decoded so far; false while the table itself is incomplete.
    bool ParseFileTable();

    int GetInputPosition() const { return m_InputPosition; }
    int GetOutputPosition() const { return m_OutputPosition; }
    int GetUncompressedSize() const { return m_UncompressedSize; }
    const UInt8* GetOutputBuffer() const { return m_OutputBuffer.get(); }

    /// Caps what one stream may take: the decoder's state (mostly the dictionary) and the output buffer.
    /// Streams asking for more fail as if the memory were not there.
    static void SetMemoryLimits(UInt64 decoderBytes, UInt64 outputBytes);
    static UInt64 GetDecoderMemoryLimit();
    static UInt64 GetOutputMemoryLimit();

private:
    void EndDecoder();

    SInt32 m_InputPosition = kBlockHeaderSize;
    SInt32 m_OutputPosition = 0;
    lzma_stream m_Stream = LZMA_STREAM_INIT;
    bool m_DecoderReady = false;
    bool m_StreamEnded = false;
    std::unique_ptr<UInt8[]> m_OutputBuffer;
    SInt32 m_UncompressedSize = 0;
};
