#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Preferences/PreferenceStore.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/LogAssert.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <thread>

// The syncs this program asks of the disk, counted in front of the C library's.
std::atomic<int> gDiskSyncs(0);
extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++gDiskSyncs;
    return real(fd);
}

// A disk busy with another program's writes: while held, a rename waits (at most kHeldRename) for the
// test to let it go, as a rename waits behind a large copy's data.
std::atomic<bool> gHoldRenames(false);
std::atomic<int> gRenamesHeld(0);
constexpr std::chrono::seconds kHeldRename(3);
extern "C" int rename(const char* from, const char* to)
{
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    if (gHoldRenames.load())
    {
        ++gRenamesHeld;
        const auto until = std::chrono::steady_clock::now() + kHeldRename;
        while (gHoldRenames.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --gRenamesHeld;
    }
    return real(from, to);
}

namespace
{
/// Holds every rename while alive.
class SlowDisk
{
public:
    SlowDisk() { gHoldRenames.store(true); }
    ~SlowDisk() { Release(); }
    void Release() { gHoldRenames.store(false); }
    /// Waits until the writer stands in a held rename; false when it never came there.
    static bool WriterIsHeld()
    {
        const auto until = std::chrono::steady_clock::now() + kHeldRename;
        while (gRenamesHeld.load() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return gRenamesHeld.load() != 0;
    }
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& data)
{
    std::ofstream file(path, std::ios::binary);
    file << data;
}

/// While alive, writes beyond a few bytes fail as on a full disk (EFBIG instead of ENOSPC).
class FullDisk
{
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        m_SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Saved;
        limit.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_SavedHandler);
    }

private:
    rlimit m_Saved;
    void (*m_SavedHandler)(int);
};

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Preferences : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder =
            std::filesystem::temp_directory_path() / ("PreferenceTests" + std::to_string(getpid())) / "Game";
        std::filesystem::remove_all(m_Folder.parent_path());
        SetPreferenceFolder(m_Folder.string());
    }
    void TearDown() override
    {
        SetPreferenceFolder("");
        std::filesystem::remove_all(m_Folder.parent_path());
    }
    /// Drops the values in memory and opens the folder's file again, as the next run of the player does.
    void Reopen() { SetPreferenceFolder(m_Folder.string()); }
    std::filesystem::path FilePath() const { return m_Folder / "preferences"; }

    std::filesystem::path m_Folder;
};

TEST_F(Preferences, ValuesReadThroughTheirTextView)
{
    EXPECT_TRUE(PlayerPrefsSetInt("int", 3));
    EXPECT_TRUE(PlayerPrefsSetFloat("float", 2.5f));
    EXPECT_TRUE(PlayerPrefsSetString("letters", "abc"));
    EXPECT_TRUE(PlayerPrefsSetString("digits then letters", "12abc"));
    EXPECT_TRUE(PlayerPrefsSetInt("negative", -7));

    EXPECT_EQ(PlayerPrefsGetInt("int", 9), 3);
    EXPECT_FLOAT_EQ(PlayerPrefsGetFloat("int", 9), 3.0f);
    EXPECT_EQ(PlayerPrefsGetString("int", "x"), "3");
    EXPECT_EQ(PlayerPrefsGetInt("float", 9), 2);
    EXPECT_FLOAT_EQ(PlayerPrefsGetFloat("float", 9), 2.5f);
    EXPECT_EQ(PlayerPrefsGetString("float", "x"), "2.5");
    EXPECT_EQ(PlayerPrefsGetInt("letters", 9), 0) << "a text without a number reads as 0, not the default";
    EXPECT_FLOAT_EQ(PlayerPrefsGetFloat("letters", 9), 0.0f);
    EXPECT_EQ(PlayerPrefsGetInt("digits then letters", 9), 12);
    EXPECT_EQ(PlayerPrefsGetInt("negative", 9), -7);
}

TEST_F(Preferences, AbsentAndDeletedKeysGiveTheDefault)
{
    EXPECT_FALSE(PlayerPrefsHasKey("key"));
    EXPECT_EQ(PlayerPrefsGetInt("key", 5), 5);
    EXPECT_FLOAT_EQ(PlayerPrefsGetFloat("key", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefsGetString("key", "default"), "default");

    PlayerPrefsSetString("key", "");
    EXPECT_TRUE(PlayerPrefsHasKey("key")) << "an empty text is a value";
    EXPECT_EQ(PlayerPrefsGetString("key", "default"), "");
    PlayerPrefsDeleteKey("key");
    EXPECT_FALSE(PlayerPrefsHasKey("key"));
    EXPECT_EQ(PlayerPrefsGetInt("key", 5), 5);

    PlayerPrefsSetInt("a", 1);
    PlayerPrefsSetInt("b", 2);
    PlayerPrefsDeleteAll();
    EXPECT_FALSE(PlayerPrefsHasKey("a"));
    EXPECT_FALSE(PlayerPrefsHasKey("b"));
}

struct ParseCase
{
    const char* text;
    int asInt;
    float asFloat;
};

class LeadingNumber : public testing::TestWithParam<ParseCase>
{
};

TEST_P(LeadingNumber, ParsesWhatTheTextBeginsWith)
{
    EXPECT_EQ(ParseLeadingInt(GetParam().text), GetParam().asInt);
    EXPECT_FLOAT_EQ(ParseLeadingFloat(GetParam().text), GetParam().asFloat);
}

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumber,
                         testing::Values(ParseCase{"", 0, 0.0f}, ParseCase{"  42", 42, 42.0f},
                                         ParseCase{"-3.75", -3, -3.75f}, ParseCase{"+8x", 8, 8.0f},
                                         ParseCase{".5", 0, 0.5f}, ParseCase{"1e3", 1, 1000.0f},
                                         ParseCase{"12e", 12, 12.0f}, ParseCase{"-", 0, 0.0f},
                                         ParseCase{"0x10", 0, 0.0f}, ParseCase{"inf", 0, 0.0f},
                                         // Saturated, never wrapped.
                                         ParseCase{"99999999999", 2147483647, 99999999999.0f},
                                         ParseCase{"-99999999999", -2147483647 - 1, -99999999999.0f}));

TEST_F(Preferences, SavedValuesSurviveTheNextRunWithTheirKinds)
{
    const std::string oddKey = "line\nbreak and spaces \xc3\xa9";
    PlayerPrefsSetInt("int", -12);
    PlayerPrefsSetFloat("float", 0.1f);
    PlayerPrefsSetString(oddKey, std::string("with\0zero\n", 10));
    PlayerPrefsSave();

    Reopen();
    EXPECT_EQ(PlayerPrefsGetInt("int", 0), -12);
    EXPECT_EQ(PlayerPrefsGetFloat("float", 0), 0.1f) << "floats are stored exactly";
    EXPECT_EQ(PlayerPrefsGetString(oddKey, ""), std::string("with\0zero\n", 10));

    // Values set but never saved are gone in the next run, as with the platform's own store.
    PlayerPrefsSetInt("unsaved", 1);
    Reopen();
    EXPECT_FALSE(PlayerPrefsHasKey("unsaved"));
}

TEST_F(Preferences, InterruptedWriteLeavesThePreviousFile)
{
    PlayerPrefsSetInt("level", 4);
    PlayerPrefsSave();
    const std::string saved = ReadFile(FilePath());

    // A crash while writing leaves a partial new file beside the old one.
    WriteFile(m_Folder / "preferences.new", "ZelvoPref");
    Reopen();
    EXPECT_EQ(PlayerPrefsGetInt("level", 0), 4);

    // A write that cannot finish (here: a full disk, as the file size limit makes one) keeps the old file
    // and leaves no temporary behind.
    PlayerPrefsSetInt("level", 5);
    std::filesystem::remove(m_Folder / "preferences.new");
    {
        // The log capture's own file is held to the limit too: only the outcome is checked.
        FullDisk full;
        LogCapture capture;
        EXPECT_FALSE(GetPreferenceStore().Synchronize());
    }
    EXPECT_EQ(ReadFile(FilePath()), saved);
    EXPECT_EQ(FolderEntries(m_Folder), (std::vector<std::string>{"preferences"}));
}

/// What the file holds for key, as the next run would read it; "absent" when it holds no such key.
std::string OnDisk(const std::filesystem::path& folder, const std::string& key)
{
    PreferenceStore store(folder.string());
    std::string text;
    return store.GetText(key, text) ? text : "absent";
}

struct ScheduleStep
{
    double now;
    const char* set; ///< the value given to "score" before the call, or nullptr
    bool writes;     ///< what SynchronizeIfDue(now) answers
    const char* onDisk;
    bool unsaved; ///< what the store still holds that the file lacks after the call
};

// The clock is driven: each step is one frame's end at the given time (seconds on the monotonic clock).
TEST_F(Preferences, TheFileFollowsChangesAtMostOnceASecond)
{
    const ScheduleStep steps[] = {
        {100.0, nullptr, false, "absent", false}, // nothing changed: no file is made
        {100.0, "1", true, "1", false},           // the first change after a quiet while is written at once
        {100.5, "2", false, "1", true},           // a crash now loses this second, never the file
        {100.9, "3", false, "1", true},
        {101.0, nullptr, true, "3", false}, // a second after the last write
        {101.5, nullptr, false, "3", false},
        {105.0, nullptr, false, "3", false}, // nothing changed since
        {105.0, "4", true, "4", false},
    };
    PreferenceStore& store = GetPreferenceStore();
    for (const ScheduleStep& step : steps)
    {
        if (step.set != nullptr)
            PlayerPrefsSetString("score", step.set);
        EXPECT_EQ(store.SynchronizeIfDue(step.now), step.writes) << "at " << step.now;
        EXPECT_TRUE(store.WaitForWrites());
        EXPECT_EQ(OnDisk(m_Folder, "score"), step.onDisk) << "at " << step.now;
        EXPECT_EQ(store.HasUnsavedChanges(), step.unsaved) << "at " << step.now;
    }

    // Saving does not wait for the schedule, and leaves nothing for it.
    PlayerPrefsSetString("score", "5");
    PlayerPrefsSave();
    EXPECT_EQ(OnDisk(m_Folder, "score"), "5");
    EXPECT_FALSE(store.SynchronizeIfDue(200.0));

    // A removal is a change like a write.
    PlayerPrefsDeleteKey("score");
    EXPECT_TRUE(store.SynchronizeIfDue(200.0));
    EXPECT_TRUE(store.WaitForWrites());
    EXPECT_EQ(OnDisk(m_Folder, "score"), "absent");
}

// A frame's scheduled write replaces the file without waiting for the disk; the explicit save waits for the
// file and its folder. Either way the file is whole and nothing is left beside it.
TEST_F(Preferences, AFrameDoesNotWaitForTheDiskButASaveDoes)
{
    PlayerPrefsSetString("score", "1");
    const int before = gDiskSyncs.load();
    EXPECT_TRUE(GetPreferenceStore().SynchronizeIfDue(100.0));
    EXPECT_TRUE(GetPreferenceStore().WaitForWrites());
    EXPECT_EQ(gDiskSyncs.load() - before, 0);
    EXPECT_EQ(OnDisk(m_Folder, "score"), "1");
    EXPECT_EQ(FolderEntries(m_Folder), (std::vector<std::string>{"preferences"}));

    PlayerPrefsSetString("score", "2");
    PlayerPrefsSave();
    EXPECT_EQ(gDiskSyncs.load() - before, 2);
    EXPECT_EQ(OnDisk(m_Folder, "score"), "2");
    EXPECT_EQ(FolderEntries(m_Folder), (std::vector<std::string>{"preferences"}));
}

// The disk waits; the frames do not. The scheduled write, a save asked for in the background and the pause
// each hand a copy of the values to the store's writer and return while it stands in a rename; the values
// read back at once, and the newest copy is the one that lands. Closing the store (the player's end)
// waits for it.
TEST_F(Preferences, FramesDoNotWaitForABusyDiskAndTheEndWaitsForTheLastWrite)
{
    PreferenceStore& store = GetPreferenceStore();
    PlayerPrefsSetInt("level", 1);
    {
        SlowDisk disk;
        EXPECT_TRUE(store.SynchronizeIfDue(100.0));
        ASSERT_TRUE(SlowDisk::WriterIsHeld()) << "the write runs beside the frame";
        // Later frames change values and ask again while the first write waits on the disk.
        PlayerPrefsSetInt("level", 2);
        EXPECT_EQ(PlayerPrefsGetInt("level", 0), 2);
        EXPECT_TRUE(store.SynchronizeIfDue(101.0));
        PlayerPrefsSetInt("level", 3);
        EXPECT_TRUE(store.SynchronizeInBackground());
        PlayerPause(true);
        PlayerPause(false);
        EXPECT_EQ(gRenamesHeld.load(), 1) << "no frame waited for the held write";
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(OnDisk(m_Folder, "level"), "absent");
    }
    EXPECT_TRUE(store.WaitForWrites());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(OnDisk(m_Folder, "level"), "3");
    EXPECT_EQ(FolderEntries(m_Folder), (std::vector<std::string>{"preferences"}));

    // The end: the store goes while its last write still waits on the disk, and the file holds it.
    PlayerPrefsSetInt("level", 4);
    SlowDisk disk;
    EXPECT_TRUE(store.SynchronizeIfDue(200.0));
    ASSERT_TRUE(SlowDisk::WriterIsHeld());
    std::thread release(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gHoldRenames.store(false);
        });
    Reopen();
    release.join();
    EXPECT_EQ(PlayerPrefsGetInt("level", 0), 4);
}

// A paused application may be ended without another word: pausing does not wait for the schedule.
TEST_F(Preferences, PausingThePlayerWritesWhatChanged)
{
    PlayerPrefsSetString("score", "7");
    EXPECT_EQ(OnDisk(m_Folder, "score"), "absent");
    PlayerPause(true);
    EXPECT_TRUE(GetPreferenceStore().WaitForWrites());
    EXPECT_EQ(OnDisk(m_Folder, "score"), "7");
    EXPECT_FALSE(GetPreferenceStore().HasUnsavedChanges());
    PlayerPause(false);
}

TEST_F(Preferences, AScheduledWriteTheDiskRefusesIsRetriedAndReportedOnce)
{
    PlayerPrefsSetInt("level", 4);
    PlayerPrefsSave();
    const std::string saved = ReadFile(FilePath());
    PlayerPrefsSetInt("level", 5);
    // A folder where the file goes: no one, not even the superuser, can rename a file over it.
    std::filesystem::remove(FilePath());
    std::filesystem::create_directories(FilePath() / "taken");
    {
        // Each due call hands the values to the writer again; the failure is told on the main thread.
        LogCapture capture;
        for (double now : {10.0, 11.0, 12.0})
        {
            EXPECT_TRUE(GetPreferenceStore().SynchronizeIfDue(now)) << now;
            EXPECT_FALSE(GetPreferenceStore().WaitForWrites()) << now;
        }
        const std::string log = capture.Take();
        EXPECT_NE(log.find("Could not write the preference file"), std::string::npos) << log;
        EXPECT_EQ(log.find("Could not write", log.find("Could not write") + 1), std::string::npos) << log;
    }
    EXPECT_TRUE(GetPreferenceStore().HasUnsavedChanges());
    std::filesystem::remove_all(FilePath());
    EXPECT_FALSE(GetPreferenceStore().SynchronizeIfDue(12.5));
    EXPECT_TRUE(GetPreferenceStore().SynchronizeIfDue(13.0));
    EXPECT_TRUE(GetPreferenceStore().WaitForWrites());
    EXPECT_FALSE(GetPreferenceStore().HasUnsavedChanges());
    EXPECT_EQ(OnDisk(m_Folder, "level"), "5");
    EXPECT_NE(ReadFile(FilePath()), saved);
}

class DamagedFile : public Preferences, public testing::WithParamInterface<std::string>
{
};

TEST_P(DamagedFile, IsReportedAndReplacedByAnEmptyStore)
{
    std::filesystem::create_directories(m_Folder);
    WriteFile(FilePath(), GetParam());
    LogCapture capture;
    Reopen();
    EXPECT_FALSE(PlayerPrefsHasKey("key"));
    EXPECT_TRUE(capture.Contains("is damaged and was replaced by an empty one"));
    EXPECT_EQ(ReadFile(FilePath()), "ZelvoPreferences 2\nend 0\n");
    EXPECT_EQ(ReadFile(m_Folder / "preferences.damaged.1"), GetParam()) << "the damaged file is kept aside";

    // The replaced store works as a new one.
    PlayerPrefsSetInt("key", 1);
    PlayerPrefsSave();
    Reopen();
    EXPECT_EQ(PlayerPrefsGetInt("key", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    testing::Values(std::string("not a preference file"), std::string("ZelvoPreferences 1"),
                    std::string("ZelvoPreferences 1\ni 3 1\nkey"),              // cut short
                    std::string("ZelvoPreferences 1\ni 3 99999999999\nkey1\n"), // huge size
                    std::string("ZelvoPreferences 1\nx 3 1\nkey1\n"),           // unknown kind
                    std::string("ZelvoPreferences 1\ni 3 1\nkey12"),            // no end mark
                    std::string("ZelvoPreferences 1\ni -3 1\nkey1\n"), std::string("\0\0\0\0", 4)));

// A pilot as the game stores one, in the order the file holds its keys.
const std::pair<const char*, const char*> kPilot[] = {
    {"Level_0", "3"}, {"PilotName_0", "Aria"}, {"SlotUsed_0", "1"}, {"Stage_0", "4"}, {"UnlockCodes_0", "ab"},
};

/// The file a store writes for the pilot.
std::string PilotFile()
{
    std::map<std::string, PreferenceValue> values;
    for (const auto& [key, text] : kPilot)
        values[key] = PreferenceValue{PreferenceValue::kString, text};
    return WritePreferenceFileContents(values);
}

/// The file with the first occurrence of part replaced.
std::string Replaced(std::string data, const std::string& part, const std::string& by)
{
    const size_t at = data.find(part);
    return at == std::string::npos ? std::string() : data.replace(at, part.size(), by);
}

struct DamageCase
{
    const char* name;
    std::string (*damage)();
    /// The pilot's keys that are whole, and what the line names as not read.
    std::vector<std::string> kept;
    const char* unread;
};

void PrintTo(const DamageCase& damage, std::ostream* out)
{
    *out << damage.name;
}

class DamagedEntries : public Preferences, public testing::WithParamInterface<DamageCase>
{
};

// Every entry that is whole is kept in use and written back; the damaged file is kept aside whole, and one
// line says how many entries were read, where the file is and what could not be read.
TEST_P(DamagedEntries, KeepEveryWholeEntryAndNameWhatCouldNotBeRead)
{
    const std::string damaged = GetParam().damage();
    ASSERT_FALSE(damaged.empty());
    std::filesystem::create_directories(m_Folder);
    WriteFile(FilePath(), damaged);
    LogCapture capture;
    Reopen();
    GetPreferenceStore();
    const std::string log = capture.Take();
    std::vector<std::string> kept;
    for (const auto& [key, text] : kPilot)
        if (PlayerPrefsHasKey(key))
        {
            kept.push_back(key);
            EXPECT_EQ(PlayerPrefsGetString(key, ""), text) << key;
        }
    EXPECT_EQ(kept, GetParam().kept);
    const std::string line =
        Format("The preference file '%s' is damaged and was replaced by the %zu entries that could be read",
               FilePath().c_str(), kept.size());
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find("; it is kept whole as '" + (m_Folder / "preferences.damaged.1").string() +
                       "'; could not be read: " + GetParam().unread),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(m_Folder / "preferences.damaged.1"), damaged);

    // What was kept is on disk, whole: the next run reads it without a word.
    LogCapture next;
    Reopen();
    GetPreferenceStore();
    EXPECT_FALSE(next.Contains("damaged")) << next.Take();
    for (const std::string& key : kept)
        EXPECT_TRUE(PlayerPrefsHasKey(key)) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedEntries,
    testing::Values(
        // Missing only its last newline: every entry is whole, the end mark is not.
        DamageCase{"CutByOneByte",
                   [] { return PilotFile().substr(0, PilotFile().size() - 1); },
                   {"Level_0", "PilotName_0", "SlotUsed_0", "Stage_0", "UnlockCodes_0"},
                   "the end mark at byte"},
        // Cut at an entry's end, the end mark gone with the last entry.
        DamageCase{"CutAtAnEntrysEnd",
                   [] { return PilotFile().substr(0, PilotFile().find(" s 13 2\nUnlockCodes_0") - 8); },
                   {"Level_0", "PilotName_0", "SlotUsed_0", "Stage_0"},
                   "the end of the file, which was cut short"},
        // The name's length of 4 made 56 lands on the newline after "Stage_04": without the checksums the
        // name would swallow two entries, the used flag among them, without a word.
        DamageCase{"ALengthThatLandsOnANewline",
                   [] { return Replaced(PilotFile(), "s 11 4\nPilotName_0", "s 11 56\nPilotName_0"); },
                   {"Level_0", "SlotUsed_0", "Stage_0", "UnlockCodes_0"},
                   "the entry \"PilotName_0\" at byte"},
        // A key length of one digit more: the key would run 10 bytes into the value.
        DamageCase{"AKeyLengthOneDigitLonger",
                   [] { return Replaced(PilotFile(), "s 10 1\nSlotUsed_0", "s 20 1\nSlotUsed_0"); },
                   {"Level_0", "PilotName_0", "Stage_0", "UnlockCodes_0"},
                   "the entry \"SlotUsed_01\\x0A"},
        // One changed byte of a value: neither the old level nor the new one is taken.
        DamageCase{"AChangedValue",
                   [] { return Replaced(PilotFile(), "Level_03", "Level_09"); },
                   {"PilotName_0", "SlotUsed_0", "Stage_0", "UnlockCodes_0"},
                   "the entry \"Level_0\" at byte 19"},
        // A file written before the checksums, missing its last newline: what is whole up to the damage.
        DamageCase{"CutByOneByteWithoutChecksums",
                   []
                   {
                       return std::string(
                           "ZelvoPreferences 1\ns 7 1\nLevel_03\ns 11 4\nPilotName_0Aria\ns 10 1\n"
                           "SlotUsed_01\ns 7 1\nStage_04\ns 13 2\nUnlockCodes_0ab");
                   },
                   {"Level_0", "PilotName_0", "SlotUsed_0", "Stage_0"},
                   "the entry \"UnlockCodes_0\" at byte"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// A file written before the checksums reads as it always has, and the next save writes them.
TEST_F(Preferences, AFileWithoutChecksumsReadsAsItAlwaysHas)
{
    std::filesystem::create_directories(m_Folder);
    WriteFile(FilePath(), "ZelvoPreferences 1\ni 5 1\nlevel3\ns 4 3\nnameAda\n");
    LogCapture capture;
    Reopen();
    EXPECT_EQ(PlayerPrefsGetInt("level", 0), 3);
    EXPECT_EQ(PlayerPrefsGetString("name", ""), "Ada");
    EXPECT_TRUE(capture.Take().empty());
    PlayerPrefsSave();
    // Each entry begins with the CRC-32 of the entries so far without their checksums (zlib's crc32 of
    // "i 5 1\nlevel3\n", then of that and "s 4 3\nnameAda\n").
    EXPECT_EQ(ReadFile(FilePath()),
              "ZelvoPreferences 2\n1bff7557 i 5 1\nlevel3\nd01cf7b8 s 4 3\nnameAda\nend 2\n");
    EXPECT_EQ(FolderEntries(m_Folder), (std::vector<std::string>{"preferences"}));
}

// Damaged again and again, a player keeps each file under a number of its own (the one a player kept before
// under the name without a number counting as the oldest), never over another; beyond five the oldest goes,
// with a line.
TEST_F(Preferences, EachDamagedFileIsKeptUnderANameOfItsOwn)
{
    std::filesystem::create_directories(m_Folder);
    WriteFile(m_Folder / "preferences.damaged", "kept by an earlier player");
    LogCapture capture;
    for (int run = 1; run <= 6; ++run)
    {
        WriteFile(FilePath(), "damaged " + std::to_string(run));
        Reopen();
        GetPreferenceStore();
    }
    const std::string log = capture.Take();
    for (int run = 1; run <= 6; ++run)
        EXPECT_NE(log.find("it is kept whole as '" +
                           (m_Folder / ("preferences.damaged." + std::to_string(run))).string() + "'"),
                  std::string::npos)
            << run << log;
    EXPECT_EQ(FolderEntries(m_Folder),
              (std::vector<std::string>{"preferences", "preferences.damaged.2", "preferences.damaged.3",
                                        "preferences.damaged.4", "preferences.damaged.5",
                                        "preferences.damaged.6"}));
    for (int run = 2; run <= 6; ++run)
        EXPECT_EQ(ReadFile(m_Folder / ("preferences.damaged." + std::to_string(run))),
                  "damaged " + std::to_string(run));
    // Two removed: the earlier player's copy, then the first of this player's.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 8) << log;
    for (const char* removed : {"preferences.damaged", "preferences.damaged.1"})
        EXPECT_NE(log.find("The oldest kept damaged preference file '" + (m_Folder / removed).string() +
                           "' was removed: no more than 5 are kept"),
                  std::string::npos)
            << removed << log;
}

// Any one changed byte of a file is found, and no value is taken that the file was not written with, not even
// one of a preference file held in a value (a blob of values a game keeps as one text); any cut is found, and
// every entry that ends before the cut is kept.
TEST(PreferenceFile, EveryChangedByteAndEveryCutIsFoundAndNoValueMisread)
{
    std::map<std::string, PreferenceValue> pilot;
    for (const auto& [key, text] : kPilot)
        pilot[key] = PreferenceValue{PreferenceValue::kString, text};
    std::map<std::string, PreferenceValue> holding = pilot;
    // A file of other values for the same keys, in the value that comes first.
    holding["Blob_0"] = PreferenceValue{
        PreferenceValue::kString, WritePreferenceFileContents({{"Level_0", {PreferenceValue::kInt, "9"}},
                                                               {"Stage_0", {PreferenceValue::kInt, "7"}}})};
    for (const auto* values : {&pilot, &holding})
    {
        const std::string file = WritePreferenceFileContents(*values);
        SCOPED_TRACE(file);
        EXPECT_FALSE(ReadPreferenceFileContents(file).damaged);
        for (size_t at = 0; at < file.size(); ++at)
            for (const int change : {0x01, 0x20, 0x80, 0xFF})
            {
                std::string damaged = file;
                damaged[at] = static_cast<char>(damaged[at] ^ change);
                const PreferenceFileContents contents = ReadPreferenceFileContents(damaged);
                EXPECT_TRUE(contents.damaged) << "byte " << at << " changed by " << change;
                EXPECT_FALSE(contents.unread.empty());
                for (const auto& [key, value] : contents.values)
                    EXPECT_TRUE(values->count(key) && values->at(key).text == value.text)
                        << "byte " << at << " changed by " << change << ": " << key << " = " << value.text;
            }
        for (size_t size = 0; size < file.size(); ++size)
        {
            const PreferenceFileContents contents = ReadPreferenceFileContents(file.substr(0, size));
            EXPECT_TRUE(contents.damaged) << size;
            // The header, then each entry: its checksum and a space, the line of its type and lengths, its
            // key, value and newline.
            size_t end = std::strlen("ZelvoPreferences 2\n");
            for (const auto& [key, value] : *values)
            {
                end += 9 + Format("s %zu %zu\n", key.size(), value.text.size()).size() + key.size() +
                       value.text.size() + 1;
                EXPECT_EQ(contents.values.count(key) != 0, end <= size) << "cut at " << size << ": " << key;
            }
        }
    }
}

struct UnreadableCase
{
    const char* name;
    /// Puts something the store cannot read where its file belongs.
    void (*make)(const std::filesystem::path& path);
};

class UnreadableFile : public Preferences, public testing::WithParamInterface<UnreadableCase>
{
};

// Nothing was read, so nothing is known to be damaged: the thing stays, and the run keeps its values in
// memory. A FIFO must not block the start.
TEST_P(UnreadableFile, IsLeftAsItIsAndPreferencesLiveInMemory)
{
    std::filesystem::create_directories(m_Folder);
    GetParam().make(FilePath());
    const std::filesystem::file_status before = std::filesystem::symlink_status(FilePath());
    LogCapture capture;
    Reopen();
    PlayerPrefsSetInt("key", 3);
    EXPECT_EQ(PlayerPrefsGetInt("key", 0), 3);
    EXPECT_FALSE(GetPreferenceStore().Synchronize());
    EXPECT_TRUE(capture.Contains("cannot be read"));
    EXPECT_EQ(std::filesystem::symlink_status(FilePath()).type(), before.type());
    EXPECT_EQ(FolderEntries(m_Folder), (std::vector<std::string>{"preferences"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableFile,
                         testing::Values(UnreadableCase{"FIFO", [](const std::filesystem::path& path)
                                                        { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
                                         UnreadableCase{"Folder", [](const std::filesystem::path& path)
                                                        { std::filesystem::create_directory(path); }}),
                         [](const testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// A data folder that cannot be written, whoever runs the player (the superuser writes through any
// permissions): a path through a regular file. It is told once for the run, that nothing is saved; the
// player's store and another store in the folder keep their values in memory and say nothing more, at a
// write, a save or the end. The next folder set is tried afresh.
TEST_F(Preferences, ADataFolderThatCannotBeWrittenIsToldOnceAndItsStoresSayNoMore)
{
    const std::filesystem::path file = m_Folder.parent_path() / "a file";
    std::filesystem::create_directories(file.parent_path());
    WriteFile(file, "\n");
    const std::string folder = (file / "Game").string();
    LogCapture capture;
    SetPreferenceFolder(folder);
    EXPECT_TRUE(PlayerPrefsSetInt("key", 3));
    EXPECT_EQ(PlayerPrefsGetInt("key", 0), 3);
    EXPECT_FALSE(GetPreferenceStore().Synchronize());
    {
        PreferenceStore other(folder + "/Other");
        other.SetString("name", "a");
        EXPECT_FALSE(other.Synchronize());
    }
    PlayerPrefsSave();
    EXPECT_EQ(PlayerPrefsGetInt("key", 0), 3);
    SetPreferenceFolder(m_Folder.string());
    const std::string log = capture.Take();
    const std::string told =
        "The data folder '" + folder + "' cannot be written (Not a directory): nothing is saved this run";
    EXPECT_EQ(log.find(told), log.rfind(told)) << log;
    EXPECT_NE(log.find(told), std::string::npos) << log;
    for (const char* more : {"Could not write", "cannot be read", "memory only"})
        EXPECT_EQ(log.find(more), std::string::npos) << more << "\n" << log;
    EXPECT_EQ(ReadFile(file), "\n");

    EXPECT_TRUE(PlayerPrefsSetInt("key", 4));
    EXPECT_TRUE(GetPreferenceStore().Synchronize());
}

// Two players on one folder: every write lands, and a reader sees a whole file at every moment.
TEST_F(Preferences, TwoWritersOnOneFolderNeverLoseAWriteOrShowAPart)
{
    std::atomic<bool> done(false);
    std::atomic<int> partialReads(0);
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                const std::string text = ReadFile(FilePath());
                if (!text.empty() && ReadPreferenceFileContents(text).damaged)
                    partialReads++;
            }
        });
    int failures = 0;
    {
        PreferenceStore first(m_Folder.string());
        PreferenceStore second(m_Folder.string());
        std::atomic<int> failed(0);
        std::thread other(
            [&]
            {
                for (int i = 0; i < 200; i++)
                {
                    second.SetInt("second", i);
                    failed += second.Synchronize() ? 0 : 1;
                }
            });
        for (int i = 0; i < 200; i++)
        {
            first.SetInt("first", i);
            failures += first.Synchronize() ? 0 : 1;
        }
        other.join();
        failures += failed.load();
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(partialReads.load(), 0);
    EXPECT_EQ(FolderEntries(m_Folder), (std::vector<std::string>{"preferences"}));
}

TEST_F(Preferences, ObserversRunInsideEveryWriteOfTheirKey)
{
    std::vector<std::string> seen;
    PreferenceStore& store = GetPreferenceStore();
    const int handle = store.AddObserver("command",
                                         [&](const std::string& key)
                                         {
                                             const std::string value = PlayerPrefsGetString(key, "<gone>");
                                             seen.push_back(key + "=" + value);
                                             // Answering on the observed key does not call the observer
                                             // again.
                                             if (value == "go")
                                                 PlayerPrefsSetString("command", "done");
                                         });
    PlayerPrefsSetString("other", "x");
    PlayerPrefsSetString("command", "go");
    PlayerPrefsSetString("command", "done"); // the value it already holds
    PlayerPrefsDeleteKey("command");
    PlayerPrefsDeleteKey("command"); // absent: nothing was removed
    EXPECT_EQ(seen, (std::vector<std::string>{"command=go", "command=done", "command=<gone>"}));

    store.RemoveObserver(handle);
    PlayerPrefsSetString("command", "again");
    EXPECT_EQ(seen.size(), 3u);
}

TEST(PreferenceFolder, IsTheProductsFolderInTheUsersDataFolder)
{
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = savedXdg != nullptr ? savedXdg : "";
    ManagerTable savedTable = GetManagerTable();
    Object::InitializeAllClasses();
    auto* settings = static_cast<PlayerSettings*>(Object::Produce(ClassID(PlayerSettings)));
    ASSERT_NE(settings, nullptr);

    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(GetDefaultPreferenceFolder(), "/data/home/ZelvoPlayer") << "without player settings";
    GetManagerTable().m_Managers[kPlayerSettingsSlot] = settings;
    // A name that cannot stand as one folder name falls back, with an error: a NUL would cut the path
    // short and name another file of the data home.
    const std::pair<std::string, const char*> products[] = {{"Racer", "Racer"},
                                                            {std::string(255, 'n'), nullptr},
                                                            {"../../x", "ZelvoPlayer"},
                                                            {".", "ZelvoPlayer"},
                                                            {std::string("victim.txt\0x", 12), "ZelvoPlayer"},
                                                            {std::string(256, 'n'), "ZelvoPlayer"},
                                                            {"..", "ZelvoPlayer"}};
    for (const auto& [product, folder] : products)
    {
        settings->productName = product;
        LogCapture capture;
        EXPECT_EQ(GetDefaultPreferenceFolder(),
                  "/data/home/" + (folder != nullptr ? std::string(folder) : product));
        EXPECT_EQ(capture.Contains("cannot name a file or folder"), folder != nullptr && product != "Racer");
    }
    // A relative value is not a data folder.
    setenv("XDG_DATA_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr)
    {
        EXPECT_EQ(GetDefaultPreferenceFolder(), std::string(home) + "/.local/share/ZelvoPlayer");
    }
    if (savedXdg != nullptr)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    DeleteObject(settings);
    GetManagerTable() = savedTable;
}
} // namespace
