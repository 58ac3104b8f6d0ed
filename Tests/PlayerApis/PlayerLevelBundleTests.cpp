// A script loads the build's levels by name, one additively on top of another, reads text assets, and
// downloads a web stream from the test's server: a bundle it loads from by name and type and unloads both
// ways, and a level the stream carries. Another asks for a level whose file was damaged.
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    const std::string text = ReadFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(PlayerLevelsAndBundles, LevelsBundlesAndAStreamedLevelReadBackWhatTheyHold)
{
    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    HTTPReply reply;
    reply.body = ReadBytes(std::string(ZELVO_PLAYER_LEVELSANDBUNDLES_WEB) + "/probe.zelvoweb");
    ASSERT_GT(reply.body.size(), 4096u);
    // Small pieces with pauses, so that the stream arrives in many blocks.
    reply.pieceSize = 1024;
    reply.pauseMilliseconds = 1;
    server.Serve("/probe.zelvoweb", reply);
    // Streams with an inner file named "mainData": alone, and beside a bundle of their own; and a stream
    // that two downloads fetch.
    for (const char* stream : {"/takeover.zelvoweb", "/beside.zelvoweb", "/twice.zelvoweb"})
    {
        HTTPReply takeover;
        takeover.body = ReadBytes(std::string(ZELVO_PLAYER_LEVELSANDBUNDLES_WEB) + stream);
        server.Serve(stream, takeover);
    }

    TemporaryFolder folder;
    const RunResult result = RunPlayer(
        std::string("--headless --data '") + ZELVO_PLAYER_LEVELSANDBUNDLES_DATA +
            "' --frames 3000 --fixed-fps 30",
        PreferencesIn(folder) + " LEVELS_PROBE_SERVER=http://127.0.0.1:" + std::to_string(server.GetPort()));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(
        result.output,
        {"level: ", "streamable: ", "text: ", "local bundle",
         "download: ", "bundle: ", "utility: ", "unload ", "reloaded: ", "SaveAsset", "AddAssetToSameFile",
         "Level ", "Resource file", "takeover: ", "The downloaded data", "shared: ", "The asset bundle"});
    // Level names are the build settings' file names without folder and extension, matched in any case; a
    // load by name waits for the next frame, and a name the build lacks is refused without touching it.
    // Level 1 brings render settings of its own (ambient 0.1 0.2 0.3), level 2 others (0.9 0.8 0.7) that an
    // additive load never reads; the streamed level has none, so a created one with the default 0.2 stands.
    // The bundle holds 7 objects; it is looked up first when the download hands it out, so it is the first
    // of them. Its names: "Capitals" (stored with capitals, so no look-up finds it), "prefab" (a game object
    // with its transform), "readme" (the main asset), "thing" twice: a texture, then a material.
    const std::vector<std::string> expected = {
        "level: start: 0 'Start' of 3, objects StartThing, ambient 0.3 0.3 0.3",
        "streamable: -1=False 0=True 2=True 3=False Start=True Extra=True SECOND=True Streamed=False "
        "Nowhere=False",
        "text: 'before zero' 17 bytes, [11]=0 last=r",
        "local bundle: notes:TextAsset main notes:TextAsset",
        // A bundle of the level's own file came with no download: nothing to unload, and it stays.
        "Resource file has already been unloaded.",
        "local bundle after unload: local:AssetBundle notes:TextAsset",
        "Level Nowhere couldn't be loaded because it is not added to the build settings.",
        "level: loading True",
        "level: loaded 1: 1 'Second' of 3, objects SecondThing, ambient 0.1 0.2 0.3",
        // No message for the additive load; the loaded level and its managers stay.
        "level: additive: 1 'Second' of 3, objects SecondThing ExtraThing, ambient 0.1 0.2 0.3",
        "download: error '' progress 1",
        // Handing out the bundle registered the stream's files, the streamed level's among them.
        "level: Streamed True",
        "bundle: main readme:TextAsset",
        "bundle: load thing Object -> thing:Texture2D",
        "bundle: load thing Material -> thing:Material",
        "bundle: load THING Texture2D -> thing:Texture2D",
        "bundle: load thing Mesh -> null",
        "bundle: load prefab GameObject -> prefab:GameObject",
        "bundle: load prefab Transform -> prefab:Transform",
        "bundle: load Capitals Object -> null",
        "bundle: load capitals Object -> null",
        "bundle: load readme TextAsset -> readme:TextAsset",
        "bundle: load missing Object -> null",
        // Key order (capitals sort first); the game object gives itself and, as an Object, its transform.
        "bundle: all Object -> Capitals:Texture2D prefab:GameObject prefab:Transform readme:TextAsset "
        "thing:Texture2D thing:Material",
        "bundle: all Texture2D -> Capitals:Texture2D thing:Texture2D",
        "bundle: all Component -> prefab:Transform",
        "bundle: all Mesh ->",
        "bundle: null type raises",
        "utility: 7 objects, first probe:AssetBundle, past the end null, created :Material, unknown null",
        "SaveAsset is not supported in the player!",
        "AddAssetToSameFile is not supported in the player!",
        // Without the flag the loaded assets stay; either way the bundle goes and the stream's files close.
        "unload false: bundle True, texture thing:Texture2D, material thing:Material, Streamed False",
        "download: error '' progress 1",
        "reloaded: thing:Texture2D prefab:GameObject",
        "unload true: bundle True, texture True, prefab True, Streamed False",
        "download: error '' progress 1",
        // A pending load by stream name is no level load in progress.
        "level: streamed loading False True",
        // A streamed level has no index: -1, and no name.
        "level: loaded -1: -1 '' of 3, objects StreamedThing, ambient 0.2 0.2 0.2",
        "level: streamed: -1 '' of 3, objects StreamedThing, ambient 0.2 0.2 0.2",
        "level: done",
        // The player's own file was open before the stream came: the stream's "mainData" is never read, no
        // bundle is looked up in it, and the player's bundle is not handed out as the download's.
        "download: error '' progress 1",
        "The downloaded data holds no asset bundle.",
        "takeover: bundle null, main -",
        "takeover: unload False, mainData objects 27, beside objects 0, fixedDeltaTime 0.0200",
        // Beside a bundle of its own, unloading that bundle destroys and closes only what the stream brought:
        // the global managers of the player's "mainData" (the time step among them) stay, and so does the
        // file.
        "download: error '' progress 1",
        "takeover: bundle beside:AssetBundle, main beside note:TextAsset",
        "takeover: unload True, mainData objects 27, beside objects 0, fixedDeltaTime 0.0200",
        "download: error '' progress 1",
        "takeover: bundle beside:AssetBundle, main beside note:TextAsset",
        // Without the flag the main asset the script read stays loaded at its path.
        "takeover: unload False, mainData objects 27, beside objects 1, fixedDeltaTime 0.0200",
        // Two downloads of the same stream: the second reads none of its files, which the first holds
        // open, and closes none of them when it goes.
        "download: error '' progress 1",
        "download: error '' progress 1",
        "The asset bundle of the downloaded data is held by another download of it.",
        "shared: second bundle null",
        "shared: first bundle's note twice note:TextAsset",
        "takeover: done",
    };
    // As text, so that a failure shows the lines that differ.
    EXPECT_EQ(Joined(lines), Joined(expected)) << result.output;
    // Every level change leaves nothing behind of the level before.
    for (const char* fault : {"!objects.empty ()", "Object::FindAllDerivedObjects", "Exception"})
        EXPECT_EQ(CountOf(result.output, fault), 0u) << fault << "\n" << result.output;
}
// The build's "Damaged" level (file "level0") damaged two ways: cut to half its bytes, so that its header
// names a size the file no longer has; its object table's last 40 bytes flipped. Each load is refused before
// the start level goes, which stays the loaded level with its object and render settings and gets no
// "OnLevelWasLoaded"; each object the table cannot give is named; a sound level loads after it as ever.
struct LevelDamage
{
    const char* name;
    void (*apply)(std::string& bytes);
    std::vector<std::string> named;
};

// The level's table ends its metadata but for a count of no external references (4 bytes) and an empty
// trailing text (1). Its last entries, 20 bytes each, are the thing (local ID 100) and its transform (101).
const size_t kTableEndFromFileEnd = 4 + 1;

const LevelDamage kLevelDamages[] = {
    {"CutShort", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }, {}},
    // Every field of the two entries flipped (~x is 2^32 - 1 - x): the thing's 39 bytes at 84 become
    // 4294967256 at 4294967211, its transform's 60 at 124 become 4294967235 at 4294967171, far past the
    // object data, which ends where the metadata begins.
    {"TableFlipped",
     [](std::string& bytes)
     {
         const size_t end = bytes.size() - kTableEndFromFileEnd;
         for (size_t i = end - 40; i < end; ++i)
             bytes[i] = static_cast<char>(~bytes[i]);
     },
     {"The object -101 of 'level0' cannot be created: its 4294967256 bytes at 4294967211 lie outside the "
      "object data (bytes 12 to 184)",
      "The object -102 of 'level0' cannot be created: its 4294967235 bytes at 4294967171 lie outside the "
      "object data (bytes 12 to 184)"}},
};

void PrintTo(const LevelDamage& damage, std::ostream* out)
{
    *out << damage.name;
}

class PlayerDamagedLevel : public testing::TestWithParam<LevelDamage>
{
};

TEST_P(PlayerDamagedLevel, LeavesTheCurrentLevelAsItIs)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_DAMAGEDLEVEL_DATA, data, std::filesystem::copy_options::recursive);
    const std::filesystem::path level = data / "level0";
    std::string bytes = ReadFile(level.string());
    ASSERT_GT(bytes.size(), 184u);
    GetParam().apply(bytes);
    std::ofstream(level, std::ios::binary | std::ios::trunc) << bytes;

    const RunResult result = PlayFixture(data.string(), 6, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(
        result.output, {"level: ", "couldn't load scene", "The level file cannot be read", "The object "});
    std::vector<std::string> expected = {"level: start: 0 'Start', objects StartThing, ambient 0.3 0.3 0.3"};
    expected.insert(expected.end(), GetParam().named.begin(), GetParam().named.end());
    expected.insert(expected.end(),
                    {
                        "couldn't load scene: level0",
                        "The level file cannot be read; the current level is kept.",
                        "level: after the damaged load: 0 'Start', objects StartThing, ambient 0.3 0.3 0.3",
                        "level: loaded 2: 2 'Sound', objects SoundThing, ambient 0.9 0.8 0.7",
                        "level: after the sound load: 2 'Sound', objects SoundThing, ambient 0.9 0.8 0.7",
                    });
    EXPECT_EQ(Joined(lines), Joined(expected)) << result.output;
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output;
}

// The build lists the "Damaged" level (index 1), but its file "level0" is not in the data folder: the load is
// refused with the file named as the cause, not the build settings, and the start level stays.
TEST(PlayerLevelsAndBundles, ALevelListedWhoseFileIsMissingIsNamedByItsFile)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_DAMAGEDLEVEL_DATA, data, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::remove(data / "level0"));

    const RunResult result = PlayFixture(data.string(), 6, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "level: start: 0 'Start', objects StartThing, ambient 0.3 0.3 0.3",
        "Level 1 couldn't be loaded because its file 'level0' in the data folder cannot be found or read.",
        "level: after the damaged load: 0 'Start', objects StartThing, ambient 0.3 0.3 0.3",
        "level: loaded 2: 2 'Sound', objects SoundThing, ambient 0.9 0.8 0.7",
        "level: after the sound load: 2 'Sound', objects SoundThing, ambient 0.9 0.8 0.7",
    };
    EXPECT_EQ(Joined(LinesStartingWith(result.output, {"level: ", "Level ", "couldn't load scene"})),
              Joined(expected))
        << result.output;
    EXPECT_EQ(CountOf(result.output, "not added to the build settings"), 0u) << result.output;
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output;
}

// The table entry of the level file that holds localID (see kTableEndFromFileEnd), found from the end.
char* LevelTableEntry(std::string& bytes, int32_t localID)
{
    const size_t tableEnd = bytes.size() - kTableEndFromFileEnd;
    for (size_t entry = tableEnd - 20; entry >= 20; entry -= 20)
    {
        int32_t pathID = 0;
        std::memcpy(&pathID, bytes.data() + entry, 4);
        if (pathID == localID)
            return bytes.data() + entry;
    }
    return nullptr;
}

uint32_t EntryWord(const char* entry, int offset)
{
    uint32_t value = 0;
    std::memcpy(&value, entry + offset, 4);
    return value;
}

int EntryClass(const char* entry)
{
    int16_t classID = 0;
    std::memcpy(&classID, entry + 16, 2);
    return classID;
}

// Odd tables of the "Damaged" level (file "level0": managers at local IDs 19 to 22, render settings of
// ambient 0.1 0.2 0.3 at 23, the thing at 100 and its transform at 101) that hold no damage the level change
// refuses: the level loads, and the load says, once, what it made of the table. Each case changes the table
// and gives the line it must name, from the entries' own fields; the render settings the level ends with tell
// whether its own were read.
struct OddTable
{
    const char* name;
    std::string (*apply)(std::string& bytes);
    const char* ambient;
};

const OddTable kOddTables[] = {
    // The render settings' entry given the update manager's local ID: the reader answers 22 with its first
    // entry, so the render settings are never read and a created one, of the default ambient 0.2, stands.
    {"RepeatedLocalID",
     [](std::string& bytes)
     {
         char* kept = LevelTableEntry(bytes, 22);
         char* other = LevelTableEntry(bytes, 23);
         if (kept == nullptr || other == nullptr)
             return std::string("no entries 22 and 23");
         const int32_t repeated = 22;
         std::memcpy(other, &repeated, 4);
         return Format(
             "The object 22 of 'level0' has another entry (class %d, %u bytes at %u), which is passed "
             "by: its first entry (class %d, %u bytes at %u) is kept",
             EntryClass(other), EntryWord(other, 8), EntryWord(other, 4), EntryClass(kept),
             EntryWord(kept, 8), EntryWord(kept, 4));
     },
     "0.2 0.2 0.2"},
    // The thing's bytes made to run 4 bytes into its transform's: both are read, each from its own bytes.
    {"BytesIntoTheNextObject",
     [](std::string& bytes)
     {
         char* thing = LevelTableEntry(bytes, 100);
         char* transform = LevelTableEntry(bytes, 101);
         if (thing == nullptr || transform == nullptr)
             return std::string("no entries 100 and 101");
         const uint32_t size = EntryWord(transform, 4) - EntryWord(thing, 4) + 4;
         std::memcpy(thing + 8, &size, 4);
         return Format(
             "The object 100 of 'level0' has bytes that overlap the object 101's: its %u bytes at %u "
             "run past %u, where that one's begin; both are read as they stand",
             size, EntryWord(thing, 4), EntryWord(transform, 4));
     },
     "0.1 0.2 0.3"},
};

void PrintTo(const OddTable& odd, std::ostream* out)
{
    *out << odd.name;
}

class PlayerOddTable : public testing::TestWithParam<OddTable>
{
};

TEST_P(PlayerOddTable, TheLevelLoadsAndNamesWhatItKept)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_DAMAGEDLEVEL_DATA, data, std::filesystem::copy_options::recursive);
    std::string bytes = ReadFile((data / "level0").string());
    ASSERT_GT(bytes.size(), 184u);
    const std::string named = GetParam().apply(bytes);
    std::ofstream(data / "level0", std::ios::binary | std::ios::trunc) << bytes;

    const RunResult result = PlayFixture(data.string(), 6, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string ambient = GetParam().ambient;
    const std::vector<std::string> expected = {
        "level: start: 0 'Start', objects StartThing, ambient 0.3 0.3 0.3",
        named,
        "level: loaded 1: 1 'Damaged', objects DamagedThing, ambient " + ambient,
        "level: after the damaged load: 1 'Damaged', objects DamagedThing, ambient " + ambient,
        "level: loaded 2: 2 'Sound', objects SoundThing, ambient 0.9 0.8 0.7",
        "level: after the sound load: 2 'Sound', objects SoundThing, ambient 0.9 0.8 0.7",
    };
    EXPECT_EQ(Joined(LinesStartingWith(result.output, {"level: ", "The object ", "couldn't load scene",
                                                       "The level file cannot be read"})),
              Joined(expected))
        << result.output;
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output;
}

INSTANTIATE_TEST_SUITE_P(PlayerLevelsAndBundles, PlayerOddTable, testing::ValuesIn(kOddTables),
                         [](const testing::TestParamInfo<OddTable>& info) { return info.param.name; });

// Gives the object of the level file's table with that local ID another class. The table's entries (20
// bytes: local ID, start, size, type, class as a 16-bit number, destroyed flag) end the metadata but for a
// count of no external references (4 bytes) and an empty trailing text (1).
void SetClassOfObject(std::string& bytes, int localID, int expectedClassID, int classID)
{
    const size_t tableEnd = bytes.size() - kTableEndFromFileEnd;
    for (size_t entry = tableEnd - 20; entry >= 20; entry -= 20)
    {
        int32_t pathID = 0;
        int16_t stored = 0;
        std::memcpy(&pathID, bytes.data() + entry, 4);
        std::memcpy(&stored, bytes.data() + entry + 16, 2);
        if (pathID != localID)
            continue;
        ASSERT_EQ(stored, expectedClassID) << localID;
        const int16_t changed = static_cast<int16_t>(classID);
        std::memcpy(bytes.data() + entry + 16, &changed, 2);
        return;
    }
    FAIL() << "no object " << localID;
}

struct UnmadeClass
{
    const char* name;
    int classID;
};

void PrintTo(const UnmadeClass& unmade, std::ostream* out)
{
    *out << unmade.name;
}

class PlayerUnmadeClass : public testing::TestWithParam<UnmadeClass>
{
};

// The build's "Extra" level (file "level1") begins with two managers (render settings of ambient 0.9 0.8 0.7
// and a late behaviour manager); its third object, the game object "Stranger", and the same named object
// between the "Whole" level's (file "level0") two game objects, are given a class the player cannot make.
// The start level takes "Extra" additively, then "Whole" replaces both. Each file is read but for that
// object, which is named: the additive load from its third entry on, so that the current managers stay (the
// start level's ambient 0.3); the full load with its own managers (ambient 0.1 0.2 0.3) and both its other
// game objects.
TEST_P(PlayerUnmadeClass, ALevelLoadsAllButTheObjectOfAClassThePlayerCannotMake)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_UNMADECLASS_DATA, data, std::filesystem::copy_options::recursive);
    for (const auto& [file, localID] : {std::pair<const char*, int>{"level0", 102}, {"level1", 3}})
    {
        std::string bytes = ReadFile((data / file).string());
        // GameObject is class 1.
        SetClassOfObject(bytes, localID, 1, GetParam().classID);
        if (HasFatalFailure())
            return;
        std::ofstream(data / file, std::ios::binary | std::ios::trunc) << bytes;
    }

    const RunResult result = PlayFixture(data.string(), 6, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(
        result.output, {"level: ", "couldn't load scene", "The level file cannot be read", "The object "});
    const std::string classID = std::to_string(GetParam().classID);
    const std::vector<std::string> expected = {
        "level: start: 0 'Start', objects StartThing, ambient 0.3 0.3 0.3",
        "The object 3 of 'level1' cannot be created: its class " + classID + " is none the player can make",
        "level: additive: 0 'Start', objects StartThing ExtraThing, ambient 0.3 0.3 0.3",
        "The object 102 of 'level0' cannot be created: its class " + classID + " is none the player can make",
        "level: loaded 1: 1 'Whole', objects FirstThing LastThing, ambient 0.1 0.2 0.3",
        "level: whole: 1 'Whole', objects FirstThing LastThing, ambient 0.1 0.2 0.3",
    };
    EXPECT_EQ(Joined(lines), Joined(expected)) << result.output;
    for (const char* fault : {"!objects.empty ()", "Object::FindAllDerivedObjects", "Exception"})
        EXPECT_EQ(CountOf(result.output, fault), 0u) << fault << "\n" << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    PlayerLevelsAndBundles, PlayerUnmadeClass,
    testing::Values(UnmadeClass{"Unregistered", 999},
                    // Registered, but only as a base of others: nothing of it can be made.
                    UnmadeClass{"Abstract", 8}),
    [](const testing::TestParamInfo<UnmadeClass>& info) { return info.param.name; });

// The walk over an additive file's managers passes by an object of a class no one registered and goes on to
// the managers after it. The "Between" level (file "level2") holds a late behaviour manager (local ID 1), the
// game objects "Stranger" (2) and "Filler" (3), render settings of ambient 0.9 0.8 0.7 (4) and "ExtraThing"
// with its transform (5, 6). The list of a file's local IDs leaves out what no factory makes, so such an
// object reaches the walk only as the first of two entries of one local ID: "Stranger" is given a class no
// one registered and "Filler" its local ID. The load begins behind the render settings, so that the current
// managers stay (the start level's ambient 0.3) and only "ExtraThing" is added; were "Between"'s render
// settings read as well, they would outlive the next full load and stand in for the "Whole" level's own.
TEST(PlayerLevelsAndBundles, AnAdditiveLoadWalksPastAnUnregisteredObjectBetweenManagers)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_UNMADECLASS_DATA, data, std::filesystem::copy_options::recursive);
    std::string bytes = ReadFile((data / "level2").string());
    // GameObject is class 1.
    SetClassOfObject(bytes, 2, 1, 999);
    ASSERT_FALSE(HasFatalFailure());
    char* stranger = LevelTableEntry(bytes, 2);
    char* filler = LevelTableEntry(bytes, 3);
    ASSERT_TRUE(stranger != nullptr && filler != nullptr);
    const int32_t repeated = 2;
    std::memcpy(filler, &repeated, 4);
    std::ofstream(data / "level2", std::ios::binary | std::ios::trunc) << bytes;

    const RunResult result = RunPlayer("--headless --data '" + data.string() + "' --frames 6 --fixed-fps 30",
                                       PreferencesIn(folder) + " UNMADE_PROBE_ADDITIVE=Between");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "level: start: 0 'Start', objects StartThing, ambient 0.3 0.3 0.3",
        "The object 2 of 'level2' cannot be created: its class 999 is none the player can make",
        Format(
            "The object 2 of 'level2' has another entry (class 1, %u bytes at %u), which is passed by: its "
            "first entry (class 999, %u bytes at %u) stands for it, and nothing is made of either",
            EntryWord(filler, 8), EntryWord(filler, 4), EntryWord(stranger, 8), EntryWord(stranger, 4)),
        "level: additive: 0 'Start', objects StartThing ExtraThing, ambient 0.3 0.3 0.3",
        "level: loaded 1: 1 'Whole', objects FirstThing Stranger LastThing, ambient 0.1 0.2 0.3",
        "level: whole: 1 'Whole', objects FirstThing Stranger LastThing, ambient 0.1 0.2 0.3",
    };
    EXPECT_EQ(Joined(LinesStartingWith(result.output, {"level: ", "couldn't load scene",
                                                       "The level file cannot be read", "The object "})),
              Joined(expected))
        << result.output;
    for (const char* fault : {"Object::FindAllDerivedObjects", "Exception"})
        EXPECT_EQ(CountOf(result.output, fault), 0u) << fault << "\n" << result.output;
}

// Behaviours kept across level loads whose script assets lie in level files: one in "mainData", one in a
// level loaded additively. A script is no scene content and stays with them, so they run on after each full
// load.
TEST(PlayerLevelsAndBundles, KeptBehavioursWhoseScriptsLieInLevelFilesRunOnAfterEachLoad)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_KEPTSCRIPT_DATA, 12, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "kept: running after 0 loads, level 0 'Start'",  "kept: loaded 1",
        "kept: running after 1 loads, level 1 'First'",  "kept: loaded 2",
        "kept: running after 2 loads, level 2 'Second'",
    };
    EXPECT_EQ(Joined(LinesStartingWith(result.output, {"kept: ", "The behaviour"})), Joined(expected))
        << result.output;
    const std::vector<std::string> helper = {
        "helper: running after 0 loads",
        "helper: running after 1 loads",
        "helper: running after 2 loads",
    };
    EXPECT_EQ(Joined(LinesStartingWith(result.output, {"helper: "})), Joined(helper)) << result.output;
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output;
}

INSTANTIATE_TEST_SUITE_P(PlayerLevelsAndBundles, PlayerDamagedLevel, testing::ValuesIn(kLevelDamages),
                         [](const testing::TestParamInfo<LevelDamage>& info) { return info.param.name; });

// A damaged level (one a fuzzing round made from the demo's data) that names no stored types, so that its
// object table is read out of the bytes of its type trees: 768 entries, 679 of them bytes outside the
// object data, among them a transform that names itself as its father and lists itself as its child again
// and again. The table is refused before the start level goes: the first 16 of its damaged entries are
// named, the rest counted, and nothing of it is read, so no walk can go round that loop. The player stays
// bounded however the load goes: a walk that does not end ends the run with the time-out's status.
TEST(PlayerLevelsAndBundles, ALevelWhoseTableIsReadFromItsTypeTreesIsRefused)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_DAMAGEDLEVEL_DATA, data, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(std::string(ZELVO_LEVEL_FUZZ_CORPUS) +
                                   "/transform-loop-listing-its-children-many-times-walks-for-ever",
                               data / "level0", std::filesystem::copy_options::overwrite_existing);

    const RunResult result = RunPlayer("--headless --data '" + data.string() + "' --frames 6 --fixed-fps 30",
                                       PreferencesIn(folder) + " timeout 120");
    ASSERT_EQ(result.exitCode, 0) << result.output.substr(0, 4000);
    const std::vector<std::string> lines =
        LinesStartingWith(result.output, {"level: ", "663 more objects", "couldn't load scene",
                                          "The level file cannot be read"});
    const std::vector<std::string> expected = {
        "level: start: 0 'Start', objects StartThing, ambient 0.3 0.3 0.3",
        "663 more objects of 'level0' cannot be created",
        "couldn't load scene: level0",
        "The level file cannot be read; the current level is kept.",
        "level: after the damaged load: 0 'Start', objects StartThing, ambient 0.3 0.3 0.3",
        "level: loaded 2: 2 'Sound', objects SoundThing, ambient 0.9 0.8 0.7",
        "level: after the sound load: 2 'Sound', objects SoundThing, ambient 0.9 0.8 0.7",
    };
    EXPECT_EQ(Joined(lines), Joined(expected)) << result.output.substr(0, 4000);
    EXPECT_EQ(CountOf(result.output, "The object "), 16u) << result.output.substr(0, 4000);
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output.substr(0, 4000);
}

// A stream sent slowly is read as it arrives: the level its first part carries is loadable, and loaded,
// while the download still runs; a coroutine that yields the download goes on only once it is done. Two
// downloads of the stream then share its files: the level stays loadable while either lives, whichever goes
// first and however far the other has come.
TEST(PlayerLevelsAndBundles, AStreamedLevelIsReadyBeforeItsDownloadEnds)
{
    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    HTTPReply reply;
    reply.body = ReadBytes(std::string(ZELVO_PLAYER_STREAMARRIVAL_WEB) + "/arriving.zelvoweb");
    // The streamed level lies in the first two of some twenty pieces sent 30 ms apart, the bundle's noise
    // texture in the rest.
    ASSERT_GT(reply.body.size(), 16u * 1024u);
    reply.pieceSize = 1024;
    reply.pauseMilliseconds = 30;
    server.Serve("/arriving.zelvoweb", reply);
    // The same stream, whose sending stops at 60 % on an open connection: past its level, short of the
    // bundle.
    HTTPReply stalling = reply;
    stalling.stopAfter = static_cast<long>(reply.body.size() * 60 / 100);
    stalling.holdAfterStop = true;
    server.Serve("/stalling.zelvoweb", stalling);
    // The level alone, in a stream of its own.
    HTTPReply alone;
    alone.body = ReadBytes(std::string(ZELVO_PLAYER_STREAMARRIVAL_WEB) + "/alone.zelvoweb");
    server.Serve("/alone.zelvoweb", alone);
    // The stream with 64 bytes flipped at 70 %, in the bundle's texture, sent in one piece: the level's end
    // and the damage reach the decoder together.
    HTTPReply damaged;
    damaged.body = reply.body;
    for (size_t i = damaged.body.size() * 7 / 10; i < damaged.body.size() * 7 / 10 + 64; ++i)
        damaged.body[i] = static_cast<unsigned char>(~damaged.body[i]);
    damaged.pieceSize = damaged.body.size();
    server.Serve("/damaged.zelvoweb", damaged);

    TemporaryFolder folder;
    // Four downloads of some 0.7 s each take some 1500 frames of the probe's 2 ms.
    const RunResult result = RunPlayer(std::string("--headless --data '") + ZELVO_PLAYER_STREAMARRIVAL_DATA +
                                           "' --frames 4000 --fixed-fps 30",
                                       PreferencesIn(folder) + " STREAM_PROBE_SERVER=http://127.0.0.1:" +
                                           std::to_string(server.GetPort()) + " timeout 120");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "stream: asked, Arrived False, done False",
        // The stream's first level ("BuildPlayer-Arrived") is complete: its level can be loaded by name...
        "stream: Arrived ready, done False",
        // ...and is, in the next frame, as a streamed level (no index), before the last bytes came.
        "stream: loaded -1, ArrivedThing True, done False",
        "stream: resumed, done True, error '', progress 1",
        "stream: bundle main late:Texture2D",
        // The bundle's unload closes every file the stream brought, the streamed level's too.
        "stream: unloaded, Arrived False",
        // The second download registered none of the files the first held open; it reads them once that one
        // goes: the level loads from it, and so does the bundle.
        "twice: first gone, both complete, Arrived True",
        "stream: loaded -1, ArrivedThing True, done True",
        "twice: kept download's bundle main late:Texture2D",
        // Half way, the second holds the level but not the bundle's file, and never will.
        "twice: first gone, second stalled, Arrived True, done False",
        "twice: both gone, Arrived False",
        // Asked for a bundle it lacks, the stream of the level alone says so and keeps the level.
        "alone: done, Arrived True",
        "The downloaded data holds no asset bundle.",
        "alone: bundle null, Arrived True",
        "alone: two frames later, Arrived True",
        "stream: loaded -1, ArrivedThing True, done True",
        // The first download handed its bundle out; the second holds none of the stream's files.
        "The asset bundle of the downloaded data is held by another download of it.",
        "held: second bundle null, first bundle main late:Texture2D",
        // The level came whole before the damage: served, and loaded, though the download failed.
        "The download failed: Invalid Zelvo Web File.",
        "damaged: error 'Invalid Zelvo Web File.', Arrived True",
        "stream: loaded -1, ArrivedThing True, done True",
        "damaged: gone, Arrived False",
    };
    EXPECT_EQ(Joined(LinesStartingWith(result.output, {"stream: ", "twice: ", "Level ", "alone: ", "held: ",
                                                       "damaged: ", "The download", "The asset bundle"})),
              Joined(expected))
        << result.output;
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output;
}
} // namespace
