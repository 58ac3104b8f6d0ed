#pragma once
// The user-defaults store of this platform: typed values (32-bit integers, floats, UTF-8 strings) under
// text keys, kept in one file in the user's data folder and written back only when synchronised. The
// player's preference functions (PlayerPrefs.h) are a thin layer over it.
//
// Writes change memory at once; the file follows on the store's own schedule (SynchronizeIfDue, which the
// player calls every frame: at most once a second while values change) and at every save, pause and quit,
// so a crash loses at most the last second of changes and never the file. The file is written on a thread
// of the store's own, from a copy of the values taken when the write is asked for: a frame never waits for
// the disk, which beside another program writing to it can take a third of a second for one rename. The
// scheduled writes replace the file without waiting for its flush; the others are synced as well, so that
// what was saved also survives a power loss. Synchronize waits for its write (the player's end); a
// failure of a write that nobody waited for is reported on the main thread by the next call that asks.
//
// The file is replaced atomically (written beside it under a name of its own, then renamed over it), so a
// crash while writing leaves the previous file intact and two players on one folder never lose each
// other's file. Only a regular file is read, without blocking. One that cannot be read is left as it is
// and the store lives in memory for the run. Each entry of the file carries a checksum, and its end the
// number of entries, so that a changed byte or a cut is found (a file written before the checksums reads as
// it always has). A file that was read and found damaged is replaced by the entries of it that are whole,
// and kept aside whole under a name of its own ("preferences.damaged.1", .2, ...; the oldest beyond a few is
// removed), with one line that names where it is kept and what could not be read. A store in the player's
// data folder writes nothing when that folder cannot be written (CanWritePreferenceFolder, which says so
// once for the run).
#include "Runtime/Utilities/File.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// One stored value with its type, as a whole (the store's object read and write).
struct PreferenceValue
{
    enum Type
    {
        kInt = 'i',
        kFloat = 'f',
        kString = 's',
    };
    Type type = kString;
    /// The value's text: decimal for numbers.
    std::string text;
};

/// What the bytes of a preference file hold: the entries that are whole, and what could not be read.
struct PreferenceFileContents
{
    /// By key; the last entry of a key the file holds twice.
    std::map<std::string, PreferenceValue> values;
    /// Whether any part could not be read, or the file was cut short.
    bool damaged = false;
    /// Each part that could not be read, as a log line names it.
    std::vector<std::string> unread;
    size_t entriesRead = 0;
    /// The number of entries the file was written with, when its end says so.
    bool haveWrittenCount = false;
    size_t writtenCount = 0;
};
/// Reads a preference file's bytes, of either version: every whole entry, whatever damage lies between.
PreferenceFileContents ReadPreferenceFileContents(const std::string& data);
/// The bytes of a preference file holding the values (the version with checksums).
std::string WritePreferenceFileContents(const std::map<std::string, PreferenceValue>& values);

class PreferenceStore
{
public:
    /// Called after a write or removal of the observed key, before the write returns.
    using Observer = std::function<void(const std::string& key)>;

    /// Opens the store file in folder (created on the first write when missing); see the file comment for a
    /// file that cannot be read or is damaged.
    explicit PreferenceStore(const std::string& folder);
    /// Finishes the writes asked for before it returns.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    /// The text view of a value: the decimal text of a number, a string as it is. False for an absent key.
    bool GetText(const std::string& key, std::string& text) const;
    bool HasKey(const std::string& key) const;
    /// The value with its type; false for an absent key.
    bool GetValue(const std::string& key, PreferenceValue& value) const;
    /// Stores the value with its type (a number's text is normalised as its setter does).
    void SetValue(const std::string& key, const PreferenceValue& value);
    void Remove(const std::string& key);
    /// Every key, in the store's order.
    std::vector<std::string> GetKeys() const;

    /// Writes the values to disk (synced, unless durability says the file need only be replaced) and waits
    /// for the write; false (logged) when the file cannot be written, the old file then stays, or when the
    /// store lives in memory only.
    bool Synchronize(FileDurability durability = FileDurability::kSynced);
    /// Hands a copy of the values to the store's writer and returns at once (the pause); false when the
    /// store lives in memory only. A failure is reported as the scheduled writes' are.
    bool SynchronizeInBackground(FileDurability durability = FileDurability::kSynced);
    /// Hands the values to the writer when some changed since the last write and the last scheduled write
    /// is at least kSyncInterval seconds before now (a monotonic clock); true when it did. A failed write
    /// is retried on the next due call and logged only once until one succeeds.
    bool SynchronizeIfDue(double now);
    /// Waits until the writes asked for are on disk; false when the last of them failed (logged as a
    /// scheduled one is).
    bool WaitForWrites();
    /// Whether the file lacks values held in memory: changed since the last write was asked for, or that
    /// write not yet done or failed.
    bool HasUnsavedChanges();
    static constexpr double kSyncInterval = 1.0;

    /// Observes one key; returns a handle for RemoveObserver. Observers run on every write of the key,
    /// also one that stores the value already held. A write of the key made by one of its own observers
    /// does not notify again, so observers that answer on their key cannot recurse forever.
    int AddObserver(const std::string& key, Observer observer);
    void RemoveObserver(int handle);

    const std::string& GetFolder() const { return m_Folder; }
    /// The store file inside the folder.
    std::string GetFilePath() const;

private:
    enum ValueType
    {
        kIntValue = 'i',
        kFloatValue = 'f',
        kStringValue = 's',
    };
    struct Value
    {
        ValueType type;
        std::string text;
    };

    /// One write for the writer: the file's bytes, taken from the values when it was asked for.
    struct Snapshot
    {
        std::string data;
        FileDurability durability = FileDurability::kSynced;
        /// Whether a failure is logged even when the failure before it was (an explicit save).
        bool reportAlways = false;
    };
    /// A write's outcome, handed back to the main thread.
    struct Outcome
    {
        bool done = false;
        bool failed = false;
        bool reportAlways = false;
        std::string why;
    };

    void Store(const std::string& key, ValueType type, std::string text);
    /// Copies the values for the writer and hands them over (a newer copy replaces one still waiting);
    /// false when the store lives in memory only (reported when report is set).
    bool Queue(FileDurability durability, bool reportAlways, bool report);
    /// Takes the outcome of the writes finished since the last call: a failure makes the values unsaved
    /// again and is logged; true unless the last finished write failed.
    bool CollectOutcome();
    /// Blocks until the writer is idle with nothing waiting.
    void WaitUntilIdle();
    void RunWriter();
    /// Writes the file; false with the reason in why.
    bool Write(const std::string& data, FileDurability durability, std::string& why) const;
    void Notify(const std::string& key);

    std::string m_Folder;
    std::map<std::string, Value> m_Values;
    std::map<int, std::pair<std::string, Observer>> m_Observers;
    std::set<std::string> m_Notifying;
    int m_NextObserver = 1;
    bool m_InMemoryOnly = false;
    bool m_InPlayerFolder = false; // in the player's data folder, so written only when that can be
    bool m_Dirty = false;
    bool m_HaveScheduledSync = false;
    double m_LastScheduledSync = 0.0;
    bool m_LastSyncFailed = false;

    // Shared with the writer thread, under m_WriteLock.
    std::mutex m_WriteLock;
    std::condition_variable m_WriteWanted;
    std::condition_variable m_WriteDone;
    bool m_HaveQueued = false;
    Snapshot m_Queued;
    bool m_Writing = false;
    bool m_StopWriter = false;
    Outcome m_Outcome;
    std::thread m_Writer;
};

/// The store of the running player. It opens on first use in the folder given by SetPreferenceFolder, or
/// else in GetDefaultPreferenceFolder().
PreferenceStore& GetPreferenceStore();
/// Reopens the player's store in folder, dropping values not yet synchronised (tests, the player's set-up).
void SetPreferenceFolder(const std::string& folder);
/// SynchronizeIfDue on the player's store when it is open (the player loop calls it once a frame).
void SynchronizePreferencesIfDue(double now);
/// The folder the player's store lives in.
const std::string& GetPreferenceFolder();
/// Whether the player's data folder (GetPreferenceFolder, which the stores and the documents folder lie in)
/// can be written. The first call after SetPreferenceFolder makes the folder and writes a file in it; when
/// that fails it logs, once, that nothing is saved this run, and the stores of the folder stay in memory
/// without a word at each write or at the end.
bool CanWritePreferenceFolder();
/// The product's folder in the user's data folder: $XDG_DATA_HOME (when absolute), else
/// $HOME/.local/share, joined with the product name of the player settings ("ZelvoPlayer" without them, or
/// when the name cannot stand as one folder name).
std::string GetDefaultPreferenceFolder();
