// The game's art: the files the build writes match the manifest the level data is written from, a second
// run writes the same bytes, every rectangle the game cuts holds a picture (and nothing lies outside the
// rectangles), and the digit frames hold distinct digits where the code samples them.
#include "Runtime/Audio/WavFile.h"
#include "Tests/Support/PNGReader.h"
#include "Tools/GameArt/GameArt.h"
#include "Tools/GameArt/Sheets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>

#include <unistd.h>

namespace
{
using namespace GameArt;

/// A scratch path of this test process, so that runs side by side do not meet.
std::filesystem::path Scratch(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (name + "." + std::to_string(getpid()));
}

struct ManifestEntry
{
    std::string size; // the size column as written
};

/// The manifest's tables: file names (the backticked names of the first column) and their size column.
std::map<std::string, ManifestEntry> ReadManifest()
{
    std::map<std::string, ManifestEntry> entries;
    std::ifstream file(ZELVO_GAME_ART_MANIFEST);
    std::string line;
    const std::regex row(R"(^\| ([^|]*)\| ([^|]*)\|)");
    const std::regex name("`([^`]+\\.(png|wav))`");
    while (std::getline(file, line))
    {
        std::smatch m;
        if (!std::regex_search(line, m, row))
            continue;
        const std::string names = m[1].str(), size = m[2].str();
        for (auto it = std::sregex_iterator(names.begin(), names.end(), name); it != std::sregex_iterator();
             ++it)
            entries[(*it)[1].str()] = {size};
    }
    return entries;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

TEST(GameArtFiles, EveryManifestFileIsWrittenWithItsSize)
{
    const auto manifest = ReadManifest();
    const std::vector<std::string> written = GameArtFileNames();
    std::set<std::string> listed;
    for (const auto& [file, entry] : manifest)
        listed.insert(file);
    EXPECT_EQ(listed, std::set<std::string>(written.begin(), written.end()));

    for (const auto& [file, entry] : manifest)
    {
        SCOPED_TRACE(file);
        const std::filesystem::path path = std::filesystem::path(ZELVO_GAME_ART_DIR) / file;
        std::smatch m;
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0)
        {
            ASSERT_TRUE(std::regex_search(entry.size, m, std::regex(R"((\d+) × (\d+))")));
            DecodedPNG png;
            ASSERT_TRUE(DecodePNGFileForTest(path.string(), png));
            EXPECT_EQ(png.width, std::stoi(m[1].str()));
            EXPECT_EQ(png.height, std::stoi(m[2].str()));
            EXPECT_TRUE(png.hasAlpha);
        }
        else
        {
            ASSERT_TRUE(std::regex_search(entry.size, m, std::regex(R"(([0-9.]+) s)")));
            WavData wav;
            std::string error;
            ASSERT_TRUE(ReadWavFile(path.string(), wav, error)) << error;
            EXPECT_EQ(wav.channels, 1);
            EXPECT_EQ(wav.bitsPerSample, 16);
            EXPECT_EQ(wav.sampleRate, 22050);
            const double seconds = static_cast<double>(wav.samples.size()) / 2.0 / wav.sampleRate;
            EXPECT_NEAR(seconds, std::stod(m[1].str()), 0.001);
            // Not silent: some sample reaches a quarter of full scale.
            int peak = 0;
            for (size_t i = 0; i + 1 < wav.samples.size(); i += 2)
                peak = std::max(peak, std::abs(static_cast<int>(
                                          static_cast<int16_t>(wav.samples[i] | (wav.samples[i + 1] << 8)))));
            EXPECT_GT(peak, 8192);
        }
    }
}

TEST(GameArtFiles, ASecondRunWritesTheSameBytes)
{
    const std::filesystem::path folder = Scratch("GameArtTests.SecondRun");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(WriteGameArt(folder.string()), "");
    for (const std::string& file : GameArtFileNames())
    {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> again = ReadBytes(folder / file);
        EXPECT_FALSE(again.empty());
        EXPECT_TRUE(again == ReadBytes(std::filesystem::path(ZELVO_GAME_ART_DIR) / file));
    }
    std::filesystem::remove_all(folder);
}

TEST(GameArtFiles, AnUnwritableFolderIsReported)
{
    const std::filesystem::path blocker = Scratch("GameArtTests.Blocker");
    std::ofstream(blocker) << "a file where the folder should be";
    const std::string error = WriteGameArt((blocker / "Art").string());
    EXPECT_NE(error.find("GameArtTests.Blocker"), std::string::npos) << error;
    std::filesystem::remove(blocker);
}

bool HasInk(const Canvas& canvas, const Box& box)
{
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.Bottom()); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.Right()); ++x)
            if (canvas.Get(x, y).a > 0.15f)
                return true;
    return false;
}

bool IsClear(const Canvas& canvas, const Box& box)
{
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.Bottom()); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.Right()); ++x)
            if (canvas.Get(x, y).a > 0.0f)
                return false;
    return true;
}

TEST(GameArtSheets, EveryRectangleHoldsAPictureAndNothingLiesOutside)
{
    for (const Sheet& sheet : AllSheets())
    {
        SCOPED_TRACE(sheet.file);
        const Canvas canvas = DrawSheet(sheet);
        std::vector<bool> covered(static_cast<size_t>(sheet.width) * sheet.height, false);
        for (const Sprite& sprite : sheet.sprites)
        {
            SCOPED_TRACE(sprite.name);
            const Box& b = sprite.box;
            ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.Right() <= sheet.width && b.Bottom() <= sheet.height);
            EXPECT_EQ(sprite.blank ? IsClear(canvas, b) : HasInk(canvas, b), true);
            for (int y = static_cast<int>(b.y); y < static_cast<int>(b.Bottom()); ++y)
                for (int x = static_cast<int>(b.x); x < static_cast<int>(b.Right()); ++x)
                    covered[static_cast<size_t>(y) * sheet.width + x] = true;
        }
        if (sheet.background)
            continue;
        int stray = 0;
        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x)
                if (!covered[static_cast<size_t>(y) * sheet.width + x] && canvas.Get(x, y).a > 0.0f)
                    ++stray;
        EXPECT_EQ(stray, 0);
    }
}

const Sheet& SheetNamed(const std::vector<Sheet>& sheets, const std::string& file)
{
    for (const Sheet& sheet : sheets)
        if (sheet.file == file)
            return sheet;
    throw std::runtime_error("no sheet " + file);
}

struct DigitStyle
{
    const char* file;
    // Frame 0 and the frame size as the game's code gives them (image rows); `first` is the x of frame f
    // when frames are not evenly spaced (the HUD's note digits).
    float left, top, w, h;
    bool blankFrame;
};

TEST(GameArtSheets, DigitFramesHoldTenDistinctDigitsWhereTheCodeSamples)
{
    const std::vector<Sheet> sheets = AllSheets();
    const DigitStyle styles[] = {
        {"hud_atlas.png", 426, 174, 7, 12, true},   // the HUD's readouts
        {"menu_sheet_a.png", 2, 300, 17, 30, true}, // large counters
        {"menu_sheet_a.png", 2, 286, 7, 12, true},  // small counters
        {"menu_sheet_a.png", 90, 286, 9, 10, true}, // tiny counters
    };
    for (const DigitStyle& style : styles)
    {
        SCOPED_TRACE(std::string(style.file) + " at " + std::to_string(static_cast<int>(style.left)) + ", " +
                     std::to_string(static_cast<int>(style.top)));
        const Canvas canvas = DrawSheet(SheetNamed(sheets, style.file));
        std::set<std::vector<int>> pictures;
        for (int f = 0; f <= 9; ++f)
        {
            const Box frame{style.left + f * style.w, style.top, style.w, style.h};
            EXPECT_TRUE(HasInk(canvas, frame)) << "digit " << f;
            std::vector<int> alpha;
            for (int y = 0; y < style.h; ++y)
                for (int x = 0; x < style.w; ++x)
                    alpha.push_back(static_cast<int>(
                        canvas.Get(static_cast<int>(frame.x) + x, static_cast<int>(frame.y) + y).a * 8));
            pictures.insert(alpha);
        }
        EXPECT_EQ(pictures.size(), 10u);
        if (style.blankFrame)
        {
            EXPECT_TRUE(IsClear(canvas, Box{style.left + 10 * style.w, style.top, style.w, style.h}));
        }
    }

    // The note digits: 0 at 368, 1 at 380 (8 wide), d at 390 + 12 (d - 2); the gaps between them stay clear.
    const Canvas hud = DrawSheet(SheetNamed(sheets, "hud_atlas.png"));
    EXPECT_TRUE(HasInk(hud, Box{368, 157, 10, 15}));
    EXPECT_TRUE(HasInk(hud, Box{380, 157, 8, 15}));
    for (int d = 2; d <= 9; ++d)
    {
        EXPECT_TRUE(HasInk(hud, Box{390.0f + 12 * (d - 2), 157, 10, 15})) << d;
        EXPECT_TRUE(IsClear(hud, Box{400.0f + 12 * (d - 2), 157, 2, 15})) << d;
    }
}

TEST(GameArtSheets, SampledRectanglesShowWhatTheCodeExpects)
{
    const std::vector<Sheet> sheets = AllSheets();
    // The gauge sprites: the lamp's fill sprite lies 42 pixels below its back sprite, both drawn; the lamp
    // frame of the fill is brighter than the back (lit over dim).
    const Canvas hud = DrawSheet(SheetNamed(sheets, "hud_atlas.png"));
    const auto brightness = [](const Canvas& c, const Box& b)
    {
        float sum = 0;
        for (int y = static_cast<int>(b.y); y < static_cast<int>(b.Bottom()); ++y)
            for (int x = static_cast<int>(b.x); x < static_cast<int>(b.Right()); ++x)
            {
                const Color p = c.Get(x, y);
                sum += (p.r + p.g + p.b) * p.a;
            }
        return sum;
    };
    for (float u : {254.0f, 212.0f, 170.0f, 128.0f, 2.0f, 84.0f, 42.0f})
    {
        SCOPED_TRACE(u);
        EXPECT_TRUE(HasInk(hud, Box{u, 2, 40, 40}));
        EXPECT_GT(brightness(hud, Box{u, 44, 40, 40}), brightness(hud, Box{u, 2, 40, 40}));
    }
    // The needle's point is in the upper half of its rectangle: it turns about the dial's centre.
    EXPECT_TRUE(HasInk(hud, Box{269, 290, 10, 40}));
    EXPECT_TRUE(IsClear(hud, Box{269, 370, 10, 38}));

    // The card carousel's cursor is drawn at cell 63 lifted by two pixels, and the cell ids' pictures sit
    // at (id mod 8, id div 8) x 128.
    const Sheet& cards = SheetNamed(sheets, "card_sheet.png");
    ASSERT_NE(FindSprite(cards, "Cursor"), nullptr);
    EXPECT_EQ(FindSprite(cards, "Cursor")->box.y, 894.0f);
    EXPECT_EQ(FindSprite(cards, "CardTimed")->box.x, 3 * 128.0f);
    EXPECT_EQ(FindSprite(cards, "CardTimed")->box.y, 2 * 128.0f);

    // The explosion variants start at frames 64, 72, ... 120 of 64-pixel cells, and the hit sparks at the
    // 32-pixel frames 768 + 2k.
    const Canvas effects = DrawSheet(SheetNamed(sheets, "effects_sheet.png"));
    for (int frame = 64; frame < 128; frame += 8)
        EXPECT_TRUE(HasInk(effects, Box{(frame % 16) * 64.0f, (frame / 16) * 64.0f, 64, 64})) << frame;
    for (int frame = 768; frame < 800; frame += 2)
        EXPECT_TRUE(HasInk(effects, Box{(frame % 32) * 32.0f, (frame / 32) * 32.0f, 32, 32})) << frame;
}
} // namespace

namespace
{
TEST(GameArtCanvas, ClearTexelsBesideASpriteCarryItsColourAndStayClear)
{
    // A red 2 x 2 square at (4, 4) of a 12 x 12 canvas: texels one and two away take red with alpha 0, so
    // that filtering at the edge blends towards red; texels three away keep no colour.
    Canvas canvas(12, 12);
    canvas.Put(Box{4, 4, 2, 2}, Solid(Rgb(255, 0, 0)));
    const std::vector<unsigned char> bytes = canvas.ToRGBA8();
    const auto texel = [&](int x, int y) { return &bytes[(static_cast<size_t>(y) * 12 + x) * 4]; };
    EXPECT_EQ(texel(4, 4)[0], 255);
    EXPECT_EQ(texel(4, 4)[3], 255);
    for (const auto& [x, y] : {std::pair{3, 4}, std::pair{7, 5}, std::pair{2, 2}})
    {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_EQ(texel(x, y)[0], 255);
        EXPECT_EQ(texel(x, y)[1], 0);
        EXPECT_EQ(texel(x, y)[3], 0);
    }
    EXPECT_EQ(texel(9, 9)[0], 0);
    EXPECT_EQ(texel(9, 9)[3], 0);
}
} // namespace

// Pictures the game lays over or blends with one another must line up where they meet.
TEST(GameArtSheets, PicturesTheGameCombinesLeaveRoomForEachOther)
{
    const std::vector<Sheet> sheets = AllSheets();
    {
        SCOPED_TRACE("the heat panels cross-fade: their titles are the same ink in the same place");
        const Sheet& hudSheet = SheetNamed(sheets, "hud_atlas.png");
        const Canvas hud = DrawSheet(hudSheet);
        const Box cool = FindSprite(hudSheet, "HeatPanelCool")->box;
        const Box hot = FindSprite(hudSheet, "HeatPanelHot")->box;
        int ink = 0, apart = 0;
        for (int y = 6; y < 28; ++y)
            for (int x = 8; x < static_cast<int>(cool.w) - 8; ++x)
            {
                const Color c = hud.Get(static_cast<int>(cool.x) + x, static_cast<int>(cool.y) + y);
                const Color h = hud.Get(static_cast<int>(hot.x) + x, static_cast<int>(hot.y) + y);
                // The cool title is cyan on blue glass, the hot one amber on red.
                const bool coolInk = c.g > 0.6f;
                const bool hotInk = h.g > 0.5f;
                ink += coolInk || hotInk ? 1 : 0;
                apart += coolInk != hotInk ? 1 : 0;
            }
        EXPECT_GT(ink, 200);
        EXPECT_LT(apart, ink / 10);
    }
    {
        SCOPED_TRACE("the card banners leave the hint line of the plate below them clear");
        const Sheet& bannerSheet = SheetNamed(sheets, "banner_sheet.png");
        const Canvas banners = DrawSheet(bannerSheet);
        for (const Sprite& sprite : bannerSheet.sprites)
            EXPECT_TRUE(IsClear(banners, Box{sprite.box.x, sprite.box.Bottom() - 18, sprite.box.w, 18}))
                << sprite.name;
    }
    {
        SCOPED_TRACE("an arrow's icon lies on its pin's head, at the centre the arrow turns about");
        const Sheet& hudSheet = SheetNamed(sheets, "hud_atlas.png");
        const Canvas hud = DrawSheet(hudSheet);
        for (const char* name : {"MarkerFrame", "MarkerIconA", "MarkerIconB", "MarkerIconC", "MarkerIconD"})
        {
            const Box b = FindSprite(hudSheet, name)->box;
            // The rows where the picture reaches furthest left: the middle of the round head (or of the
            // icon's disc).
            int leftmost = static_cast<int>(b.w), rows = 0;
            double rowSum = 0;
            for (int y = 0; y < static_cast<int>(b.h); ++y)
                for (int x = 0; x < static_cast<int>(b.w); ++x)
                    if (hud.Get(static_cast<int>(b.x) + x, static_cast<int>(b.y) + y).a > 0.2f)
                    {
                        if (x < leftmost)
                        {
                            leftmost = x;
                            rows = 0;
                            rowSum = 0;
                        }
                        if (x == leftmost)
                        {
                            ++rows;
                            rowSum += y + 0.5;
                        }
                        break;
                    }
            ASSERT_GT(rows, 0) << name;
            EXPECT_NEAR(rowSum / rows, b.h / 2, 1.0) << name;
        }
    }
}
