// The player runs scripts that load the data's resources by name, path and type, and that read the data's
// version through the names of its shaders and pack version strings.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct Case
{
    const char* name;
    const char* expected;
};

// "<prefix><case>: <value>" lines, by case.
std::map<std::string, std::string> CasesIn(const std::string& output, const std::string& prefix)
{
    std::map<std::string, std::string> cases;
    for (const std::string& line : LinesStartingWith(output, {prefix}))
    {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            cases[line.substr(prefix.size(), colon - prefix.size())] = line.substr(colon + 2);
    }
    return cases;
}

void ExpectCases(const std::map<std::string, std::string>& cases, const Case* begin, const Case* end,
                 const std::string& output)
{
    for (const Case* c = begin; c != end; ++c)
    {
        const auto found = cases.find(c->name);
        if (found == cases.end())
            ADD_FAILURE() << "no line for " << c->name;
        else
            EXPECT_EQ(found->second, c->expected) << "case " << c->name;
    }
    EXPECT_EQ(cases.size(), static_cast<size_t>(end - begin)) << output;
}

// The data's resource names, lower-case in name order: "textures/tile" (a text asset, then a game object with
// a TileMarker script), "textures/tile/sub" (a text asset) and "texturesx" (a text asset).
TEST(PlayerResources, LoadAndLoadAllSelectByNamePathAndType)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_RESOURCESBYNAME_DATA, 2, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Case expected[] = {
        // A name is looked up lower-cased; the first entry of the name that is of the type wins.
        {"load capitals", "Tile Text TextAsset"},
        {"load text", "sub"},
        // Of a game object under the name, its component of the type stands for it.
        {"load script", "Tile Thing TileMarker"},
        {"load game object", "Tile Thing GameObject"},
        {"load component", "Tile Thing Transform"},
        {"load other type", "null"},
        // Load takes whole names only: neither a folder of names nor the start of one.
        {"load no such name", "null null"},
        // LoadAll takes the name itself and the names below it after a "/", never one that merely begins with
        // it (texturesx, textures/ti), and every name for an empty path; in name order.
        {"load all path", "2, Tile Text TextAsset, Sub Text TextAsset"},
        {"load all entry", "2, Tile Text TextAsset, Sub Text TextAsset"},
        {"load all prefix", "0"},
        {"load all everything", "3, Tile Text TextAsset, Sub Text TextAsset, X Text TextAsset"},
        {"load all script", "1, Tile Thing TileMarker"},
        {"load all game object", "1, Tile Thing GameObject"},
        // Every object is an Object: the game object is taken, and its first component (the Transform) with
        // it.
        {"load all object",
         "4, Tile Text TextAsset, Tile Thing GameObject, Tile Thing Transform, Sub Text TextAsset"},
        // A built-in name not in the table gives null; a name in the table whose object the resource file
        // does not hold ("Soft.psd") also says so.
        {"builtin unlisted", "null"},
        {"builtin listed not stored", "null"},
        // No type: the null-reference exception with an empty message.
        {"null type", "NullReferenceException '' NullReferenceException ''"},
    };
    ExpectCases(CasesIn(result.output, "res "), std::begin(expected), std::end(expected), result.output);
    const size_t begin = result.output.find("builtin lookups begin");
    const size_t end = result.output.find("builtin lookups end");
    ASSERT_LT(begin, end) << result.output;
    const std::string lookups = result.output.substr(begin, end - begin);
    EXPECT_EQ(CountOf(lookups, "The resource No Such.ttf could not be loaded from the resource file!"), 0u)
        << lookups;
    EXPECT_EQ(CountOf(lookups, "The resource Soft.psd could not be loaded from the resource file!"), 1u)
        << lookups;
}

// The data says it was built by "2.1a0x": the three characters after the release type are the build's digits
// whatever they are ('x' counts 72), so the build is 72 and the version 0x02104072, not older than "2.1a1"
// (0x02104001): a shader is named by its source, not by its stored name.
TEST(PlayerResources, DataVersionReadsThreeBuildCharacters)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_DATAVERSION_DATA, 2, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Case expected[] = {
        {"shader name", "Parsed/Name"},
        // Major 1, minor 0, patch 0, "b" (6), build "1x": 10 + 72 = 82.
        {"packed 1.0b1x", "01006082"},
        {"packed 2.1a0x", "02104072"},
        // Build "3 (": 300 - 160 - 8 = 132 (' ' is 16 before '0', '(' 8 before it).
        {"packed 2.1f3 (beta)", "02108132"},
        {"packed 1.2b12", "01206012"},
    };
    ExpectCases(CasesIn(result.output, "version "), std::begin(expected), std::end(expected), result.output);
}
} // namespace
