#pragma once
// A web stream: a download that starts with the "ZelvoWeb" header and carries one LZMA block of serialized
// files. It is read while the bytes still arrive: each feed hands the whole download buffer, decodes what
// was not decoded yet, and completes the levels whose bytes are there, registering their files with the
// persistent manager as files held in memory when asked to.
#include "Runtime/Serialize/DecompressedLZMAFile.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Utilities/Thread.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

/// False when fewer than 4 bytes remain before end; otherwise stores the big-endian value and moves on.
bool ReadBigEndianUInt32(const UInt8*& cursor, const UInt8* end, UInt32& out);
/// False when no 0 byte lies before end; otherwise stores the bytes before it and moves past it.
bool ReadNullTerminatedString(const UInt8*& cursor, const UInt8* end, std::string& out);

struct WebStreamLevel
{
    SInt32 firstWord = 0;
    /// Decompressed bytes that must exist before the level is complete.
    SInt32 uncompressedEnd = 0;
};

struct WebStreamHeader
{
    UInt32 firstWord = 0;
    std::string firstString;
    std::string secondString;
    UInt32 secondWord = 0;
    SInt32 headerSize = 0;
    SInt32 levelsBeforeStart = 0;
    std::vector<WebStreamLevel> levels;
    bool headerParsed = false;
};

enum WebStreamParseResult
{
    kWebStreamHeaderComplete = 0,
    kWebStreamNeedsMoreBytes = 1,
    kWebStreamInvalid = 2
};

extern const char* const kWebStreamSignature;

/// Parses a header from the first byte of [data, end) into header.
WebStreamParseResult ParseWebStreamHeader(const UInt8* data, const UInt8* end, WebStreamHeader& header);

class ZelvoWebStream
{
public:
    ZelvoWebStream();
    ZelvoWebStream(const ZelvoWebStream&) = delete;
    ZelvoWebStream& operator=(const ZelvoWebStream&) = delete;

    void Retain();
    /// Deletes the stream when the last reference goes.
    void Release();

    int ParseHeader(const UInt8* data, const UInt8* end);
    /// data and size describe the whole download buffer from its first byte; finished: no more will come.
    void Feed(const UInt8* data, int size, bool finished);

    DecompressedLZMAFile* GetDecompressedFile() { return m_DecompressedFile.get(); }
    const WebStreamHeader& GetHeader() const { return m_Header; }
    int GetBytesAvailable() const { return m_BytesAvailable; }
    int GetLevelsDone() const { return m_LevelsDone; }
    int GetLevelCount() const { return int(m_Header.levels.size()); }
    bool IsReadyToStart() const { return m_ReadyToStart; }
    /// Null while the stream has no error.
    const char* GetError() const { return m_Error; }
    /// The stream's files name or refer to files outside it: none of them may be registered. A decoder
    /// error is no refusal: the levels completed before it are whole.
    bool IsRefused() const { return !m_ErrorText.empty(); }
    void SetRegisterFiles(bool registerFiles) { m_RegisterFiles = registerFiles; }
    bool GetRegisterFiles() const { return m_RegisterFiles; }
    int GetReferenceCount() const { return m_ReferenceCount; }
    /// Registers every inner file of the table that the persistent manager does not know yet as a file
    /// held in memory (main thread). A stream whose files name or refer to files outside the data folder
    /// registers none and keeps the error; answers false then.
    bool RegisterInnerFiles();
    /// As RegisterInnerFiles, but leaves out the files this stream registered and closed itself: used when
    /// another stream closed files of the same names, so that a copy still held keeps them readable, while
    /// files unloaded from this stream stay unloaded.
    bool TakeOverInnerFiles();
    /// The names this stream registered and has not closed: an inner file named like a file that was open
    /// already (the player's own "mainData", another stream's) is not among them.
    const std::set<std::string>& GetRegisteredFiles() const { return m_RegisteredFiles; }
    /// Closes the memory files this stream registered (main thread): they read the stream's buffer.
    void CloseInnerFiles();
    /// Counts the calls of CloseInnerFiles, on any stream, that closed some file: a change tells a holder of
    /// another copy that names it may take over have come free.
    static unsigned GetInnerFileClosings();

private:
    ~ZelvoWebStream();
    bool CheckInnerFileNames();
    bool RegisterInnerFiles(bool skipOwnClosedFiles);

    WebStreamHeader m_Header;
    std::unique_ptr<DecompressedLZMAFile> m_DecompressedFile;
    SInt32 m_BytesAvailable = 0;
    SInt32 m_LevelsDone = 0;
    bool m_ReadyToStart = false;
    const char* m_Error = nullptr;
    std::string m_ErrorText;
    bool m_RegisterFiles = false;
    std::set<std::string> m_RegisteredFiles;
    std::set<std::string> m_ClosedFiles;
    SInt32 m_ReferenceCount = 0;
    PlatformMutex m_Mutex;
};

/// Seconds left at the rate received so far: max(expected - received, 0) / (received / elapsed), with at
/// least 0.1 s elapsed since startTime (MonotonicSeconds).
float EstimateDownloadTimeLeft(int receivedBytes, int expectedBytes, double startTime);
