// Levels whose object tables the test damages (a repeated local ID, a class the player cannot make, objects
// whose bytes overlap) and a script field with a bad byte, played by the player: what each load makes and
// says, and that the player plays on into the next level.
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
// A level file's table: 20-byte entries (local ID, start, size, type, class as a 16-bit number at 16) that
// end the metadata but for a count of no external references (4 bytes) and an empty trailing text (1).
const size_t kEntriesEndFromFileEnd = 5;

char* TableEntry(std::string& bytes, int32_t localID)
{
    for (size_t entry = bytes.size() - kEntriesEndFromFileEnd - 20; entry >= 20; entry -= 20)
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

void SetEntryWord(char* entry, int offset, uint32_t value)
{
    std::memcpy(entry + offset, &value, 4);
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

/// A copy of the fixture whose level file the damage rewrote; empty when the damage failed.
std::filesystem::path DamagedCopy(const TemporaryFolder& folder, const char* file,
                                  const std::function<std::string(std::string&)>& damage)
{
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_LEVELTABLEFAULTS_DATA, data, std::filesystem::copy_options::recursive);
    std::string bytes = ReadFile((data / file).string());
    const std::string failure = damage(bytes);
    EXPECT_EQ(failure, "");
    if (!failure.empty())
        return {};
    std::ofstream(data / file, std::ios::binary | std::ios::trunc) << bytes;
    return data;
}

/// The line with every instance ID ("the object 12", "(12)", "(-22)") written as N.
std::string WithoutInstanceIDs(const std::string& line)
{
    std::string out;
    for (size_t i = 0; i < line.size();)
    {
        const bool afterObject = out.size() >= 7 && out.compare(out.size() - 7, 7, "object ") == 0;
        const bool afterParenthesis = !out.empty() && out.back() == '(';
        size_t end = i + (line[i] == '-' ? 1 : 0);
        while (end < line.size() && line[end] >= '0' && line[end] <= '9')
            ++end;
        const bool number = end > i + (line[i] == '-' ? 1 : 0);
        if ((afterObject || afterParenthesis) && number &&
            (afterObject || (end < line.size() && line[end] == ')')))
        {
            out += 'N';
            i = end;
        }
        else
            out += line[i++];
    }
    return out;
}

RunResult PlayLevel(const std::filesystem::path& data, const TemporaryFolder& folder, const char* level)
{
    return RunPlayer("--headless --data '" + data.string() + "' --frames 6 --fixed-fps 30",
                     PreferencesIn(folder) + " TABLE_FAULT_LEVEL=" + level);
}

const char* const kReported[] = {"faults: start", "faults: loaded",    "faults: damaged", "faults: plain",
                                 "The object ",   "A reference to a ", "The transform "};

// Each report: the scene's ambient, how many of the "Overlaps" level's 41 things it holds, and the "Family"
// level's transforms. The sound level "Plain" (ambient 0.9 0.8 0.7) follows every damaged one.
std::vector<std::string> PlainAfterwards()
{
    return {"faults: loaded 4: 4 'Plain', ambient 0.9 0.8 0.7, things 0, Child absent, Adopted absent, "
            "Father absent",
            "faults: plain: 4 'Plain', ambient 0.9 0.8 0.7, things 0, Child absent, Adopted absent, Father "
            "absent"};
}

// The "Family" level (file "level0"): Father (game object 100, transform 101), a game object "Spare" (102)
// whose entry the test gives local ID 101, and Child (103, 104), Father's child. The load lists the
// transform 101 twice and repairs it once: Father keeps its child. "Adopted" (106, 107), the child of
// "Holder" (108, 109), is made to name the game object "Stranger" (105) as its father, an object of another
// class: the reference reads as missing, says so, and Adopted is a root that Holder no longer lists.
// Destroying the level for the next one destroys Father with its child.
TEST(PlayerLevelTableFaults, ARepeatedTransformKeepsItsChildAndAFatherOfAnotherClassReadsAsMissing)
{
    TemporaryFolder folder;
    uint32_t spareSize = 0, spareStart = 0, fatherSize = 0, fatherStart = 0;
    const std::filesystem::path data =
        DamagedCopy(folder, "level0",
                    [&](std::string& bytes)
                    {
                        char* father = TableEntry(bytes, 101);
                        char* spare = TableEntry(bytes, 102);
                        if (father == nullptr || spare == nullptr)
                            return std::string("no entries 101 and 102");
                        fatherSize = EntryWord(father, 8);
                        fatherStart = EntryWord(father, 4);
                        spareSize = EntryWord(spare, 8);
                        spareStart = EntryWord(spare, 4);
                        SetEntryWord(spare, 0, 101);
                        // Adopted's father is its transform's last field,
                        // (file ID, path ID): Holder's transform, 109, becomes
                        // the game object Stranger, 105.
                        char* adopted = TableEntry(bytes, 107);
                        if (adopted == nullptr)
                            return std::string("no entry 107");
                        char* fatherPathID = bytes.data() + EntryWord(adopted, 4) + EntryWord(adopted, 8) - 4;
                        if (EntryWord(fatherPathID, 0) != 109)
                            return std::string("Adopted's father is not 109");
                        SetEntryWord(fatherPathID, 0, 105);
                        return std::string();
                    });
    ASSERT_FALSE(data.empty());

    const RunResult result = PlayLevel(data, folder, "Family");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> lines =
        LinesStartingWith(result.output, {std::begin(kReported), std::end(kReported)});
    // Instance IDs are the player's to give: the links' lines are compared with each "object 12" or "(12)"
    // as N.
    for (std::string& line : lines)
    {
        if (line.rfind("The object ", 0) != 0)
            line = WithoutInstanceIDs(line);
    }
    std::vector<std::string> expected = {
        "faults: start: 0 'Start', ambient 0.3 0.3 0.3, things 0, Child absent, Adopted absent, Father "
        "absent",
        Format(
            "The object 101 of 'level0' has another entry (class 1, %u bytes at %u), which is passed by: its "
            "first entry (class 4, %u bytes at %u) is kept",
            spareSize, spareStart, fatherSize, fatherStart),
        "A reference to a Transform held by the object N ('Adopted') of class Transform in 'level0' names "
        "the "
        "object N ('Stranger') of class GameObject: it reads as missing",
        "The transform 'Holder' (N) lists 'Adopted' (N) as a child, whose father is none: the entry is "
        "dropped",
        "faults: loaded 1: 1 'Family', ambient 0.1 0.2 0.3, things 0, Child's father Father, Adopted's "
        "father "
        "none, Father's children 1",
        "faults: damaged: 1 'Family', ambient 0.1 0.2 0.3, things 0, Child's father Father, Adopted's father "
        "none, "
        "Father's children 1",
    };
    for (const std::string& line : PlainAfterwards())
        expected.push_back(line);
    EXPECT_EQ(Joined(lines), Joined(expected)) << result.output;
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output;
}

// The probe's field "label" is stored as "Gr", a byte the test makes 0xFF, and "en"; its string array field
// "labels" as "R" 0xFF "d", "Blue" and "Bl" 0xFF "ck": the script reads what is valid and U+FFFD for each bad
// byte, and each field, the script and the object are named once, as the start level loads, the array with
// its two damaged parts. The level change that follows plays on.
TEST(PlayerLevelTableFaults, AScriptStringFieldWithABadByteKeepsWhatIsValid)
{
    TemporaryFolder folder;
    const std::filesystem::path data = DamagedCopy(folder, "mainData",
                                                   [](std::string& bytes)
                                                   {
                                                       for (const char* marked : {"Gr\x7F"
                                                                                  "en",
                                                                                  "R\x7F"
                                                                                  "d",
                                                                                  "Bl\x7F"
                                                                                  "ck"})
                                                       {
                                                           const std::string text = marked;
                                                           const size_t at = bytes.find(text);
                                                           if (at == std::string::npos)
                                                               return "no " + text;
                                                           bytes[at + text.find('\x7F')] = '\xFF';
                                                       }
                                                       return std::string();
                                                   });
    ASSERT_FALSE(data.empty());

    const RunResult result = PlayLevel(data, folder, "Plain");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "The string field 'label' of the script 'TableFaultProbe' on the object 'Probe' is not valid UTF-8: "
        "1 "
        "damaged part reads as U+FFFD and the rest is kept",
        "The string field 'labels' of the script 'TableFaultProbe' on the object 'Probe' is not valid UTF-8: "
        "2 damaged parts read as U+FFFD and the rest is kept",
        "faults: label 5: 0047 0072 FFFD 0065 006E",
        "faults: labels 3: 0052 FFFD 0064 / 0042 006C 0075 0065 / 0042 006C FFFD 0063 006B",
    };
    EXPECT_EQ(Joined(LinesStartingWith(result.output, {"faults: label", "The string ", "Invalid UTF-8"})),
              Joined(expected))
        << result.output;
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output;
}

// The "Between" level (file "level1") holds a late behaviour manager (local ID 1), the game objects
// "Stranger" (2) and "Filler" (3), render settings of ambient 0.9 0.8 0.7 (4) and "ExtraThing" (5, 6).
// "Stranger" is given a class no one registered and "Filler" its local ID, so that the full load's walk over
// the file's managers meets, between two managers, a local ID whose stored class has no record: it goes on to
// the render settings, which the scene then uses. Nothing is made of local ID 2, and the check says so.
TEST(PlayerLevelTableFaults, AFullLoadWalksPastAnUnregisteredObjectBetweenManagers)
{
    TemporaryFolder folder;
    uint32_t strangerSize = 0, strangerStart = 0, fillerSize = 0, fillerStart = 0;
    const std::filesystem::path data = DamagedCopy(folder, "level1",
                                                   [&](std::string& bytes)
                                                   {
                                                       char* stranger = TableEntry(bytes, 2);
                                                       char* filler = TableEntry(bytes, 3);
                                                       if (stranger == nullptr || filler == nullptr)
                                                           return std::string("no entries 2 and 3");
                                                       const int16_t noClass = 999;
                                                       std::memcpy(stranger + 16, &noClass, 2);
                                                       SetEntryWord(filler, 0, 2);
                                                       strangerSize = EntryWord(stranger, 8);
                                                       strangerStart = EntryWord(stranger, 4);
                                                       fillerSize = EntryWord(filler, 8);
                                                       fillerStart = EntryWord(filler, 4);
                                                       return std::string();
                                                   });
    ASSERT_FALSE(data.empty());

    const RunResult result = PlayLevel(data, folder, "Between");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> expected = {
        "faults: start: 0 'Start', ambient 0.3 0.3 0.3, things 0, Child absent, Adopted absent, Father "
        "absent",
        "The object 2 of 'level1' cannot be created: its class 999 is none the player can make",
        Format(
            "The object 2 of 'level1' has another entry (class 1, %u bytes at %u), which is passed by: its "
            "first entry (class 999, %u bytes at %u) stands for it, and nothing is made of either",
            fillerSize, fillerStart, strangerSize, strangerStart),
        "faults: loaded 2: 2 'Between', ambient 0.9 0.8 0.7, things 0, Child absent, Adopted absent, Father "
        "absent",
        "faults: damaged: 2 'Between', ambient 0.9 0.8 0.7, things 0, Child absent, Adopted absent, Father "
        "absent",
    };
    for (const std::string& line : PlainAfterwards())
        expected.push_back(line);
    EXPECT_EQ(Joined(LinesStartingWith(result.output,
                                       {"faults: start", "faults: loaded", "faults: damaged", "faults: plain",
                                        "The object ", "more objects", "more entries"})),
              Joined(expected))
        << result.output;
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output;
}

// The "Overlaps" level (file "level2") holds 41 game objects "Thing0" to "Thing40" at local IDs 100 to 140;
// the test makes the bytes of each but the last reach 4 bytes into the next one's. All 41 are read and
// made: the check names 16 overlaps and sums up the other 24 as overlaps, not as objects that cannot be
// created.
TEST(PlayerLevelTableFaults, FortyOverlappingObjectsAreSummedUpAsOverlaps)
{
    TemporaryFolder folder;
    const std::filesystem::path data =
        DamagedCopy(folder, "level2",
                    [&](std::string& bytes)
                    {
                        for (int32_t localID = 100; localID < 140; ++localID)
                        {
                            char* entry = TableEntry(bytes, localID);
                            char* next = TableEntry(bytes, localID + 1);
                            if (entry == nullptr || next == nullptr)
                                return "no entry " + std::to_string(localID);
                            SetEntryWord(entry, 8, EntryWord(next, 4) - EntryWord(entry, 4) + 4);
                        }
                        return std::string();
                    });
    ASSERT_FALSE(data.empty());

    const RunResult result = PlayLevel(data, folder, "Overlaps");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> expected = {
        "faults: start: 0 'Start', ambient 0.3 0.3 0.3, things 0, Child absent, Adopted absent, Father "
        "absent",
        "24 more objects of 'level2' have bytes that overlap the next one's; all are read as they stand",
        "faults: loaded 3: 3 'Overlaps', ambient 0.5 0.5 0.5, things 41, Child absent, Adopted absent, "
        "Father "
        "absent",
        "faults: damaged: 3 'Overlaps', ambient 0.5 0.5 0.5, things 41, Child absent, Adopted absent, Father "
        "absent",
    };
    for (const std::string& line : PlainAfterwards())
        expected.push_back(line);
    EXPECT_EQ(Joined(LinesStartingWith(result.output,
                                       {"faults: start", "faults: loaded", "faults: damaged", "faults: plain",
                                        "24 more", "more objects", "more entries"})),
              Joined(expected))
        << result.output;
    EXPECT_EQ(CountOf(result.output, "has bytes that overlap"), 16u) << result.output;
    EXPECT_EQ(CountOf(result.output, "Exception"), 0u) << result.output;
}
} // namespace
