/*
 * Checks how BuildSettings turns its list of level paths into file names, display names and
 * lookups by name, and that it survives being stored and read back. Each test produces its own
 * object, fills m_Levels, then calls AwakeAfterLoad before asking for anything derived from the
 * list, and deletes the object at the end. The parameterized suite covers mapping by index, and
 * the two plain tests cover lookup by name and the exact byte layout.
 */
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Version.h"
#include "Tests/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One list of levels with the answers expected for it. The files and names run in parallel by
// level index, and the length of files is also the expected level count.
struct LevelCase
{
    const char* name;
    std::vector<std::string> levels;
    std::vector<std::string> files;
    std::vector<std::string> names;
};

class BuildSettingsLevels : public testing::TestWithParam<LevelCase>
{
};

TEST_P(BuildSettingsLevels, LevelZeroIsThePlayerDataFile)
{
    BuildSettings* settings = ProduceSettings<BuildSettings>();
    settings->m_Levels = GetParam().levels;
    settings->AwakeAfterLoad(1);
    // ASSERT rather than EXPECT, because the loop below indexes the expected vectors up to the
    // level count and would run past their end if the two differed.
    ASSERT_EQ(settings->GetLevelCount(), static_cast<int>(GetParam().files.size()));
    for (int i = 0; i < settings->GetLevelCount(); i++)
    {
        EXPECT_EQ(settings->GetLevelPath(i), GetParam().files[i]);
        EXPECT_EQ(settings->GetLevelName(i), GetParam().names[i]);
    }
    // Both neighbours of the valid range, -1 and the count itself, must give empty strings rather
    // than read outside the list.
    for (int outside : {-1, settings->GetLevelCount()})
    {
        EXPECT_EQ(settings->GetLevelPath(outside), "");
        EXPECT_EQ(settings->GetLevelName(outside), "");
    }
    DeleteObject(settings);
}

// An empty list still counts as one level, "mainData", with no name. With three levels, index 2
// gives "level1", since the numbering starts at the second entry. A name loses its folder and its
// last extension: "c/Last.x.y" becomes "Last.x", while the dot in the folder "b.d" leaves "Noext"
// whole.
INSTANTIATE_TEST_SUITE_P(
    Builds, BuildSettingsLevels,
    testing::Values(LevelCase{"NoLevels", {}, {"mainData"}, {""}},
                    LevelCase{
                        "Two", {"maps/Menu.dat", "maps/Game.dat"}, {"mainData", "level0"}, {"Menu", "Game"}},
                    LevelCase{"Three",
                              {"a/Intro.scene", "b.d/Noext", "c/Last.x.y"},
                              {"mainData", "level0", "level1"},
                              {"Intro", "Noext", "Last.x"}}),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST(BuildSettings, LevelsAreFoundByFileNameIgnoringCase)
{
    BuildSettings* settings = ProduceSettings<BuildSettings>();
    settings->m_Levels = {"maps/Menu.dat", "maps/Game.dat", "other/menu.dat"};
    settings->AwakeAfterLoad(1);
    EXPECT_EQ(settings->GetLevelIndexByName("menu"), 0) << "the first of two equal names";
    EXPECT_EQ(settings->GetLevelIndexByName("GAME"), 1);
    EXPECT_EQ(settings->GetLevelIndexByName("Game.dat"), -1) << "names carry no extension";
    EXPECT_EQ(settings->GetLevelIndexByName("maps/Game"), -1);
    EXPECT_EQ(settings->GetLevelIndexByName(""), -1);
    DeleteObject(settings);
}

TEST(BuildSettings, StoredFormRoundTripsAndDerivesTheVersion)
{
    BuildSettings* source = ProduceSettings<BuildSettings>();
    EXPECT_TRUE(source->IsDebugBuild());
    EXPECT_EQ(source->GetVersion(), "1.6.0");
    EXPECT_EQ(source->GetVersionNumber(), static_cast<int>(ParseVersionString("1.6.0")));

    TypeTree tree;
    GenerateTypeTree(*source, tree);
    EXPECT_EQ(tree.m_Type, "BuildSettings");
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(FieldList(tree), (std::vector<std::string>{"levels:vector", "reserved1:bool", "reserved2:bool",
                                                         "reserved3:bool", "reserved4:bool", "reserved5:bool",
                                                         "isDebugBuild:bool", "m_Version:string"}));

    source->m_Levels = {"Start.scene", "End.scene"};
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);
    // levels (count 2, two strings of 11 and 9 bytes padded to 12), six bools padded to 8, version (4 + 5
    // padded to 8).
    EXPECT_EQ(bytes.size(), 4u + (4 + 12) + (4 + 12) + 8 + 4 + 8);

    BuildSettings* target = ProduceSettings<BuildSettings>();
    // The object takes 56 bytes. The version's five characters sit at offsets 48 to 52 and three
    // padding bytes follow, so size minus 4 is offset 52, the final '0'. Any field stored after
    // the version would move this offset.
    bytes[bytes.size() - 4] = '2'; // "1.6.0" becomes "1.6.2"
    ReadObjectFromMemory(*target, bytes);
    // The version number has to follow the string that was read, so the patched "1.6.2" must
    // replace what the default "1.6.0" gave.
    target->AwakeAfterLoad(1);
    EXPECT_EQ(target->m_Levels, source->m_Levels);
    EXPECT_EQ(target->GetVersion(), "1.6.2");
    EXPECT_EQ(target->GetVersionNumber(), static_cast<int>(ParseVersionString("1.6.2")));
    EXPECT_EQ(target->GetLevelPath(1), "level0");

    BuildSettings* safe = ProduceSettings<BuildSettings>();
    SafeCopyObject(*source, *safe);
    EXPECT_EQ(safe->m_Levels, source->m_Levels);
    DeleteObject(source);
    DeleteObject(target);
    DeleteObject(safe);
}
} // namespace
