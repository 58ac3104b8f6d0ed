/*
 * Turns a growing download buffer into finished levels and, if asked, into memory files of the
 * persistent manager. Each feed parses the header from the first byte until it is complete, passes
 * the block to the decoder, and then completes levels in order as the decoded output reaches their
 * ends. Inner file names are checked before a level counts as done and before anything is
 * registered. The first error stops further decoding in later feeds. Registered files read the
 * decoder's buffer, so CloseInnerFiles must run before the last Release: the destructor does not
 * close them.
 */
#include "Runtime/Serialize/ZelvoWebStream.h"

#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"

#include <algorithm>
#include <atomic>
#include <cstring>

const char* const kWebStreamSignature = "ZelvoWeb";

namespace
{
std::atomic<unsigned> s_InnerFileClosings{0};

const char* const kInvalidStreamError = "Invalid Zelvo Web File.";
const char* const kNoMemoryError = "Failed to decompress web stream because of insufficent memory.";

bool ReadBigEndianSInt32(const UInt8*& cursor, const UInt8* end, SInt32& out)
{
    UInt32 value = 0;
    if (!ReadBigEndianUInt32(cursor, end, value))
        return false;
    out = SInt32(value);
    return true;
}
} // namespace

bool ReadBigEndianUInt32(const UInt8*& cursor, const UInt8* end, UInt32& out)
{
    if (end - cursor < 4)
        return false;
    out = UInt32(cursor[0]) << 24 | UInt32(cursor[1]) << 16 | UInt32(cursor[2]) << 8 | UInt32(cursor[3]);
    cursor += 4;
    return true;
}

bool ReadNullTerminatedString(const UInt8*& cursor, const UInt8* end, std::string& out)
{
    if (cursor >= end)
        return false;
    const void* zero = std::memchr(cursor, 0, size_t(end - cursor));
    if (zero == nullptr)
        return false;
    const UInt8* stop = static_cast<const UInt8*>(zero);
    out.assign(reinterpret_cast<const char*>(cursor), size_t(stop - cursor));
    cursor = stop + 1;
    return true;
}

WebStreamParseResult ParseWebStreamHeader(const UInt8* data, const UInt8* end, WebStreamHeader& header)
{
    // Parsing keeps no position between calls: a caller short of bytes calls again with the longer
    // buffer from its first byte, and the flag is set only once everything has been read.
    header.headerParsed = false;
    const UInt8* cursor = data;
    std::string signature;
    if (!ReadNullTerminatedString(cursor, end, signature))
        return kWebStreamNeedsMoreBytes;
    if (signature != kWebStreamSignature)
        return kWebStreamInvalid;
    SInt32 levelCount = 0;
    if (!ReadBigEndianUInt32(cursor, end, header.firstWord) ||
        !ReadNullTerminatedString(cursor, end, header.firstString) ||
        !ReadNullTerminatedString(cursor, end, header.secondString) ||
        !ReadBigEndianUInt32(cursor, end, header.secondWord) ||
        !ReadBigEndianSInt32(cursor, end, header.headerSize) ||
        !ReadBigEndianSInt32(cursor, end, header.levelsBeforeStart) ||
        !ReadBigEndianSInt32(cursor, end, levelCount))
        return kWebStreamNeedsMoreBytes;
    // This also rejects a negative level count, since no value of at least 0 can be at or below
    // it; the conversion to size_t further down relies on that.
    if (header.levelsBeforeStart < 0 || header.levelsBeforeStart > levelCount)
        return kWebStreamInvalid;
    // The level table must lie before the block; a count that would reach past it is a lie, and checking
    // first keeps such a count from sizing the table.
    const ptrdiff_t tableStart = cursor - data;
    // Computed in 64 bits, so a huge count cannot overflow. A table that starts at byte 40 with 3
    // levels ends at 64, so headerSize must be at least 64.
    const SInt64 tableEnd = SInt64(tableStart) + SInt64(levelCount) * 8;
    if (SInt64(header.headerSize) < tableEnd)
        return kWebStreamInvalid;
    if (end - cursor < SInt64(levelCount) * 8)
        return kWebStreamNeedsMoreBytes;
    header.levels.assign(size_t(levelCount), WebStreamLevel());
    for (WebStreamLevel& level : header.levels)
    {
        if (!ReadBigEndianSInt32(cursor, end, level.firstWord) ||
            !ReadBigEndianSInt32(cursor, end, level.uncompressedEnd))
            return kWebStreamNeedsMoreBytes;
        if (level.firstWord < 0 || level.uncompressedEnd < 0)
            return kWebStreamInvalid;
    }
    header.headerParsed = true;
    return kWebStreamHeaderComplete;
}

ZelvoWebStream::ZelvoWebStream()
{
    MutexInitRecursive(m_Mutex);
}

ZelvoWebStream::~ZelvoWebStream()
{
    m_DecompressedFile.reset();
    MutexDestroy(m_Mutex);
}

void ZelvoWebStream::Retain()
{
    MutexLock(m_Mutex);
    ++m_ReferenceCount;
    MutexUnlock(m_Mutex);
}

void ZelvoWebStream::Release()
{
    MutexLock(m_Mutex);
    // The decision is made under the lock, but the deletion waits until after the unlock because
    // the destructor destroys this mutex. The count starts at 0, so a holder must call Retain
    // first.
    bool last = --m_ReferenceCount <= 0;
    MutexUnlock(m_Mutex);
    if (last)
        delete this;
}

int ZelvoWebStream::ParseHeader(const UInt8* data, const UInt8* end)
{
    return ParseWebStreamHeader(data, end, m_Header);
}

void ZelvoWebStream::Feed(const UInt8* data, int size, bool finished)
{
    // Recorded before the early return, so the byte count keeps following the download even after
    // an error.
    m_BytesAvailable = size;
    if (data == nullptr || size <= 0 || m_Error != nullptr)
        return;
    if (!m_Header.headerParsed)
    {
        int result = ParseHeader(data, data + size);
        if (result == kWebStreamInvalid)
            m_Error = kInvalidStreamError;
        if (result != kWebStreamHeaderComplete)
            return;
    }
    const int headerSize = m_Header.headerSize;
    // The header size may exceed the bytes received so far; then the block is empty and its
    // pointer stays at the buffer's end instead of passing it.
    const int blockSize = std::max(size - headerSize, 0);
    const UInt8* block = data + std::min(headerSize, size);
    while (m_LevelsDone < GetLevelCount())
    {
        if (m_DecompressedFile == nullptr)
        {
            std::unique_ptr<DecompressedLZMAFile> file(new DecompressedLZMAFile());
            // The decoder is kept only on 0. Result 1 means invalid data and 2 too little memory;
            // any other result waits for more bytes, and the next feed starts with a new decoder,
            // unless the download has finished.
            int result = file->Init(block, blockSize);
            if (result == 0)
                m_DecompressedFile = std::move(file);
            else
            {
                if (result == 1)
                    m_Error = kInvalidStreamError;
                else if (result == 2)
                    m_Error = kNoMemoryError;
                else if (finished)
                    m_Error = kInvalidStreamError;
                return;
            }
        }
        // A decoding error does not leave the loop at once: levels whose bytes were already
        // decoded are still completed below, and the error test keeps the decoder from being
        // called again.
        if (m_Error == nullptr && !m_DecompressedFile->Decompress(block, blockSize, finished))
            m_Error = kInvalidStreamError;
        // With level ends 100 and 250 and 180 bytes decoded, the first level completes and the
        // second waits for a later feed.
        if (m_DecompressedFile->GetOutputPosition() < m_Header.levels[m_LevelsDone].uncompressedEnd)
            break;
        if (!m_DecompressedFile->ParseFileTable() || !CheckInnerFileNames())
            break;
        // Only a refusal, marked by the error text, stops here. A false answer without text, as
        // when there is no persistent manager, still lets the level complete.
        if (m_RegisterFiles && !RegisterInnerFiles() && !m_ErrorText.empty())
            break;
        ++m_LevelsDone;
        // Becomes true before the whole stream is there: with 3 levels and levelsBeforeStart 1,
        // the first completed level is enough.
        m_ReadyToStart = m_LevelsDone >= m_Header.levelsBeforeStart;
    }
    // The last bytes came and some level still lacks its data: the stream promised more than it holds.
    if (finished && m_Error == nullptr && m_LevelsDone < GetLevelCount())
        m_Error = kInvalidStreamError;
}

// A downloaded stream may name only its own files: a name that reaches outside the data folder would make
// the persistent manager look for, and open, a local file of that name.
bool ZelvoWebStream::CheckInnerFileNames()
{
    if (m_DecompressedFile == nullptr)
        return false;
    for (const auto& entry : m_DecompressedFile->GetFiles())
    {
        if (!IsConfinedFileName(entry.first))
        {
            m_ErrorText = "The web stream names the file '" + entry.first + "', which lies outside it.";
            // The pointer refers to the member string's own buffer, so m_ErrorText must not change
            // while m_Error points at it. The non-empty text is also what IsRefused tests.
            m_Error = m_ErrorText.c_str();
            return false;
        }
    }
    return true;
}

bool ZelvoWebStream::RegisterInnerFiles()
{
    return RegisterInnerFiles(false);
}

bool ZelvoWebStream::TakeOverInnerFiles()
{
    return RegisterInnerFiles(true);
}

bool ZelvoWebStream::RegisterInnerFiles(bool skipOwnClosedFiles)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr || m_DecompressedFile == nullptr || !CheckInnerFileNames())
        return false;
    // Held over the whole loop, so the test for an open file and the load that follows it form one
    // step for others who take this lock.
    manager->Lock();
    std::string refused;
    for (const auto& [name, file] : m_DecompressedFile->GetFiles())
    {
        // The tests run in this order so that a name already open is never loaded over. A skipped
        // file is not recorded, and so CloseInnerFiles will not close a file that belongs to
        // someone else.
        if ((skipOwnClosedFiles && m_ClosedFiles.count(name) != 0) ||
            manager->OpenSerializedFile(name) != nullptr ||
            !manager->LoadFromMemory(name, file.data, file.size))
            continue;
        // Recorded before its references are checked, so that a refusal closes this file too.
        m_RegisteredFiles.insert(name);
        // Its external references are only names so far: nothing opens them before an object asks.
        for (const FileIdentifier& external : manager->OpenSerializedFile(name)->GetExternalRefs())
        {
            if (!external.pathName.empty() && !IsConfinedFileName(external.pathName))
            {
                refused = "The web stream's file '" + name + "' refers to '" + external.pathName +
                          "', which lies outside it.";
                break;
            }
        }
        if (!refused.empty())
            break;
    }
    manager->Unlock();
    if (refused.empty())
        return true;
    m_ErrorText = refused;
    m_Error = m_ErrorText.c_str();
    // The set also holds files registered for earlier levels, so one refused reference takes all
    // of this stream's files out of the manager.
    CloseInnerFiles();
    return false;
}

void ZelvoWebStream::CloseInnerFiles()
{
    if (m_RegisteredFiles.empty())
        return;
    PersistentManager* manager = GetPersistentManager();
    if (manager != nullptr)
        for (const std::string& name : m_RegisteredFiles)
            manager->CloseFile(name);
    // Remembering the closed names lets TakeOverInnerFiles leave them alone, while
    // RegisterInnerFiles may register them again.
    m_ClosedFiles.insert(m_RegisteredFiles.begin(), m_RegisteredFiles.end());
    m_RegisteredFiles.clear();
    // Rises once per call, not once per file, and the early return above keeps calls that had
    // nothing to close from counting.
    s_InnerFileClosings.fetch_add(1);
}

unsigned ZelvoWebStream::GetInnerFileClosings()
{
    return s_InnerFileClosings.load();
}

float EstimateDownloadTimeLeft(int receivedBytes, int expectedBytes, double startTime)
{
    // The floor of 0.1 s avoids a division by zero right at the start. With 300 of 1200 bytes
    // after 3 s the rate is 100 bytes per second, and the 900 left take 9 s.
    double elapsed = std::max(MonotonicSeconds() - startTime, 0.1);
    double rate = double(receivedBytes) / elapsed;
    float left = float(std::max(expectedBytes - receivedBytes, 0));
    return left / float(rate);
}
