#include "Runtime/Preferences/PreferenceStore.h"

#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kFileName[] = "preferences";
// Each damaged file is kept under a number of its own, counting up; a copy of the name without a number is
// the oldest, kept by a player that kept only one.
const char kDamagedFileName[] = "preferences.damaged";
const int kKeptDamagedFiles = 5;
const char kDefaultProductFolder[] = "ZelvoPlayer";
const char kFileHeaderWithoutChecksums[] = "ZelvoPreferences 1\n";
const char kFileHeader[] = "ZelvoPreferences 2\n";
const char kEndMark[] = "end ";
const size_t kChecksumLength = 8;

// CRC-32 (as zlib's crc32 gives it), continuing from the CRC of what came before.
uint32_t Checksum(const char* data, size_t size, uint32_t before)
{
    static const auto table = []
    {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    uint32_t crc = before ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Every entry is "<type> <key bytes> <value bytes>\n<key><value>\n": lengths, not escapes, so keys and
// values may hold any byte. Since the second version of the file each entry begins with a checksum (eight
// lowercase hex digits and a space): the CRC-32 of the entries so far, its own included, without their
// checksums. The entries are followed by "end <count>\n". A changed byte, a length that lands on another
// line's end or a file cut at an entry's end is found; and since each checksum continues the one before it,
// an entry written inside a value (a value may hold a preference file) is not taken for one of the file's
// when the reading goes on past a damaged entry.
std::string SerializeEntry(char type, const std::string& key, const std::string& text, uint32_t& checksum)
{
    std::string entry = Format("%c %zu %zu\n", type, key.size(), text.size());
    entry += key;
    entry += text;
    entry += '\n';
    checksum = Checksum(entry.data(), entry.size(), checksum);
    return Format("%08x ", checksum) + entry;
}

bool ParseLength(const std::string& data, size_t& position, char terminator, size_t& length)
{
    const char* begin = data.data() + position;
    const char* end = data.data() + data.size();
    auto [last, error] = std::from_chars(begin, end, length);
    if (error != std::errc() || last == begin || last == end || *last != terminator)
        return false;
    position = static_cast<size_t>(last - data.data()) + 1;
    return true;
}

bool ParseChecksum(const std::string& data, size_t& position, uint32_t& checksum)
{
    if (data.size() - position < kChecksumLength + 1 || data[position + kChecksumLength] != ' ')
        return false;
    checksum = 0;
    for (size_t i = 0; i < kChecksumLength; ++i)
    {
        const char digit = data[position + i];
        if (digit >= '0' && digit <= '9')
            checksum = checksum << 4 | static_cast<uint32_t>(digit - '0');
        else if (digit >= 'a' && digit <= 'f')
            checksum = checksum << 4 | static_cast<uint32_t>(digit - 'a' + 10);
        else
            return false;
    }
    position += kChecksumLength + 1;
    return true;
}

bool IsValueType(char type)
{
    return type == PreferenceValue::kInt || type == PreferenceValue::kFloat ||
           type == PreferenceValue::kString;
}

// One entry from position: true with the entry and position past it when it is whole (and its checksum, when
// the file has them, continues chain as it should; chain is then the entry's). The key is set whenever the
// entry's lengths fit in the file, whole or not, so that a damaged entry can be named; stored is the
// checksum the entry holds, when it could be read.
bool ParseEntry(const std::string& data, size_t& position, bool withChecksum, uint32_t& chain,
                std::string& key, PreferenceValue& value, bool& keyKnown, bool& haveStored, uint32_t& stored)
{
    keyKnown = false;
    haveStored = false;
    size_t at = position;
    uint32_t checksum = 0;
    if (withChecksum && !ParseChecksum(data, at, checksum))
        return false;
    haveStored = withChecksum;
    stored = checksum;
    const size_t entryStart = at;
    if (data.size() - at < 2 || !IsValueType(data[at]) || data[at + 1] != ' ')
        return false;
    const char type = data[at];
    at += 2;
    size_t keyLength = 0, textLength = 0;
    if (!ParseLength(data, at, ' ', keyLength) || !ParseLength(data, at, '\n', textLength))
        return false;
    // Compared against what is left, so that no length read from the file is trusted.
    const size_t left = data.size() - at;
    if (keyLength > left || textLength > left - keyLength)
        return false;
    key = data.substr(at, keyLength);
    keyKnown = true;
    if (left - keyLength - textLength < 1 || data[at + keyLength + textLength] != '\n')
        return false;
    const size_t end = at + keyLength + textLength + 1;
    if (withChecksum && Checksum(data.data() + entryStart, end - entryStart, chain) != checksum)
        return false;
    chain = checksum;
    value.type = static_cast<PreferenceValue::Type>(type);
    value.text = data.substr(at + keyLength, textLength);
    position = end;
    return true;
}

// The end mark at position, which the file must end with: the number of entries written.
bool ParseEndMark(const std::string& data, size_t position, size_t& count)
{
    const size_t markLength = sizeof(kEndMark) - 1;
    if (data.compare(position, markLength, kEndMark) != 0)
        return false;
    position += markLength;
    return ParseLength(data, position, '\n', count) && position == data.size();
}

// A key as a log line can show it: printable ASCII as it is, other bytes by number, and no longer than a
// line.
std::string ShownKey(const std::string& key)
{
    const size_t kShown = 64;
    std::string shown = "\"";
    for (size_t i = 0; i < key.size() && i < kShown; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            shown += static_cast<char>(c);
        else
            shown += Format("\\x%02X", c);
    }
    shown += '"';
    if (key.size() > kShown)
        shown += Format(" (%zu bytes)", key.size());
    return shown;
}

template <typename Values>
std::string SerializeValues(const Values& values)
{
    std::string data = kFileHeader;
    uint32_t checksum = 0;
    for (const auto& [key, value] : values)
        data += SerializeEntry(static_cast<char>(value.type), key, value.text, checksum);
    data += Format("%s%zu\n", kEndMark, values.size());
    return data;
}

bool MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

enum ReadResult
{
    kRead,
    kAbsent,
    kUnreadable,
};

// Regular files only, opened without blocking: a FIFO or a device in its place must not stall start-up.
ReadResult ReadPreferenceFile(const std::string& path, std::string& data, std::string& why)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        why = std::strerror(errno);
        // A path through a file leads to no file: nothing to read, nor to leave as it is.
        return errno == ENOENT || errno == ENOTDIR ? kAbsent : kUnreadable;
    }
    struct stat info;
    ReadResult result = kRead;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        why = "it is not a regular file";
        result = kUnreadable;
    }
    char buffer[4096];
    while (result == kRead)
    {
        const ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            why = std::strerror(errno);
            result = kUnreadable;
        }
        if (count <= 0)
            break;
        data.append(buffer, static_cast<size_t>(count));
    }
    close(fd);
    return result;
}

// The product name comes from data: it names one folder, never a path.
std::string ProductFolderName()
{
    const PlayerSettings* settings = GetPlayerSettings();
    if (settings == nullptr || settings->GetProductName().empty())
        return kDefaultProductFolder;
    return SafePathComponent(settings->GetProductName(), kDefaultProductFolder, "product name");
}

std::unique_ptr<PreferenceStore> gStore;
std::string gFolder;

enum class FolderState
{
    kUntried,
    kWritable,
    kUnwritable,
};
// Stores on other threads ask too (two stores of one folder in the tests).
std::mutex gFolderStateLock;
FolderState gFolderState = FolderState::kUntried;

bool IsInFolder(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// The number of a kept damaged file's name: 0 for the name without one, -1 for a name that is none of them.
long DamagedFileNumber(const std::string& name)
{
    const size_t baseLength = sizeof(kDamagedFileName) - 1;
    if (name.compare(0, baseLength, kDamagedFileName) != 0)
        return -1;
    if (name.size() == baseLength)
        return 0;
    if (name[baseLength] != '.' || name.size() == baseLength + 1)
        return -1;
    long number = 0;
    const char* begin = name.data() + baseLength + 1;
    const char* end = name.data() + name.size();
    auto [last, error] = std::from_chars(begin, end, number);
    return error == std::errc() && last == end && number > 0 && *begin != '0' ? number : -1;
}

// Moves the damaged file at path aside under the next number, never over a kept copy: a player damaged twice
// keeps both files, and the oldest beyond kKeptDamagedFiles is removed with a line. The kept copy's path, or
// empty with why when the file could not be moved.
std::string KeepDamagedFile(const std::string& folder, const std::string& path, std::string& why)
{
    std::vector<std::pair<long, std::string>> kept;
    if (DIR* directory = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(directory))
        {
            const long number = DamagedFileNumber(entry->d_name);
            if (number >= 0)
                kept.emplace_back(number, entry->d_name);
        }
        closedir(directory);
    }
    std::sort(kept.begin(), kept.end());
    long next = kept.empty() ? 1 : kept.back().first + 1;
    while (kept.size() >= static_cast<size_t>(kKeptDamagedFiles))
    {
        const std::string oldest = AppendPathComponent(folder, kept.front().second);
        if (unlink(oldest.c_str()) == 0)
            WarningString(
                Format("The oldest kept damaged preference file '%s' was removed: no more than %d are "
                       "kept",
                       oldest.c_str(), kKeptDamagedFiles));
        kept.erase(kept.begin());
    }
    // Another player on the folder may take a number at the same moment: the move never replaces one.
    for (int attempt = 0; attempt < 100; ++attempt, ++next)
    {
        const std::string name = AppendPathComponent(folder, Format("%s.%ld", kDamagedFileName, next));
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return name;
        // A file system that cannot refuse to replace in a rename: a second link refuses, then the first
        // goes.
        if ((errno == EINVAL || errno == ENOSYS) && link(path.c_str(), name.c_str()) == 0)
        {
            if (unlink(path.c_str()) == 0)
                return name;
            const int error = errno;
            unlink(name.c_str());
            errno = error;
        }
        if (errno != EEXIST)
            break;
    }
    why = std::strerror(errno);
    return std::string();
}

// What could not be read, as one line names it: the first few parts, then how many more.
std::string UnreadParts(const std::vector<std::string>& unread)
{
    const size_t kNamed = 8;
    std::string text;
    for (size_t i = 0; i < unread.size() && i < kNamed; ++i)
        text += (i == 0 ? "" : ", ") + unread[i];
    if (unread.size() > kNamed)
        text += Format(" and %zu more", unread.size() - kNamed);
    return text;
}
} // namespace

PreferenceStore::PreferenceStore(const std::string& folder)
    : m_Folder(folder), m_InPlayerFolder(IsInFolder(folder, gFolder))
{
    std::string data, why;
    const std::string path = GetFilePath();
    switch (ReadPreferenceFile(path, data, why))
    {
    case kAbsent:
        return;
    case kUnreadable:
        // Nothing was read, so nothing is known to be wrong with it: the file stays as it is.
        ErrorString("The preference file '" + path + "' cannot be read (" + why +
                    "); it is left as it is, and preferences of this run are kept in memory only");
        m_InMemoryOnly = true;
        return;
    case kRead:
        break;
    }
    PreferenceFileContents contents = ReadPreferenceFileContents(data);
    for (auto& [key, value] : contents.values)
        m_Values[key] = Value{static_cast<ValueType>(value.type), std::move(value.text)};
    if (!contents.damaged)
        return;
    // What was whole stays in use; the file is kept aside as it was, for what could not be read.
    std::string what = contents.entriesRead == 0
                           ? std::string("an empty one")
                           : Format("the %zu entries that could be read", contents.entriesRead);
    if (contents.haveWrittenCount)
        what +=
            Format(contents.entriesRead == 0 ? " (none of the %zu entries it was written with could be read)"
                                             : " of the %zu it was written with",
                   contents.writtenCount);
    const std::string unread = "; could not be read: " + UnreadParts(contents.unread);
    const std::string kept = KeepDamagedFile(m_Folder, path, why);
    if (kept.empty())
    {
        ErrorString("The preference file '" + path + "' is damaged and cannot be kept aside (" + why +
                    "); it is left as it is, and the preferences of this run are kept in memory only" +
                    Format(", with the %zu entries that could be read", contents.entriesRead) + unread);
        m_InMemoryOnly = true;
        return;
    }
    ErrorString("The preference file '" + path + "' is damaged and was replaced by " + what +
                "; it is kept whole as '" + kept + "'" + unread);
    Synchronize();
}

std::string PreferenceStore::GetFilePath() const
{
    return AppendPathComponent(m_Folder, kFileName);
}

PreferenceFileContents ReadPreferenceFileContents(const std::string& data)
{
    PreferenceFileContents contents;
    size_t position = 0;
    bool withChecksums = false;
    if (data.compare(0, sizeof(kFileHeader) - 1, kFileHeader) == 0)
    {
        withChecksums = true;
        position = sizeof(kFileHeader) - 1;
    }
    else if (data.compare(0, sizeof(kFileHeaderWithoutChecksums) - 1, kFileHeaderWithoutChecksums) == 0)
        position = sizeof(kFileHeaderWithoutChecksums) - 1;
    else
    {
        contents.damaged = true;
        contents.unread.push_back("the whole file, which does not begin as a preference file does");
        return contents;
    }
    // A file of the first version has no end mark.
    bool ended = !withChecksums;
    uint32_t chain = 0;
    while (position < data.size())
    {
        if (withChecksums && data.compare(position, sizeof(kEndMark) - 1, kEndMark) == 0)
        {
            ended = ParseEndMark(data, position, contents.writtenCount);
            contents.haveWrittenCount = ended;
            if (!ended)
                contents.unread.push_back(Format("the end mark at byte %zu", position));
            break;
        }
        std::string key;
        PreferenceValue value;
        bool keyKnown = false, haveStored = false;
        uint32_t stored = 0;
        if (ParseEntry(data, position, withChecksums, chain, key, value, keyKnown, haveStored, stored))
        {
            contents.values[key] = std::move(value);
            ++contents.entriesRead;
            continue;
        }
        contents.damaged = true;
        contents.unread.push_back(keyKnown ? "the entry " + ShownKey(key) + Format(" at byte %zu", position)
                                           : Format("the entry at byte %zu", position));
        // Without checksums nothing tells a whole entry after the damage from a piece of the damaged one; nor
        // without the damaged entry's own checksum, which the next one continues.
        if (!haveStored)
            break;
        // The next line that begins a whole entry continuing the damaged one's checksum, or the end mark: a
        // damaged length loses its own entry, not the ones it ran over.
        const uint32_t damagedChain = stored;
        size_t next = position;
        bool found = false;
        while (!found && (next = data.find('\n', next)) != std::string::npos)
        {
            ++next;
            size_t at = next, count = 0;
            uint32_t candidateChain = damagedChain;
            found = ParseEndMark(data, next, count) ||
                    ParseEntry(data, at, true, candidateChain, key, value, keyKnown, haveStored, stored);
        }
        if (!found)
            break;
        chain = damagedChain;
        position = next;
    }
    if (!ended)
    {
        contents.damaged = true;
        if (contents.unread.empty())
            contents.unread.push_back("the end of the file, which was cut short");
    }
    if (contents.haveWrittenCount && contents.writtenCount != contents.entriesRead)
    {
        contents.damaged = true;
        if (contents.unread.empty())
            contents.unread.push_back(
                Format("%zu whole entries", contents.writtenCount > contents.entriesRead
                                                ? contents.writtenCount - contents.entriesRead
                                                : contents.entriesRead - contents.writtenCount));
    }
    return contents;
}

std::string WritePreferenceFileContents(const std::map<std::string, PreferenceValue>& values)
{
    return SerializeValues(values);
}

PreferenceStore::~PreferenceStore()
{
    {
        std::lock_guard<std::mutex> lock(m_WriteLock);
        m_StopWriter = true;
    }
    m_WriteWanted.notify_all();
    // The writer finishes what it was handed before it stops: nothing asked for is lost.
    if (m_Writer.joinable())
        m_Writer.join();
}

bool PreferenceStore::Synchronize(FileDurability durability)
{
    if (!Queue(durability, true, true))
        return false;
    WaitUntilIdle();
    return CollectOutcome();
}

bool PreferenceStore::SynchronizeInBackground(FileDurability durability)
{
    CollectOutcome();
    return Queue(durability, false, false);
}

bool PreferenceStore::WaitForWrites()
{
    WaitUntilIdle();
    return CollectOutcome();
}

bool PreferenceStore::HasUnsavedChanges()
{
    CollectOutcome();
    std::lock_guard<std::mutex> lock(m_WriteLock);
    return m_Dirty || m_HaveQueued || m_Writing;
}

bool PreferenceStore::Queue(FileDurability durability, bool reportAlways, bool report)
{
    // Told once for the whole folder; each write and the end would only repeat it.
    if (m_InPlayerFolder && !CanWritePreferenceFolder())
        return false;
    if (m_InMemoryOnly)
    {
        if (report)
            ErrorString("The preferences are kept in memory only; the file '" + GetFilePath() +
                        "' is left as it is");
        return false;
    }
    // The copy is made here, in the caller's frame: the writer never reads the values the frame changes.
    Snapshot snapshot;
    snapshot.data = SerializeValues(m_Values);
    snapshot.durability = durability;
    snapshot.reportAlways = reportAlways;
    m_Dirty = false;
    {
        std::lock_guard<std::mutex> lock(m_WriteLock);
        // A copy still waiting is older than this one: only the newest needs writing, as durably as either
        // asked.
        if (m_HaveQueued && m_Queued.durability == FileDurability::kSynced)
            snapshot.durability = FileDurability::kSynced;
        if (m_HaveQueued && m_Queued.reportAlways)
            snapshot.reportAlways = true;
        m_Queued = std::move(snapshot);
        m_HaveQueued = true;
        if (!m_Writer.joinable())
            m_Writer = std::thread([this] { RunWriter(); });
    }
    m_WriteWanted.notify_one();
    return true;
}

void PreferenceStore::RunWriter()
{
    std::unique_lock<std::mutex> lock(m_WriteLock);
    for (;;)
    {
        m_WriteWanted.wait(lock, [this] { return m_HaveQueued || m_StopWriter; });
        if (!m_HaveQueued)
            return;
        Snapshot snapshot = std::move(m_Queued);
        m_HaveQueued = false;
        m_Writing = true;
        lock.unlock();
        std::string why;
        const bool written = Write(snapshot.data, snapshot.durability, why);
        lock.lock();
        m_Writing = false;
        // Only the last outcome counts: a later copy holds every value an earlier one did.
        m_Outcome.done = true;
        m_Outcome.failed = !written;
        m_Outcome.reportAlways = snapshot.reportAlways;
        m_Outcome.why = std::move(why);
        m_WriteDone.notify_all();
    }
}

void PreferenceStore::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_WriteLock);
    m_WriteDone.wait(lock, [this] { return !m_HaveQueued && !m_Writing; });
}

bool PreferenceStore::CollectOutcome()
{
    Outcome outcome;
    bool newerPending = false;
    {
        std::lock_guard<std::mutex> lock(m_WriteLock);
        outcome = std::move(m_Outcome);
        m_Outcome = Outcome();
        newerPending = m_HaveQueued || m_Writing;
    }
    if (!outcome.done)
        return !m_LastSyncFailed;
    if (!outcome.failed)
    {
        m_LastSyncFailed = false;
        return true;
    }
    // A copy waiting or being written holds these values too; otherwise they are unsaved until the next
    // write.
    if (!newerPending)
        m_Dirty = true;
    // A run of failures of the scheduled writes is reported once, not once a second.
    if (outcome.reportAlways || !m_LastSyncFailed)
        ErrorString("Could not write the preference file '" + GetFilePath() + "': " + outcome.why);
    m_LastSyncFailed = true;
    return false;
}

bool PreferenceStore::Write(const std::string& data, FileDurability durability, std::string& why) const
{
    if (!MakeFolders(m_Folder))
    {
        why = std::strerror(errno);
        return false;
    }
    // A name of its own per write, so that two players on one folder never rename each other's file away.
    return WriteFileAtomically(GetFilePath(), data.data(), data.size(), &why, durability);
}

bool PreferenceStore::SynchronizeIfDue(double now)
{
    CollectOutcome();
    // A store in memory only said so when it opened; it is not retried every second.
    if (!m_Dirty || m_InMemoryOnly)
        return false;
    if (m_HaveScheduledSync && now - m_LastScheduledSync < kSyncInterval)
        return false;
    m_HaveScheduledSync = true;
    m_LastScheduledSync = now;
    // Between two frames, on the writer: the frame does not wait for the disk, nor for its flush.
    return Queue(FileDurability::kReplaced, false, false);
}

void PreferenceStore::Store(const std::string& key, ValueType type, std::string text)
{
    m_Values[key] = Value{type, std::move(text)};
    m_Dirty = true;
    Notify(key);
}

void PreferenceStore::SetInt(const std::string& key, int value)
{
    Store(key, kIntValue, std::to_string(value));
}

void PreferenceStore::SetFloat(const std::string& key, float value)
{
    // The shortest text that reads back as the same float.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    Store(key, kFloatValue, error == std::errc() ? std::string(buffer, end) : std::string("0"));
}

void PreferenceStore::SetString(const std::string& key, const std::string& value)
{
    Store(key, kStringValue, value);
}

bool PreferenceStore::GetText(const std::string& key, std::string& text) const
{
    auto found = m_Values.find(key);
    if (found == m_Values.end())
        return false;
    text = found->second.text;
    return true;
}

bool PreferenceStore::GetValue(const std::string& key, PreferenceValue& value) const
{
    auto found = m_Values.find(key);
    if (found == m_Values.end())
        return false;
    value.type = static_cast<PreferenceValue::Type>(found->second.type);
    value.text = found->second.text;
    return true;
}

void PreferenceStore::SetValue(const std::string& key, const PreferenceValue& value)
{
    if (value.type == PreferenceValue::kInt)
        SetInt(key, std::atoi(value.text.c_str()));
    else if (value.type == PreferenceValue::kFloat)
        SetFloat(key, std::strtof(value.text.c_str(), nullptr));
    else
        SetString(key, value.text);
}

bool PreferenceStore::HasKey(const std::string& key) const
{
    return m_Values.count(key) != 0;
}

void PreferenceStore::Remove(const std::string& key)
{
    if (m_Values.erase(key) != 0)
    {
        m_Dirty = true;
        Notify(key);
    }
}

std::vector<std::string> PreferenceStore::GetKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_Values.size());
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

int PreferenceStore::AddObserver(const std::string& key, Observer observer)
{
    const int handle = m_NextObserver++;
    m_Observers[handle] = {key, std::move(observer)};
    return handle;
}

void PreferenceStore::RemoveObserver(int handle)
{
    m_Observers.erase(handle);
}

void PreferenceStore::Notify(const std::string& key)
{
    if (!m_Notifying.insert(key).second)
        return;
    // A copy, because an observer may add or remove observers while it runs.
    std::vector<Observer> observers;
    for (const auto& entry : m_Observers)
    {
        if (entry.second.first == key)
            observers.push_back(entry.second.second);
    }
    for (const Observer& observer : observers)
        observer(key);
    m_Notifying.erase(key);
}

std::string GetDefaultPreferenceFolder()
{
    std::string dataHome;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        dataHome = xdg;
    else
    {
        const char* home = std::getenv("HOME");
        dataHome = AppendPathComponent(home != nullptr && home[0] == '/' ? home : "/tmp", ".local/share");
    }
    return AppendPathComponent(dataHome, ProductFolderName());
}

PreferenceStore& GetPreferenceStore()
{
    if (!gStore)
        gStore = std::make_unique<PreferenceStore>(GetPreferenceFolder());
    return *gStore;
}

void SetPreferenceFolder(const std::string& folder)
{
    gStore.reset();
    gFolder = folder;
    std::lock_guard<std::mutex> lock(gFolderStateLock);
    gFolderState = FolderState::kUntried;
}

void SynchronizePreferencesIfDue(double now)
{
    if (gStore)
        gStore->SynchronizeIfDue(now);
}

const std::string& GetPreferenceFolder()
{
    if (gFolder.empty())
        gFolder = GetDefaultPreferenceFolder();
    return gFolder;
}

bool CanWritePreferenceFolder()
{
    std::lock_guard<std::mutex> lock(gFolderStateLock);
    if (gFolderState != FolderState::kUntried)
        return gFolderState == FolderState::kWritable;
    // What the stores do when they write: make the folder, then a file of a name of its own in it. Read-only
    // permissions do not stop the superuser, a read-only mount or a path through a file does.
    const std::string& folder = GetPreferenceFolder();
    std::string why;
    if (!MakeFolders(folder))
        why = std::strerror(errno);
    else
    {
        int fd = -1;
        const std::string probe = CreateTemporaryBeside(AppendPathComponent(folder, kFileName), fd);
        if (probe.empty())
            why = std::strerror(errno);
        else
        {
            close(fd);
            unlink(probe.c_str());
        }
    }
    gFolderState = why.empty() ? FolderState::kWritable : FolderState::kUnwritable;
    if (!why.empty())
        ErrorString("The data folder '" + folder + "' cannot be written (" + why +
                    "): nothing is saved this run");
    return why.empty();
}
