#pragma once
// The user-defaults store of this platform: typed values (32-bit integers, floats, UTF-8 strings) under
// text keys, kept in one file in the user's data folder and written back only when synchronised. The
// player's preference functions (PlayerPrefs.h) are a thin layer over it.
//
// Writes change memory at once; the file follows on the store's own schedule (SynchronizeIfDue, which the
// player calls every frame: at most once a second while values change) and at every explicit Synchronize
// (save, pause, quit), so a crash loses at most the last second of changes and never the file. The
// scheduled writes replace the file without waiting for the disk (a frame would wait for its flush); the
// explicit ones are synced, so that what was saved also survives a power loss.
//
// The file is replaced atomically (written beside it under a name of its own, then renamed over it), so a
// crash while writing leaves the previous file intact and two players on one folder never lose each
// other's file. Only a regular file is read, without blocking. One that cannot be read is left as it is
// and the store lives in memory for the run; one that was read and found damaged is kept aside as
// "preferences.damaged" and replaced by an empty store.
#include "Runtime/Utilities/File.h"

#include <functional>
#include <map>
#include <set>
#include <string>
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

class PreferenceStore
{
public:
    /// Called after a write or removal of the observed key, before the write returns.
    using Observer = std::function<void(const std::string& key)>;

    /// Opens the store file in folder (created on the first write when missing); see the file comment for a
    /// file that cannot be read or is damaged.
    explicit PreferenceStore(const std::string& folder);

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

    /// Writes the values to disk (synced, unless durability says the file need only be replaced); false
    /// (logged) when the file cannot be written, the old file then stays, or when the store lives in memory
    /// only.
    bool Synchronize(FileDurability durability = FileDurability::kSynced);
    /// Writes the values when some changed since the last write and the last scheduled write is at least
    /// kSyncInterval seconds before now (a monotonic clock); true when it wrote. A failed write is retried
    /// on the next due call and logged only once until one succeeds.
    bool SynchronizeIfDue(double now);
    /// Whether values changed since the file was last written.
    bool HasUnsavedChanges() const { return m_Dirty; }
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

    void Store(const std::string& key, ValueType type, std::string text);
    /// Writes the file; report says whether a failure is logged.
    bool Write(bool report, FileDurability durability);
    void Notify(const std::string& key);
    /// Reads the file's text into the values; false when it is damaged.
    bool Parse(const std::string& data);

    std::string m_Folder;
    std::map<std::string, Value> m_Values;
    std::map<int, std::pair<std::string, Observer>> m_Observers;
    std::set<std::string> m_Notifying;
    int m_NextObserver = 1;
    bool m_InMemoryOnly = false;
    bool m_Dirty = false;
    bool m_HaveScheduledSync = false;
    double m_LastScheduledSync = 0.0;
    bool m_LastSyncFailed = false;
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
/// The product's folder in the user's data folder: $XDG_DATA_HOME (when absolute), else
/// $HOME/.local/share, joined with the product name of the player settings ("ZelvoPlayer" without them, or
/// when the name cannot stand as one folder name).
std::string GetDefaultPreferenceFolder();
