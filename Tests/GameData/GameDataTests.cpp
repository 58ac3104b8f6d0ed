// The game's built data (Tools/GameContent): it runs in the real player, it holds every object and tag the
// game's scripts look up, and a damaged level fails with a logged error instead of a crash.

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformShell/Linux/PlayerFrameWriter.h"
#include "Tests/Support/PNGReader.h"

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string BuildFolder()
{
    // This program is <build>/Tests/GameDataTests; the player is <build>/Player/Dravenholt.
    return fs::canonical("/proc/self/exe").parent_path().parent_path().string();
}

class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        char pattern[] = "/tmp/zelvo-game-data-XXXXXX";
        m_Path = mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~TemporaryFolder()
    {
        if (!m_Path.empty())
            fs::remove_all(m_Path);
    }
    fs::path Path() const { return m_Path; }

private:
    std::string m_Path;
};

struct PlayerRun
{
    bool exitedNormally = false;
    int exitCode = -1;
    std::string log;
};

// Plays the data folder headless at a fixed rate with the title's start tap, its preferences in a fresh
// folder (so an earlier run's pilots do not change this one), and returns the player's log.
PlayerRun PlayGame(const fs::path& data, const fs::path& scratch, int frames,
                   const std::string& environment = "", const std::string& options = "")
{
    const fs::path log = scratch / "player.log";
    const std::string command =
        environment + " XDG_DATA_HOME='" + (scratch / "home").string() + "' ASAN_OPTIONS=detect_leaks=0 '" +
        BuildFolder() + "/Player/Dravenholt' --headless --data '" + data.string() + "' --frames " +
        std::to_string(frames) + " --fixed-fps 30 --input-script '" ZELVO_GAME_START_SCRIPT "' --log-file '" +
        log.string() + "' --write-audio '" + (scratch / "audio.wav").string() + "' " + options +
        " >/dev/null 2>&1";
    PlayerRun run;
    const int status = std::system(command.c_str());
    run.exitedNormally = status != -1 && WIFEXITED(status);
    run.exitCode = run.exitedNormally ? WEXITSTATUS(status) : -1;
    run.log = ReadFile(log);
    return run;
}

// Lines of the log that report a fault: script exceptions and the engine's logged errors. The engine's note
// that the managed API lacks some optional classes is written on every start and is no fault of the data.
std::vector<std::string> FaultLines(const std::string& log)
{
    std::vector<std::string> faults;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("Mono Class ", 0) == 0)
            continue;
        if (line.find("Exception") != std::string::npos || line.find("(Filename:") != std::string::npos)
            faults.push_back(line);
    }
    return faults;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    return joined;
}

TEST(GameData, TitleHandsOverToTheGameLevelWithoutFaults)
{
    TemporaryFolder scratch;
    // 300 frames at 30 fps: the intro fades (about 1.2 s), the tap at frame 70 darkens the title for 0.6 s
    // and loads the game level, whose menu then runs for about six seconds.
    const PlayerRun run = PlayGame(ZELVO_GAME_DATA_DIR, scratch.Path(), 300);
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(0, run.exitCode) << run.log;
    EXPECT_EQ(Join({}), Join(FaultLines(run.log)));
    // Two files loaded: mainData with the title, then level0.
    size_t loads = 0;
    for (size_t at = run.log.find("End Load File completely"); at != std::string::npos;
         at = run.log.find("End Load File completely", at + 1))
        ++loads;
    EXPECT_EQ(2u, loads) << run.log;
    // The pilot store was written by the game level's profile (its first start saves the defaults).
    EXPECT_NE(std::string::npos,
              ReadFile(scratch.Path() / "home" / "Dravenholt" / "preferences").find("PilotName"));
}

// The managed code the game runs comes ready from the data folder: every assembly there, the engine's and the
// game's, has its ahead-of-time image beside it, and the player's runtime takes each one (the runtime says
// so in its own log lines, which name the image and why one is refused).
TEST(GameData, ItsAssembliesRunFromTheirAheadOfTimeImages)
{
    const std::vector<std::string> assemblies = {"ZelvoEngine.dll", "Boo.Lang.dll", "ZelvoScript.Lang.dll",
                                                 "Assembly - CSharp - first pass.dll",
                                                 "Assembly - CSharp.dll"};
    for (const std::string& assembly : assemblies)
        EXPECT_TRUE(fs::exists(fs::path(ZELVO_GAME_DATA_DIR) / (assembly + ".so"))) << assembly;
    TemporaryFolder scratch;
    // Past the game level's load, whose scripts are the game's main assembly.
    const PlayerRun run =
        PlayGame(ZELVO_GAME_DATA_DIR, scratch.Path(), 120, "MONO_LOG_LEVEL=info MONO_LOG_MASK=aot");
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(0, run.exitCode) << run.log;
    const std::string folder = fs::canonical(ZELVO_GAME_DATA_DIR).string();
    for (const std::string& assembly : assemblies)
        EXPECT_NE(std::string::npos, run.log.find("AOT: image '" + folder + "/" + assembly + ".so' found."))
            << assembly << "\n"
            << run.log.substr(0, 4000);
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.find("AOT:") == std::string::npos || line.find(folder) == std::string::npos ||
                    line.find("found.") != std::string::npos)
            << line;
}

// The game's literal constants (Literals*.cs): name -> text.
std::map<std::string, std::string> GameLiterals()
{
    std::map<std::string, std::string> literals;
    const std::regex constant(R"re(const\s+string\s+(\w+)\s*=\s*"([^"]*)")re");
    for (const auto& entry : fs::recursive_directory_iterator(ZELVO_GAME_SOURCE_DIR))
    {
        if (entry.path().extension() != ".cs")
            continue;
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
            literals[(*it)[1]] = (*it)[2];
    }
    return literals;
}

// Every literal the game's scripts pass to the given call, less those the scripts give objects themselves
// (`x.name = ObjectName...`: the copies they make).
std::set<std::string> LookedUp(const std::string& call, const std::string& prefix)
{
    std::set<std::string> found;
    std::set<std::string> given;
    const std::regex lookup(call + R"re(\s*\(\s*()re" + prefix + R"re(\w+)\s*\))re");
    const std::regex naming(R"re(\.name\s*=\s*()re" + prefix + R"re(\w+)\s*;)re");
    for (const auto& entry : fs::recursive_directory_iterator(ZELVO_GAME_SOURCE_DIR))
    {
        if (entry.path().extension() != ".cs")
            continue;
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it)
            found.insert((*it)[1]);
        for (std::sregex_iterator it(text.begin(), text.end(), naming), end; it != end; ++it)
            given.insert((*it)[1]);
    }
    for (const std::string& name : given)
        found.erase(name);
    return found;
}

// A text as the serialized files store it: its length as four little-endian bytes, then its characters.
bool HoldsText(const std::string& file, const std::string& text)
{
    std::string stored(4, '\0');
    const uint32_t length = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
        stored[i] = static_cast<char>((length >> (8 * i)) & 0xff);
    return file.find(stored + text) != std::string::npos;
}

TEST(GameData, EveryObjectAndTagTheScriptsLookUpIsInTheLevels)
{
    const std::map<std::string, std::string> literals = GameLiterals();
    const std::string mainData = ReadFile(fs::path(ZELVO_GAME_DATA_DIR) / "mainData");
    const std::string level = ReadFile(fs::path(ZELVO_GAME_DATA_DIR) / "level0");
    ASSERT_FALSE(mainData.empty());
    ASSERT_FALSE(level.empty());

    const std::set<std::string> names = LookedUp("GameObject\\.Find", "ObjectName");
    const std::set<std::string> tags = LookedUp("FindGameObjectsWithTag", "Tag");
    // The look-ups the game is known to make: the scan itself must keep finding them.
    EXPECT_TRUE(names.count("ObjectNameGameController") && names.count("ObjectNameSpawnRoot") &&
                names.count("ObjectNameHud") && names.count("ObjectNameMenuObject"));
    EXPECT_TRUE(tags.count("TagCraft") && tags.count("TagImpactBurst") && tags.count("TagDestroyed"));

    std::vector<std::string> missing;
    for (const std::string& name : names)
    {
        ASSERT_TRUE(literals.count(name)) << name;
        // The title's objects are in mainData, everything else in the game level.
        if (!HoldsText(level, literals.at(name)) && !HoldsText(mainData, literals.at(name)))
            missing.push_back("object " + name + " \"" + literals.at(name) + "\"");
    }
    for (const std::string& tag : tags)
    {
        ASSERT_TRUE(literals.count(tag)) << tag;
        // Tags are the tag manager's, in mainData.
        if (!HoldsText(mainData, literals.at(tag)))
            missing.push_back("tag " + tag + " \"" + literals.at(tag) + "\"");
    }
    EXPECT_EQ("", Join(missing));
}

// The reference a level document gives a script field ("field": {"ref": "Object/Component"}); empty when
// none.
std::string FieldReference(const std::string& document, const std::string& field)
{
    std::smatch match;
    const std::regex pattern("\"" + field + "\": \\{\"ref\": \"([^\"]*)\"\\}");
    return std::regex_search(document, match, pattern) ? match[1].str() : "";
}

// The off-screen arrows hang below the HUD's root: the HUD's fade (its tree's alpha) reaches them, so they
// leave with the HUD when the menu opens over a mission and come back with it.
TEST(GameData, TheOpponentArrowsHangBelowTheHudRootThatFades)
{
    const std::string level = ReadFile(ZELVO_GAME_LEVEL_DOCUMENT);
    ASSERT_FALSE(level.empty());
    const std::string hudRoot = FieldReference(level, "hudRoot");
    ASSERT_FALSE(hudRoot.empty());
    EXPECT_EQ(FieldReference(level, "markerParent"), hudRoot);
}

// The vertices of the mesh named `name` in a level document (its "vertices" list of [x, y, z]).
std::vector<std::array<double, 3>> MeshVertices(const std::string& document, const std::string& name)
{
    std::vector<std::array<double, 3>> vertices;
    const size_t mesh = document.find("\"m_Name\": \"" + name + "\", \"vertices\": [");
    if (mesh == std::string::npos)
        return vertices;
    const size_t begin = document.find('[', mesh + name.size() + 12);
    const size_t end = document.find("]]", begin);
    const std::string list = document.substr(begin, end - begin);
    const std::regex triple("\\[(-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), triple); it != std::sregex_iterator(); ++it)
        vertices.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return vertices;
}

// The turret's pivot turns by AngleAxis(270, right) x AngleAxis(a, forward), a being the aim's angle from the
// tail: the barrel modelled on the pivot must then point at the tail for a = 0, lie in the flight plane, and
// swing to the craft's left for a > 0 and to its right for a < 0.
TEST(GameData, TheTurretsBarrelPointsWhereThePivotsRotationAimsIt)
{
    const std::string level = ReadFile(ZELVO_GAME_LEVEL_DOCUMENT);
    const std::vector<std::array<double, 3>> vertices = MeshVertices(level, "Turret Mesh");
    ASSERT_FALSE(vertices.empty());
    // The barrel's muzzle: the vertex farthest from the pivot.
    std::array<double, 3> muzzle{};
    for (const auto& v : vertices)
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] >
            muzzle[0] * muzzle[0] + muzzle[1] * muzzle[1] + muzzle[2] * muzzle[2])
            muzzle = v;
    const auto aimed = [&](double degrees)
    {
        const double a = degrees * M_PI / 180, b = 270 * M_PI / 180;
        const double x = muzzle[0] * std::cos(a) - muzzle[1] * std::sin(a);
        const double y = muzzle[0] * std::sin(a) + muzzle[1] * std::cos(a);
        const double z = muzzle[2];
        const std::array<double, 3> turned{x, y * std::cos(b) - z * std::sin(b),
                                           y * std::sin(b) + z * std::cos(b)};
        const double length =
            std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
        return std::array<double, 3>{turned[0] / length, turned[1] / length, turned[2] / length};
    };
    const std::array<double, 3> tail = aimed(0);
    EXPECT_LT(tail[2], -0.95);
    EXPECT_LT(std::fabs(tail[1]), 0.1);
    const std::array<double, 3> left = aimed(60), right = aimed(-60);
    EXPECT_LT(left[0], -0.8);
    EXPECT_GT(right[0], 0.8);
    EXPECT_LT(std::fabs(left[1]), 0.1);
    EXPECT_LT(std::fabs(right[1]), 0.1);
}

struct Damage
{
    const char* name;
    void (*apply)(std::string& bytes);
    const char* expected;
};

const Damage kDamages[] = {
    {"truncated", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }, "couldn't load scene: level0"},
    {"header flipped",
     [](std::string& bytes)
     {
         for (size_t i = 0; i < 16 && i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(~bytes[i]);
     },
     "couldn't load scene: level0"},
    // The table's last 40 bytes flipped: it ends before the count of external references (4 bytes) and the
    // first of them, the level's scripts, stored as an empty leading text (1), a GUID (16), a type (4) and
    // its path.
    {"table flipped",
     [](std::string& bytes)
     {
         const size_t end = bytes.rfind(std::string("gamescripts", sizeof("gamescripts"))) - 1 - 16 - 4 - 4;
         for (size_t i = end - 40; i < end; ++i)
             bytes[i] = static_cast<char>(~bytes[i]);
     },
     "cannot be created"},
    // Objects damaged past the header load as far as they can: whatever breaks is logged.
    {"objects flipped",
     [](std::string& bytes)
     {
         for (size_t i = bytes.size() / 2; i < bytes.size(); i += 997)
             bytes[i] = static_cast<char>(~bytes[i]);
     },
     nullptr},
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

class DamagedLevel : public testing::TestWithParam<Damage>
{
};

TEST_P(DamagedLevel, FailsWithALoggedErrorNotACrash)
{
    TemporaryFolder scratch;
    const fs::path data = scratch.Path() / "Game";
    fs::copy(ZELVO_GAME_DATA_DIR, data, fs::copy_options::recursive);
    std::string bytes = ReadFile(data / "level0");
    GetParam().apply(bytes);
    std::ofstream(data / "level0", std::ios::binary | std::ios::trunc) << bytes;

    const PlayerRun run = PlayGame(data, scratch.Path(), 200);
    ASSERT_TRUE(run.exitedNormally) << run.log;
    EXPECT_EQ(0, run.exitCode) << run.log;
    if (GetParam().expected != nullptr)
    {
        EXPECT_NE(std::string::npos, run.log.find(GetParam().expected)) << run.log;
    }
    EXPECT_FALSE(FaultLines(run.log).empty()) << run.log;
}

double MeanBrightness(const fs::path& file)
{
    DecodedPNG png;
    EXPECT_TRUE(DecodePNGFileForTest(file.string(), png)) << file;
    double sum = 0;
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4)
        sum += (png.rgba[i] + png.rgba[i + 1] + png.rgba[i + 2]) / 3.0;
    return png.rgba.empty() ? 0 : sum / (png.rgba.size() / 4);
}

// The start tap (frame 70) darkens the title for about 0.6 s (to frame 89), then asks for the game level,
// which is refused at the next frame's load: the title lightens again in another 0.6 s (to about frame 108)
// and looks as it did before the tap (the drifting quads move, so the brightness is compared with a margin).
TEST(GameData, ARefusedLevelShowsTheTitleAgain)
{
    TemporaryFolder scratch;
    const fs::path data = scratch.Path() / "Game";
    fs::copy(ZELVO_GAME_DATA_DIR, data, fs::copy_options::recursive);
    std::string bytes = ReadFile(data / "level0");
    bytes.resize(bytes.size() / 2);
    std::ofstream(data / "level0", std::ios::binary | std::ios::trunc) << bytes;

    const fs::path frames = scratch.Path() / "frames";
    const PlayerRun run = PlayGame(data, scratch.Path(), 130, "",
                                   "--write-frames '" + frames.string() + "' --frame-interval 5");
    ASSERT_TRUE(run.exitedNormally) << run.log;
    EXPECT_EQ(0, run.exitCode) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("The level file cannot be read; the current level is kept."))
        << run.log;
    const double before = MeanBrightness(frames / PlayerFrameWriter::FrameFileName(65));
    const double dark = MeanBrightness(frames / PlayerFrameWriter::FrameFileName(90));
    const double after = MeanBrightness(frames / PlayerFrameWriter::FrameFileName(130));
    EXPECT_LT(dark, before * 0.6);
    EXPECT_NEAR(after, before, before * 0.1) << "dark: " << dark;
}

INSTANTIATE_TEST_SUITE_P(GameData, DamagedLevel, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info)
                         {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });
} // namespace
