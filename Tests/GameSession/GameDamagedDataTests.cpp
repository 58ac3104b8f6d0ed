// The game's built data damaged as a user's copy may be: a "level0" whose object table swaps the classes of
// components, played through the checked-in session until the title's start button has loaded it, a "level0"
// the title's start cannot load, a file the game's files refer to gone, a "mainData" the start-up cannot
// take its managers from, and one whose manager's entry a fresh manager stands in for, each named once with
// what is wrong with it.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformShell/Linux/PlayerFrameWriter.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Sha256.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Support/PlayerRun.h"

namespace
{
// The session's start button is touched at frame 60 and the title's fade then loads "level0".
const int kFramesPastTheFirstLevel = 90;

/// A file's object table as the player reads it, and where in the bytes each 20-byte entry lies (its class ID
/// is the 16-bit number 16 bytes in).
struct StoredTable
{
    std::vector<SerializedObjectInfo> entries;
    size_t firstEntryAt = 0;
    int metadataOffset = 0;
};

/// Empty entries when the file does not open or its entries are not found where they should be.
StoredTable ReadStoredTable(const std::string& path, const std::string& bytes)
{
    StoredTable table;
    SerializedFile file;
    if (!file.InitializeRead(path, 1 << 16, 2, true, 0) || file.GetObjectTable().empty())
        return table;
    const SerializedObjectInfo& first = file.GetObjectTable().front();
    char pattern[20];
    std::memcpy(pattern, &first.pathID, 4);
    std::memcpy(pattern + 4, &first.byteStart, 4);
    std::memcpy(pattern + 8, &first.byteSize, 4);
    std::memcpy(pattern + 12, &first.typeID, 4);
    std::memcpy(pattern + 16, &first.classID, 2);
    std::memcpy(pattern + 18, &first.isDestroyed, 2);
    const size_t at = bytes.find(std::string(pattern, 20), static_cast<size_t>(file.GetMetadataOffset()));
    if (at == std::string::npos || at + file.GetObjectTable().size() * 20 > bytes.size())
        return table;
    table.entries = file.GetObjectTable();
    table.firstEntryAt = at;
    table.metadataOffset = file.GetMetadataOffset();
    return table;
}

char* ClassOfEntry(std::string& bytes, const StoredTable& table, size_t entry)
{
    return bytes.data() + table.firstEntryAt + entry * 20 + 16;
}

/// The indices of the table's entries of the class, in table order.
std::vector<size_t> EntriesOfClass(const StoredTable& table, int classID)
{
    std::vector<size_t> found;
    for (size_t i = 0; i < table.entries.size(); ++i)
        if (table.entries[i].classID == classID)
            found.push_back(i);
    return found;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The built "level0" with five pairs of entries given each other's class: the first mesh renderer and the
// first transform, the second mesh renderer and the first box collider, the third mesh renderer and the first
// text mesh, and the first two rigidbodies with the last two box colliders (those of the obstacles the level
// places in play). Each of the ten objects is then made of the other class, and the game object listing it
// under its old class drops that entry, saying so, before anything finds it by that class (the mesh filters
// and text meshes hand their meshes to what they take for their renderer as they wake). Each object made then
// names a game object that no longer lists it: it is dropped whole before it wakes, so that no manager holds
// it (a body left registered with the physics manager, its game object cut, crashed the first frame that
// reset its interpolation). The title's start loads the level, and the player plays its frames to the end.
TEST(GameDamagedData, ALevelWhoseTableSwapsComponentClassesDropsTheEntriesAndPlaysOn)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    ASSERT_EQ(CopyFolderFiles(ZELVO_GAME_DATA, data.string()), "");
    const std::filesystem::path level = data / "level0";
    std::string bytes = ReadFile(level.string());
    const StoredTable table = ReadStoredTable(level.string(), bytes);
    ASSERT_FALSE(table.entries.empty());
    const std::vector<size_t> renderers = EntriesOfClass(table, ClassID(MeshRenderer));
    const std::vector<size_t> transforms = EntriesOfClass(table, ClassID(Transform));
    const std::vector<size_t> colliders = EntriesOfClass(table, ClassID(BoxCollider));
    const std::vector<size_t> texts = EntriesOfClass(table, ClassID(TextMesh));
    const std::vector<size_t> bodies = EntriesOfClass(table, ClassID(Rigidbody));
    ASSERT_TRUE(renderers.size() >= 3 && !transforms.empty() && colliders.size() >= 3 && !texts.empty() &&
                bodies.size() >= 2);
    for (const auto& [a, b] :
         {std::pair{renderers[0], transforms[0]}, std::pair{renderers[1], colliders[0]},
          std::pair{renderers[2], texts[0]}, std::pair{bodies[0], colliders[colliders.size() - 1]},
          std::pair{bodies[1], colliders[colliders.size() - 2]}})
        std::swap_ranges(ClassOfEntry(bytes, table, a), ClassOfEntry(bytes, table, a) + 2,
                         ClassOfEntry(bytes, table, b));
    WriteFile(level, bytes);

    const RunResult result = RunPlayer(
        "--headless --data '" + data.string() + "' --fixed-fps 30 --random-seed 1 --frames " +
            std::to_string(kFramesPastTheFirstLevel) + " --input-script " + ZELVO_GAME_SESSION_SCRIPT,
        PreferencesIn(folder) + " timeout -s KILL 300");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The listed class and the class of the object made, once for each side of each pair.
    const std::regex drop(
        "The game object '[^']*' \\(-?[0-9]+\\) lists its component [0-9]+ as class ([A-Za-z]+), "
        "but the object -?[0-9]+ is of class ([A-Za-z]+): the entry is dropped");
    std::map<std::pair<std::string, std::string>, int> dropped;
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), drop);
         it != std::sregex_iterator(); ++it)
        ++dropped[{(*it)[1].str(), (*it)[2].str()}];
    const std::map<std::pair<std::string, std::string>, int> expected = {
        {{"MeshRenderer", "Transform"}, 1},   {{"Transform", "MeshRenderer"}, 1},
        {{"MeshRenderer", "BoxCollider"}, 1}, {{"BoxCollider", "MeshRenderer"}, 1},
        {{"MeshRenderer", "TextMesh"}, 1},    {{"TextMesh", "MeshRenderer"}, 1},
        {{"Rigidbody", "BoxCollider"}, 2},    {{"BoxCollider", "Rigidbody"}, 2}};
    EXPECT_EQ(dropped, expected) << result.output;
    // The class of each object made, all ten of them, none of which its game object lists any more.
    const std::regex unlisted(
        "The ([A-Za-z]+) -?[0-9]+ names '[^']*' \\(-?[0-9]+\\) as its game object, which "
        "does not list it: the component is dropped");
    std::map<std::string, int> destroyed;
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), unlisted);
         it != std::sregex_iterator(); ++it)
        ++destroyed[(*it)[1].str()];
    const std::map<std::string, int> expectedDestroyed = {
        {"BoxCollider", 3}, {"MeshRenderer", 3}, {"Rigidbody", 2}, {"TextMesh", 1}, {"Transform", 1}};
    EXPECT_EQ(destroyed, expectedDestroyed) << result.output;
    // "mainData", then the level: both loaded, and the player ran its frames out and ended as it ends.
    EXPECT_EQ(CountOf(result.output, "End Load File completely"), 2) << result.output;
    EXPECT_NE(result.output.find("-> applicationWillTerminate()"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("runtime error"), std::string::npos) << result.output;
}

/// One damaged "mainData": what is done to it and the line that names it.
struct MainDataDamage
{
    const char* name;
    /// Returns the line expected, or empty when the damage could not be made.
    std::string (*apply)(std::string& bytes, const StoredTable& table, const std::string& level);
    /// The slot whose preload fails.
    int slot;
    /// The failed step's lines when it is not the preload of the slot (a manager the start-up loads later).
    const char* failedStep = nullptr;
};

std::string Emptied(std::string& bytes, const StoredTable&, const std::string&)
{
    bytes.clear();
    return "The file 'mainData' cannot be read: it is empty";
}

// The game's first level holds no managers: it numbers its objects from 19 on.
std::string ReplacedByTheLevel(std::string& bytes, const StoredTable&, const std::string& level)
{
    bytes = level;
    return "The object 1 of 'mainData', the global game manager #0 (PlayerSettings), cannot be read: the "
           "file "
           "holds no such object";
}

// The file ends in the middle of its entries; its header says so, so that only the table is short.
std::string TableCut(std::string& bytes, const StoredTable& table, const std::string&)
{
    const size_t cut = bytes.size() - (table.firstEntryAt + table.entries.size() / 2 * 20);
    bytes.resize(bytes.size() - cut);
    for (const int at : {0, 4})
    {
        uint32_t word = (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
                        (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
        word -= static_cast<uint32_t>(cut);
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(word >> (24 - 8 * i));
    }
    return "The file 'mainData' cannot be read: its table is cut short: the entries of its " +
           std::to_string(table.entries.size()) + " objects do not fit in it";
}

// The format version, the header's third big-endian word.
std::string HeaderOfAnotherVersion(std::string& bytes, const StoredTable&, const std::string&)
{
    bytes[11] = 99;
    return "The file 'mainData' cannot be read: its header is invalid: the player reads no files of version "
           "99";
}

std::string ShortOfAHeader(std::string& bytes, const StoredTable&, const std::string&)
{
    bytes.resize(8);
    return "The file 'mainData' cannot be read: its header is cut short: the file holds 8 bytes";
}

// The player settings' entry names a class no one registered: nothing can be made of it.
std::string ManagerOfAClassNoOneMakes(std::string& bytes, const StoredTable& table, const std::string&)
{
    if (table.entries.empty() || table.entries[0].pathID != 1)
        return std::string();
    const int16_t noClass = 999;
    std::memcpy(ClassOfEntry(bytes, table, 0), &noClass, 2);
    return "The object 1 of 'mainData', the global game manager #0 (PlayerSettings), cannot be read: its "
           "class "
           "999 is none the player can make";
}

// The input manager's entry (local ID 2, slot 1) names the class of the player settings: the object made is a
// player settings, which the slot refuses; slot 0 preloaded first.
std::string ManagerOfAnotherClass(std::string& bytes, const StoredTable& table, const std::string&)
{
    if (table.entries.size() < 2 || table.entries[1].pathID != 2)
        return std::string();
    std::memcpy(ClassOfEntry(bytes, table, 1), ClassOfEntry(bytes, table, 0), 2);
    return "The object 2 of 'mainData', the global game manager #1 (InputManager), cannot be read: it is of "
           "class PlayerSettings";
}

// The script manager's entry (local ID 6, slot 5, loaded after the preloads) names a class no one registered:
// no script manager can be made of it, and one made empty would run the game without its scripts.
std::string ScriptManagerOfAClassNoOneMakes(std::string& bytes, const StoredTable& table, const std::string&)
{
    if (table.entries.size() < 6 || table.entries[5].pathID != 6)
        return std::string();
    const int16_t noClass = 999;
    std::memcpy(ClassOfEntry(bytes, table, 5), &noClass, 2);
    return "The object 6 of 'mainData', the global game manager #5 (MonoManager), cannot be read: its class "
           "999 is none the player can make";
}

// The script manager's entry names the transform's class: an object could be made of it, but no script
// manager, and one made empty would run the game without its scripts as surely.
std::string ScriptManagerOfAClassNoManager(std::string& bytes, const StoredTable& table, const std::string&)
{
    if (table.entries.size() < 6 || table.entries[5].pathID != 6)
        return std::string();
    const int16_t transform = ClassID(Transform);
    std::memcpy(ClassOfEntry(bytes, table, 5), &transform, 2);
    return "The object 6 of 'mainData', the global game manager #5 (MonoManager), cannot be read: it is of "
           "class Transform";
}

class GameDamagedMainData : public testing::TestWithParam<MainDataDamage>
{
};

// The start-up cannot preload a global manager: it names the file and what is wrong with it, keeps its two
// lines of the failed step after that, and exits with 1.
TEST_P(GameDamagedMainData, NamesTheFileAndWhatIsWrongWithIt)
{
    const MainDataDamage& damage = GetParam();
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    ASSERT_EQ(CopyFolderFiles(ZELVO_GAME_DATA, data.string()), "");
    const std::filesystem::path mainData = data / "mainData";
    std::string bytes = ReadFile(mainData.string());
    const StoredTable table = ReadStoredTable(mainData.string(), bytes);
    ASSERT_FALSE(table.entries.empty());
    const std::string expected = damage.apply(bytes, table, ReadFile((data / "level0").string()));
    ASSERT_FALSE(expected.empty());
    WriteFile(mainData, bytes);

    const RunResult result = RunPlayer("--headless --data '" + data.string() + "' --frames 3 --fixed-fps 30",
                                       PreferencesIn(folder) + " timeout -s KILL 120");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const size_t named = result.output.find(expected);
    const std::string failed = damage.failedStep != nullptr
                                   ? std::string(damage.failedStep)
                                   : "PlayerInitEngineNoGraphics settings: Could not preload global game "
                                     "manager #" +
                                         std::to_string(damage.slot) + "\n   engine intialization failed\n";
    const size_t failedAt = result.output.find(failed);
    EXPECT_NE(named, std::string::npos) << result.output;
    EXPECT_NE(failedAt, std::string::npos) << result.output;
    EXPECT_LT(named, failedAt) << result.output;
    EXPECT_EQ(CountOf(result.output, expected), 1) << result.output;
    EXPECT_EQ(result.output.find("Couldn't load the script"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameDamagedMainData,
    testing::Values(MainDataDamage{"Empty", Emptied, 0},
                    MainDataDamage{"ReplacedByTheLevel", ReplacedByTheLevel, 0},
                    MainDataDamage{"TableCut", TableCut, 0},
                    MainDataDamage{"HeaderOfAnotherVersion", HeaderOfAnotherVersion, 0},
                    MainDataDamage{"ShortOfAHeader", ShortOfAHeader, 0},
                    MainDataDamage{"ManagerOfAClassNoOneMakes", ManagerOfAClassNoOneMakes, 0},
                    MainDataDamage{"ManagerOfAnotherClass", ManagerOfAnotherClass, 1},
                    MainDataDamage{"ScriptManagerOfAClassNoManager", ScriptManagerOfAClassNoManager, 5,
                                   "PlayerInitEngineGraphics: Could not load global game "
                                   "manager #5\n\n   gfx intialization failed\n"},
                    MainDataDamage{"ScriptManagerOfAClassNoOneMakes", ScriptManagerOfAClassNoOneMakes, 5,
                                   "PlayerInitEngineGraphics: Could not load global game "
                                   "manager #5\n\n   gfx intialization failed\n"}),
    [](const testing::TestParamInfo<MainDataDamage>& info) { return info.param.name; });

/// One manager's entry of "mainData" given another class: the class, and where the entry is found.
struct ManagerPlaceDamage
{
    const char* name;
    /// The global manager's slot (its entry is local ID slot + 1), or -1 for the render settings, one of the
    /// level's managers that follow the global ones.
    int slot;
    int classID;
};

// The title frame (the session touches its start at frame 60) and the front end's menu, after "level0"
// loaded.
const int kTitleFrame = 45;
const int kFramesCompared[] = {kTitleFrame, kFramesPastTheFirstLevel};

/// Plays the session on the data to the frame past the title's load of "level0", writing the compared frames.
RunResult PlayWritingFrames(const TemporaryFolder& folder, const std::string& data, const std::string& frames)
{
    return RunPlayer("--headless --data '" + data + "' --fixed-fps 30 --random-seed 1 --frames " +
                         std::to_string(kFramesPastTheFirstLevel) + " --input-script " +
                         ZELVO_GAME_SESSION_SCRIPT + " --write-frames '" + frames + "' --frame-interval " +
                         std::to_string(kTitleFrame),
                     PreferencesIn(folder) + " timeout -s KILL 300");
}

/// The compared frames of the game played on its data as the build wrote it, played once for the program.
const std::vector<DecodedPNG>& UndamagedFrames()
{
    static const std::vector<DecodedPNG> frames = []
    {
        std::vector<DecodedPNG> decoded;
        TemporaryFolder folder;
        const std::string written = (std::filesystem::path(folder.Path()) / "frames").string();
        const RunResult result = PlayWritingFrames(folder, ZELVO_GAME_DATA, written);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        for (const int frame : kFramesCompared)
        {
            DecodedPNG png;
            EXPECT_TRUE(DecodePNGFileForTest(
                (std::filesystem::path(written) / PlayerFrameWriter::FrameFileName(frame)).string(), png));
            decoded.push_back(std::move(png));
        }
        return decoded;
    }();
    return frames;
}

class GameDamagedManagerPlace : public testing::TestWithParam<ManagerPlaceDamage>
{
};

// A manager's entry that holds no manager of its place (of a class no one registered, or of one that is no
// manager) is named once with its place and its class, a fresh manager takes the place, and nothing else is
// said of it: no object is made of the entry. Managers but the script manager and those preloaded before the
// graphics start: the game plays its title, and the title's start loads the level, frame for frame as on the
// undamaged data.
TEST_P(GameDamagedManagerPlace, NamesTheEntryAndPlaysTheTitleWithAFreshManager)
{
    const ManagerPlaceDamage& damage = GetParam();
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    ASSERT_EQ(CopyFolderFiles(ZELVO_GAME_DATA, data.string()), "");
    const std::filesystem::path mainData = data / "mainData";
    std::string bytes = ReadFile(mainData.string());
    const StoredTable table = ReadStoredTable(mainData.string(), bytes);
    const int placeClassID = damage.slot == -1   ? ClassID(RenderSettings)
                             : damage.slot == 2  ? ClassID(TagManager)
                             : damage.slot == 3  ? ClassID(AudioManager)
                             : damage.slot == 10 ? ClassID(PhysicsManager)
                                                 : ClassID(MasterServerInterface);
    const std::vector<size_t> entries = EntriesOfClass(table, placeClassID);
    ASSERT_EQ(entries.size(), 1u);
    const SerializedObjectInfo& entry = table.entries[entries.front()];
    if (damage.slot != -1)
    {
        ASSERT_EQ(entry.pathID, damage.slot + 1);
    }
    const int16_t classID = static_cast<int16_t>(damage.classID);
    std::memcpy(ClassOfEntry(bytes, table, entries.front()), &classID, 2);
    WriteFile(mainData, bytes);
    const std::string fault = damage.classID == ClassID(Transform)
                                  ? std::string("it is of class Transform")
                                  : Format("its class %d is none the player can make", damage.classID);
    const std::string placeName = damage.slot == -1   ? std::string("RenderSettings")
                                  : damage.slot == 2  ? std::string("TagManager")
                                  : damage.slot == 3  ? std::string("AudioManager")
                                  : damage.slot == 10 ? std::string("PhysicsManager")
                                                      : std::string("MasterServerInterface");
    const std::string expected =
        damage.slot == -1
            ? Format("The object %d of 'mainData', among the level's game managers, cannot be read: %s; each "
                     "level game manager the file does not give is made afresh",
                     entry.pathID, fault.c_str())
            : Format(
                  "The object %d of 'mainData', the global game manager #%d (%s), cannot be read: %s; a %s "
                  "made afresh takes its place",
                  entry.pathID, damage.slot, placeName.c_str(), fault.c_str(), placeName.c_str());

    const std::string written = (std::filesystem::path(folder.Path()) / "frames").string();
    const RunResult result = PlayWritingFrames(folder, data.string(), written);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, expected), 1) << result.output;
    // Every error line ends with where it was raised: this one is the only one.
    EXPECT_EQ(CountOf(result.output, "(Filename: "), 1) << result.output;
    // "mainData", then the level the title's start loads.
    EXPECT_EQ(CountOf(result.output, "End Load File completely"), 2) << result.output;
    EXPECT_NE(result.output.find("-> applicationWillTerminate()"), std::string::npos) << result.output;
    const std::vector<DecodedPNG>& undamaged = UndamagedFrames();
    ASSERT_EQ(undamaged.size(), std::size(kFramesCompared));
    for (size_t i = 0; i < undamaged.size(); ++i)
    {
        const std::string path =
            (std::filesystem::path(written) / PlayerFrameWriter::FrameFileName(kFramesCompared[i])).string();
        DecodedPNG png;
        ASSERT_TRUE(DecodePNGFileForTest(path, png)) << path;
        ASSERT_EQ(png.width, undamaged[i].width);
        ASSERT_EQ(png.height, undamaged[i].height);
        // The same frames of the same session: a pixel apart by more than rounding is another picture.
        size_t apart = 0;
        for (size_t at = 0; at < png.rgba.size(); ++at)
            apart += std::abs(int(png.rgba[at]) - int(undamaged[i].rgba[at])) > 2 ? 1 : 0;
        EXPECT_EQ(apart, 0u) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameDamagedManagerPlace,
    testing::Values(ManagerPlaceDamage{"TagManagerOfAClassNoOneMakes", 2, 999},
                    ManagerPlaceDamage{"TagManagerAsATransform", 2, ClassID(Transform)},
                    ManagerPlaceDamage{"AudioManagerOfAClassNoOneMakes", 3, 999},
                    ManagerPlaceDamage{"AudioManagerAsATransform", 3, ClassID(Transform)},
                    ManagerPlaceDamage{"PhysicsManagerOfAClassNoOneMakes", 10, 999},
                    ManagerPlaceDamage{"PhysicsManagerAsATransform", 10, ClassID(Transform)},
                    ManagerPlaceDamage{"MasterServerInterfaceOfAClassNoOneMakes", 16, 999},
                    ManagerPlaceDamage{"MasterServerInterfaceAsATransform", 16, ClassID(Transform)},
                    ManagerPlaceDamage{"RenderSettingsOfAClassNoOneMakes", -1, 999}),
    [](const testing::TestParamInfo<ManagerPlaceDamage>& info) { return info.param.name; });

/// Plays the checked-in session on the game's data with one file damaged, to the frame past the title's load
/// of "level0". The damage returns the line expected, or empty when it could not be made.
RunResult PlayDamaged(const TemporaryFolder& folder, const std::string& file,
                      const std::function<std::string(std::string& bytes, const StoredTable& table)>& damage,
                      std::string& expected)
{
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    if (const std::string copied = CopyFolderFiles(ZELVO_GAME_DATA, data.string()); !copied.empty())
        return RunResult{-1, copied};
    const std::filesystem::path path = data / file;
    std::string bytes = ReadFile(path.string());
    expected = damage(bytes, ReadStoredTable(path.string(), bytes));
    if (expected.empty())
        return RunResult{-1, "the damage could not be made"};
    if (bytes.empty())
        std::filesystem::remove(path);
    else
        WriteFile(path, bytes);
    return RunPlayer("--headless --data '" + data.string() + "' --fixed-fps 30 --random-seed 1 --frames " +
                         std::to_string(kFramesPastTheFirstLevel) + " --input-script " +
                         ZELVO_GAME_SESSION_SCRIPT,
                     PreferencesIn(folder) + " timeout -s KILL 300");
}

/// One damaged "level0": what is done to it, given the bytes and the table, and the line that names it.
struct LevelDamage
{
    const char* name;
    std::string (*apply)(std::string& bytes, const StoredTable& table);
};

// The first 9,000,000 bytes of the file, as a download or a copy that stopped.
std::string LevelCutShort(std::string& bytes, const StoredTable&)
{
    const size_t size = bytes.size();
    if (size <= 9000000)
        return std::string();
    bytes.resize(9000000);
    return "The file 'level0' cannot be read: it is cut short at byte 9000000 of " + std::to_string(size);
}

std::string LevelHeaderOfAnotherVersion(std::string& bytes, const StoredTable&)
{
    bytes[11] = 99;
    return "The file 'level0' cannot be read: its header is invalid: the player reads no files of version 99";
}

// The first object with bytes has its entry point at the table itself, past the object data.
std::string LevelTablePointsPastTheData(std::string& bytes, const StoredTable& table)
{
    const auto entry = std::find_if(table.entries.begin(), table.entries.end(),
                                    [](const SerializedObjectInfo& info) { return info.byteSize != 0; });
    if (entry == table.entries.end())
        return std::string();
    const uint32_t start = static_cast<uint32_t>(table.metadataOffset);
    std::memcpy(bytes.data() + table.firstEntryAt + (entry - table.entries.begin()) * 20 + 4, &start, 4);
    return "The object " + std::to_string(entry->pathID) + " of 'level0' cannot be created: its " +
           std::to_string(entry->byteSize) + " bytes at " + std::to_string(start) +
           " lie outside the object data (bytes 12 to " + std::to_string(table.metadataOffset) + ")";
}

class GameDamagedLevel : public testing::TestWithParam<LevelDamage>
{
};

// The title's start asks for "level0": the file is named with what is wrong with it, once, before the load is
// refused, and the title stays (only "mainData" was loaded) until the frames run out.
TEST_P(GameDamagedLevel, NamesTheFileAndKeepsTheTitle)
{
    TemporaryFolder folder;
    std::string expected;
    const RunResult result = PlayDamaged(folder, "level0", GetParam().apply, expected);
    ASSERT_FALSE(expected.empty()) << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const size_t named = result.output.find(expected);
    const size_t refused = result.output.find("couldn't load scene: level0");
    EXPECT_NE(named, std::string::npos) << result.output;
    EXPECT_LT(named, refused) << result.output;
    EXPECT_EQ(CountOf(result.output, expected), 1) << result.output;
    EXPECT_EQ(CountOf(result.output, "The level file cannot be read; the current level is kept."), 1)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "End Load File completely"), 1) << result.output;
    EXPECT_NE(result.output.find("-> applicationWillTerminate()"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, GameDamagedLevel,
                         testing::Values(LevelDamage{"CutShort", LevelCutShort},
                                         LevelDamage{"HeaderOfAnotherVersion", LevelHeaderOfAnotherVersion},
                                         LevelDamage{"TablePointsPastTheData", LevelTablePointsPastTheData}),
                         [](const testing::TestParamInfo<LevelDamage>& info) { return info.param.name; });

/// A file of the game that refers to the game's scripts ("gamescripts") finds them gone: the file is named
/// once, with the one it refers to, and the objects that take their scripts from it read quietly.
struct MissingExternal
{
    const char* name;
    /// The file damaged, and what is done to it (emptied: the file is removed).
    const char* file;
    std::string (*apply)(std::string& bytes, const StoredTable& table);
    /// How many files are loaded whole ("mainData" and, when the title still starts it, "level0").
    int loaded;
};

// The level's own list of the files it refers to names "gamescriptX": the scripts are there for "mainData".
std::string LevelReferringToAFileNotThere(std::string& bytes, const StoredTable& table)
{
    const std::string external("gamescripts\0", 12);
    const size_t at = bytes.rfind(external);
    if (at == std::string::npos || at < static_cast<size_t>(table.metadataOffset))
        return std::string();
    bytes[at + 10] = 'X';
    return "The file 'level0' refers to the file 'gamescriptX', which cannot be read: it does not exist; "
           "what "
           "its objects take from it stays missing";
}

// "gamescripts" itself is gone: "mainData" names it as it loads, and without its scripts the title never
// starts the level.
std::string ScriptsRemoved(std::string& bytes, const StoredTable&)
{
    bytes.clear();
    return "The file 'mainData' refers to the file 'gamescripts', which cannot be read: it does not exist; "
           "what its objects take from it stays missing";
}

class GameMissingExternal : public testing::TestWithParam<MissingExternal>
{
};

TEST_P(GameMissingExternal, NamesTheFileOnceAndReadsOnQuietly)
{
    const MissingExternal& c = GetParam();
    TemporaryFolder folder;
    std::string expected;
    const RunResult result = PlayDamaged(folder, c.file, c.apply, expected);
    ASSERT_FALSE(expected.empty()) << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, expected), 1) << result.output;
    EXPECT_EQ(CountOf(result.output, "position - info.byteStart != info.byteSize"), 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "End Load File completely"), c.loaded) << result.output;
    EXPECT_NE(result.output.find("-> applicationWillTerminate()"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("runtime error"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, GameMissingExternal,
                         testing::Values(MissingExternal{"LevelReferringToAFileNotThere", "level0",
                                                         LevelReferringToAFileNotThere, 2},
                                         MissingExternal{"ScriptsRemoved", "gamescripts", ScriptsRemoved, 1}),
                         [](const testing::TestParamInfo<MissingExternal>& info) { return info.param.name; });
/// One of the game's assemblies damaged in the copy: what is done to the data folder, and the start of the
/// line that names the file (its path in the copy in place of "{data}").
struct AssemblyDamage
{
    const char* name;
    void (*apply)(const std::filesystem::path& data);
    const char* expected;
    /// The failed step's line that follows.
    const char* failedStep = "   engine intialization failed\n";
};

const char kGameAssembly[] = "Assembly - CSharp.dll";
const char kEngineAssembly[] = "ZelvoEngine.dll";

void Resize(const std::filesystem::path& path, size_t size)
{
    std::string bytes = ReadFile(path.string());
    bytes.resize(std::min(bytes.size(), size));
    WriteFile(path, bytes);
}

// Three bits in the metadata and code of the game's assembly, as a copy that went wrong leaves them.
void GameAssemblyBitsFlipped(const std::filesystem::path& data)
{
    std::string bytes = ReadFile((data / kGameAssembly).string());
    for (const size_t at : {bytes.size() / 3, bytes.size() / 2, bytes.size() * 3 / 4})
        bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
    WriteFile(data / kGameAssembly, bytes);
}

void GameAssemblyEmpty(const std::filesystem::path& data)
{
    Resize(data / kGameAssembly, 0);
}

void GameAssemblyCut(const std::filesystem::path& data)
{
    Resize(data / kGameAssembly, 90000);
}

void EngineAssemblyEmpty(const std::filesystem::path& data)
{
    Resize(data / kEngineAssembly, 0);
}

void EngineAssemblyCut(const std::filesystem::path& data)
{
    Resize(data / kEngineAssembly, 90000);
}

void GameAssemblyRemoved(const std::filesystem::path& data)
{
    std::filesystem::remove(data / kGameAssembly);
}

// The game's assembly of another build (the observed data's, compiled with the test's observer) with its
// digest, and the image compiled from this build's: a build that copied the one and not the other.
void GameImageStale(const std::filesystem::path& data)
{
    const std::string other =
        ReadFile((std::filesystem::path(ZELVO_GAME_OBSERVED_DATA) / kGameAssembly).string());
    WriteFile(data / kGameAssembly, other);
    const std::filesystem::path digests = data / "assembly digests";
    std::istringstream lines(ReadFile(digests.string()));
    std::string text;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.size() > 65 && line.substr(line.find(' ', 65) + 1) == kGameAssembly)
            line = Sha256Hex(other) + " " + std::to_string(other.size()) + " " + kGameAssembly;
        text += line + "\n";
    }
    WriteFile(digests, text);
}

class GameDamagedAssembly : public testing::TestWithParam<AssemblyDamage>
{
};

// The start-up checks the game's assemblies against the digests the build wrote beside them, and each
// ahead-of-time image against its assembly, before the runtime reads any: the file is named once, the start
// stops with the failed step and exit code 1, and no script is made of a damaged assembly.
TEST_P(GameDamagedAssembly, StopsTheStartNamingTheFile)
{
    const AssemblyDamage& damage = GetParam();
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    ASSERT_EQ(CopyFolderFiles(ZELVO_GAME_DATA, data.string()), "");
    damage.apply(data);
    std::string expected = damage.expected;
    expected.replace(expected.find("{data}"), 6, std::filesystem::canonical(data).string());

    const RunResult result = RunPlayer("--headless --data '" + data.string() +
                                           "' --fixed-fps 30 --random-seed 1 --frames 90 --input-script " +
                                           ZELVO_GAME_SESSION_SCRIPT,
                                       PreferencesIn(folder) + " timeout -s KILL 300");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(CountOf(result.output, expected), 1) << result.output;
    const size_t named = result.output.find(expected);
    const size_t quit = result.output.find(", quitting player!\n" + std::string(damage.failedStep), named);
    EXPECT_NE(named, std::string::npos) << result.output;
    EXPECT_NE(quit, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Assertion"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("End Load File completely"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("position - info.byteStart != info.byteSize"), std::string::npos)
        << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameDamagedAssembly,
    testing::Values(
        AssemblyDamage{
            "GameAssemblyBitsFlipped", GameAssemblyBitsFlipped,
            "The assembly file '{data}/Assembly - CSharp.dll' is damaged: its bytes are not those the "
            "build wrote (their SHA-256 digest differs from the one in 'assembly digests')"},
        AssemblyDamage{
            "GameAssemblyEmpty", GameAssemblyEmpty,
            "The assembly file '{data}/Assembly - CSharp.dll' is damaged: it holds 0 bytes, where the "
            "build wrote "},
        AssemblyDamage{
            "GameAssemblyCut", GameAssemblyCut,
            "The assembly file '{data}/Assembly - CSharp.dll' is damaged: it holds 90000 bytes, where "
            "the build wrote "},
        AssemblyDamage{
            "EngineAssemblyEmpty", EngineAssemblyEmpty,
            "The assembly file '{data}/ZelvoEngine.dll' is damaged: it holds 0 bytes, where the build "
            "wrote "},
        AssemblyDamage{
            "EngineAssemblyCut", EngineAssemblyCut,
            "The assembly file '{data}/ZelvoEngine.dll' is damaged: it holds 90000 bytes, where the "
            "build wrote "},
        // Not tried by the script manager, so only its scripts tell: the first one woken still says it
        // cannot be loaded before the start stops.
        AssemblyDamage{"GameAssemblyRemoved", GameAssemblyRemoved,
                       "The script assembly '{data}/Assembly - CSharp.dll', which holds the script '",
                       "   gfx intialization failed\n"},
        AssemblyDamage{
            "GameImageStale", GameImageStale,
            "The ahead-of-time image '{data}/Assembly - CSharp.dll.so' does not match its assembly: "
            "it was compiled from another build of 'Assembly - CSharp.dll'"}),
    [](const testing::TestParamInfo<AssemblyDamage>& info) { return info.param.name; });
// The built-in resources' "VertexLit" shader (object 6 of the document "Data/Demo/zelvo default
// resources.json") with the opening quote of its name damaged (0x22 to 0x02): its text names no shader, so
// the one line that tells the syntax error names the file and the object, and 600 frames of the session tell
// it no more.
TEST(GameDamagedShader, AShaderWhoseNameIsDamagedIsNamedOnceByItsFileAndObject)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    ASSERT_EQ(CopyFolderFiles(ZELVO_GAME_DATA, data.string()), "");
    const std::filesystem::path resources = data / "zelvo default resources";
    std::string bytes = ReadFile(resources.string());
    const size_t at = bytes.find("Shader \"VertexLit\"");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find("Shader \"VertexLit\"", at + 1), std::string::npos);
    bytes[at + 7] = '\x02';
    WriteFile(resources, bytes);

    const RunResult result = RunPlayer("--headless --data '" + data.string() +
                                           "' --fixed-fps 30 --random-seed 1 --frames 600 --input-script " +
                                           ZELVO_GAME_SESSION_SCRIPT,
                                       PreferencesIn(folder) + " timeout -s KILL 300");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "Syntax error in "), 1) << result.output;
    EXPECT_EQ(CountOf(result.output,
                      "Tintvault error: Syntax error in : \x02 at line 1 (the shader 'VertexLit', "
                      "object 6 of 'Library/zelvo default resources')"),
              1)
        << result.output;
    EXPECT_NE(result.output.find("-> applicationWillTerminate()"), std::string::npos) << result.output;
}
} // namespace
