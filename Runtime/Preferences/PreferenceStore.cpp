#include "Runtime/Preferences/PreferenceStore.h"

#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kFileName[] = "preferences";
const char kDamagedFileName[] = "preferences.damaged";
const char kDefaultProductFolder[] = "ZelvoPlayer";
const char kFileHeader[] = "ZelvoPreferences 1\n";

// Every entry is "<type> <key bytes> <value bytes>\n<key><value>\n": lengths, not escapes, so keys and
// values may hold any byte.
std::string SerializeEntry(char type, const std::string& key, const std::string& text)
{
    std::string entry = Format("%c %zu %zu\n", type, key.size(), text.size());
    entry += key;
    entry += text;
    entry += '\n';
    return entry;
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
    if (Parse(data))
        return;
    m_Values.clear();
    const std::string kept = AppendPathComponent(m_Folder, kDamagedFileName);
    if (std::rename(path.c_str(), kept.c_str()) != 0)
    {
        ErrorString("The preference file '" + path + "' is damaged and cannot be kept aside (" +
                    std::strerror(errno) + "); preferences of this run are kept in memory only");
        m_InMemoryOnly = true;
        return;
    }
    ErrorString("The preference file '" + path +
                "' is damaged and was replaced by an empty one; it is kept as '" + kept + "'");
    Synchronize();
}

std::string PreferenceStore::GetFilePath() const
{
    return AppendPathComponent(m_Folder, kFileName);
}

bool PreferenceStore::Parse(const std::string& data)
{
    const size_t headerLength = sizeof(kFileHeader) - 1;
    if (data.compare(0, headerLength, kFileHeader) != 0)
        return false;
    size_t position = headerLength;
    while (position < data.size())
    {
        const char type = data[position];
        if ((type != kIntValue && type != kFloatValue && type != kStringValue) ||
            position + 1 >= data.size() || data[position + 1] != ' ')
            return false;
        position += 2;
        size_t keyLength = 0, textLength = 0;
        if (!ParseLength(data, position, ' ', keyLength) || !ParseLength(data, position, '\n', textLength))
            return false;
        // Compared against what is left, so that no length read from the file is trusted.
        const size_t left = data.size() - position;
        if (keyLength > left || textLength > left - keyLength || left - keyLength - textLength < 1 ||
            data[position + keyLength + textLength] != '\n')
            return false;
        m_Values[data.substr(position, keyLength)] =
            Value{static_cast<ValueType>(type), data.substr(position + keyLength, textLength)};
        position += keyLength + textLength + 1;
    }
    return true;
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
    snapshot.data = kFileHeader;
    for (const auto& [key, value] : m_Values)
        snapshot.data += SerializeEntry(static_cast<char>(value.type), key, value.text);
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
