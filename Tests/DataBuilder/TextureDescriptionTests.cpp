// Textures and cubemaps the builder makes from picture files and drawn patterns, read back from the file.
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/DataBuilder/BuiltFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
// Runs the data builder's command line inside the test process and checks the textures and
// cubemaps that come out of it. Each test passes JSON objects to Build, which writes them to one
// document in a temporary folder, runs the tool and tells from its exit code whether it worked.
// After a successful Build, Read opens the result, and objects are fetched from file 0 by the
// local ID the JSON gave them. Picture files have to be in the "pictures" folder before Build.
// Tests of bad input skip Read and look at the captured log and the absent output instead.
class TextureDescription : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        // The test's name keeps the folders of different tests apart. A parameterized test's name
        // holds a slash, as in "DitheredRampKeepsItsLookAndItsEnds/ARGB4444", so its folder is
        // nested one level deeper and needs create_directories.
        m_Folder = fs::path(testing::TempDir()) /
                   ("TextureDescription-" +
                    std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by an interrupted run would otherwise be taken for this run's output, above
        // all where a test checks that nothing was written.
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder / "pictures");
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    /// Builds one document of objects through the tool's command line, pictures read from "pictures"; an
    /// option of the tool and its value may come first.
    bool Build(const std::string& objects, const std::string& option = "", const std::string& value = "")
    {
        // The document's name without its extension names the built file: "textures.json" becomes
        // "out/textures", which Read opens and the bad-input test looks for.
        const fs::path path = m_Folder / "textures.json";
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the tool reads it. "objects" is a comma-separated list without its own
        // brackets.
        std::ofstream(path) << "{\"objects\": [" << objects << "]}";
        // These strings need names because argv holds only pointers into them; they must live
        // until RunDataBuilder returns.
        const std::string output = (m_Folder / "out").string(), images = (m_Folder / "pictures").string(),
                          document = path.string();
        std::vector<const char*> argv = {"ZelvoDataBuilder", "--images", images.c_str(), "--output",
                                         output.c_str()};
        // The option and its value go in as a pair ahead of the document, which stays the last
        // argument.
        if (!option.empty())
            argv.insert(argv.end(), {option.c_str(), value.c_str()});
        argv.push_back(document.c_str());
        // The tool takes argv in the form main gets it, hence the cast; an exit code of 0 counts
        // as success.
        return RunDataBuilder(static_cast<int>(argv.size()), const_cast<char**>(argv.data())) == 0;
    }
    // Needs a successful Build first. It returns false if the built file cannot be opened, so
    // callers assert on it before they fetch objects.
    bool Read()
    {
        if (!m_Files.Open((m_Folder / "out" / "textures").string(), "textures"))
            return false;
        m_Files.ReadAll();
        return true;
    }
    // The name is relative to the folder given as --images, so JSON can use it directly as
    // "image". Binary mode matters: a text stream on Windows would expand each byte 10, which the
    // PNG signature itself contains.
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(m_Folder / "pictures" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path m_Folder;
    // Each test opens a single file here, which is why the first argument of Get is 0 throughout.
    BuiltFiles m_Files;
};

// The tolerance of 0.01 is about two and a half levels of 255, so 8-bit rounding passes: 0.5 may
// come back as 127/255 or 128/255. The checks are not fatal, so one call reports every channel
// that is off.
void ExpectColor(const ColorRGBAf& actual, float r, float g, float b, float a, const char* what)
{
    EXPECT_NEAR(actual.r, r, 0.01f) << what;
    EXPECT_NEAR(actual.g, g, 0.01f) << what;
    EXPECT_NEAR(actual.b, b, 0.01f) << what;
    EXPECT_NEAR(actual.a, a, 0.01f) << what;
}

TEST_F(TextureDescription, PNGFileBecomesATextureOfTheGivenFormatAndSettings)
{
    // 3 x 5, pixel (x, y) holds red 40 * x and green 50 * y (rows bottom-up).
    ImageBuffer image(3, 5, kTexFormatRGBA32);
    // The largest values are 40 * 2 = 80 and 50 * 4 = 200, so nothing wraps in a byte. Red depends
    // on x alone and green on y alone, so a flipped or transposed picture would show.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
        {
            const uint8_t rgba[4] = {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(50 * y), 7, 200};
            WritePixelRGBA(image, x, y, rgba);
        }
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG(image, png));
    WriteFile("ramp.png", png);

    // Both textures use the same picture. The first sets format, mipmaps and sampling; the second
    // leaves them out to show the defaults.
    ASSERT_TRUE(Build(R"({"class": "Texture2D", "localID": 3, "m_Name": "Ramp", "image": "ramp.png",
        "format": "RGB24", "mipmaps": false, "m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1}},
        {"class": "Texture2D", "localID": 4, "image": "ramp.png"})"));
    ASSERT_TRUE(Read());
    Texture2D* texture = m_Files.Get<Texture2D>(0, 3);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetName(), "Ramp");
    EXPECT_EQ(texture->GetDataWidth(), 3);
    EXPECT_EQ(texture->GetDataHeight(), 5);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_FALSE(texture->HasMipMap());
    EXPECT_EQ(texture->GetFilterMode(), kTexFilterPoint);
    EXPECT_EQ(texture->GetWrapMode(), kTexWrapClamp);
    // Pixel (2, 4) was written as red 80, green 200, alpha 200. RGB24 has no alpha to store, so it
    // reads back as 1.
    ExpectColor(texture->GetPixel(0, 2, 4), 80 / 255.f, 200 / 255.f, 7 / 255.f, 1, "RGB24 drops alpha");

    Texture2D* plain = m_Files.Get<Texture2D>(0, 4);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(plain->HasMipMap());
    // Sides halve rounding down and stop at 1: 3 x 5, 1 x 2, 1 x 1.
    EXPECT_EQ(plain->GetMipmapCount(), 3);
    ExpectColor(plain->GetPixel(0, 1, 3), 40 / 255.f, 150 / 255.f, 7 / 255.f, 200 / 255.f,
                "ARGB32 keeps alpha");
}

TEST_F(TextureDescription, PatternsAreDrawnAndCubemapsTakeSixFaces)
{
    ASSERT_TRUE(Build(R"(
        {"class": "Texture2D", "localID": 1, "mipmaps": false,
         "pattern": {"kind": "checker", "width": 8, "height": 4, "cell": 2, "colors": [[1, 0, 0], [0, 0, 1, 0.5]]}},
        {"class": "Texture2D", "localID": 2, "mipmaps": false,
         "pattern": {"kind": "gradient", "width": 5, "height": 1, "colors": [[0, 0, 0], [1, 1, 1]]}},
        {"class": "Texture2D", "localID": 3, "mipmaps": false,
         "pattern": {"kind": "gradient", "width": 2, "height": 3, "direction": "vertical"}},
        {"class": "Texture2D", "localID": 4, "format": "Alpha8",
         "pattern": {"kind": "solid", "width": 8, "color": [0, 1, 0, 0.25]}},
        {"class": "Texture2D", "localID": 5, "mipmaps": false,
         "pattern": {"kind": "noise", "width": 32, "height": 32, "cell": 4, "seed": 3,
                     "colors": [[0.2, 0.2, 0.2], [0.6, 0.6, 0.6]]}},
        {"class": "Cubemap", "localID": 6, "format": "RGB24", "mipmaps": false, "faces": [
         {"kind": "solid", "width": 4, "color": [1, 0, 0]}, {"kind": "solid", "width": 4, "color": [0, 1, 0]},
         {"kind": "solid", "width": 4, "color": [0, 0, 1]}, {"kind": "solid", "width": 4, "color": [1, 1, 0]},
         {"kind": "solid", "width": 4, "color": [0, 1, 1]}, {"kind": "solid", "width": 4, "color": [1, 0, 1]}]},
        {"class": "Texture2D", "localID": 7, "mipmaps": false,
         "pattern": {"kind": "frame", "width": 6, "height": 5, "edge": 2, "colors": [[0, 0, 1], [1, 1, 1]]}})"));
    ASSERT_TRUE(Read());

    Texture2D* checker = m_Files.Get<Texture2D>(0, 1);
    ASSERT_NE(checker, nullptr);
    // The colour follows the parity of the cell's column plus row, with cells 2 texels wide: (1,
    // 1) is in cell (0, 0), (2, 1) in cell (1, 0) and (2, 2) in cell (1, 1), which is even again.
    // The first colour gives no alpha and gets 1.
    ExpectColor(checker->GetPixel(0, 1, 1), 1, 0, 0, 1, "first cell");
    ExpectColor(checker->GetPixel(0, 2, 1), 0, 0, 1, 0.5f, "next cell");
    ExpectColor(checker->GetPixel(0, 2, 2), 1, 0, 0, 1, "diagonal cell");

    Texture2D* gradient = m_Files.Get<Texture2D>(0, 2);
    ASSERT_NE(gradient, nullptr);
    ExpectColor(gradient->GetPixel(0, 0, 0), 0, 0, 0, 1, "left edge");
    // The blend runs from the first texel to the last, so both ends are exact: column 2 of 5 is 2
    // / 4 = 0.5.
    ExpectColor(gradient->GetPixel(0, 2, 0), 0.5f, 0.5f, 0.5f, 1, "middle");
    ExpectColor(gradient->GetPixel(0, 4, 0), 1, 1, 1, 1, "right edge");
    Texture2D* vertical = m_Files.Get<Texture2D>(0, 3);
    ASSERT_NE(vertical, nullptr);
    ExpectColor(vertical->GetPixel(0, 1, 0), 1, 1, 1, 1, "white at the bottom by default");
    ExpectColor(vertical->GetPixel(0, 1, 2), 0, 0, 0, 1, "black at the top");

    Texture2D* solid = m_Files.Get<Texture2D>(0, 4);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(solid->GetDataHeight(), 8) << "height defaults to the width";
    // Mipmaps are on when not mentioned: 8, 4, 2 and 1 make four levels.
    EXPECT_EQ(solid->GetMipmapCount(), 4);
    EXPECT_NEAR(solid->GetPixel(0, 5, 5).a, 0.25f, 0.01f);

    Texture2D* noise = m_Files.Get<Texture2D>(0, 5);
    ASSERT_NE(noise, nullptr);
    // The range starts inverted, so the first texel sets both ends.
    float low = 1, high = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const float v = noise->GetPixel(0, x, y).r;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    // The limits are the two given colours, 0.2 and 0.6, widened by 0.01 for rounding. The spread
    // check below rejects a flat picture, which would pass the limits alone.
    EXPECT_GE(low, 0.19f);
    EXPECT_LE(high, 0.61f);
    EXPECT_GT(high - low, 0.1f) << "noise varies";

    Cubemap* cube = m_Files.Get<Cubemap>(0, 6);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetDimension(), 4);
    // Faces count from 0 in the order the document lists them, so 3 is the yellow one and 5 the
    // magenta one.
    ExpectColor(cube->GetPixel(3, 2, 2), 1, 1, 0, 1, "face 3");
    ExpectColor(cube->GetPixel(5, 0, 3), 1, 0, 1, 1, "face 5");

    Texture2D* frame = m_Files.Get<Texture2D>(0, 7);
    ASSERT_NE(frame, nullptr);
    // The first colour fills the inside and the second the rim. With an edge of 2 on 6 x 5 texels,
    // the inside is only columns 2 and 3 of row 2; row 3 already belongs to the top rim.
    ExpectColor(frame->GetPixel(0, 2, 2), 0, 0, 1, 1, "inside the rim");
    ExpectColor(frame->GetPixel(0, 1, 2), 1, 1, 1, 1, "rim on the left");
    ExpectColor(frame->GetPixel(0, 3, 3), 1, 1, 1, 1, "rim at the top");
    ExpectColor(frame->GetPixel(0, 5, 4), 1, 1, 1, 1, "corner");
}

// A picture drawn larger than it is shown is stored halved until its sides fit "maxSize", its colours
// weighted by alpha so that clear texels do not darken what is drawn; a reference build can store every
// picture at its drawn size.
TEST_F(TextureDescription, MaxSizeHalvesThePictureUntilItFits)
{
    const std::string objects = R"(
        {"class": "Texture2D", "localID": 1, "mipmaps": false, "maxSize": 4,
         "pattern": {"kind": "checker", "width": 16, "cell": 1, "colors": [[1, 0, 0, 0], [0, 0.8, 1, 1]]}},
        {"class": "Texture2D", "localID": 2, "mipmaps": true, "maxSize": 16,
         "pattern": {"kind": "gradient", "width": 64, "height": 4, "colors": [[0, 0, 0], [1, 1, 1]]}},
        {"class": "Texture2D", "localID": 3, "mipmaps": false, "maxSize": 64,
         "pattern": {"kind": "solid", "width": 8, "color": [0, 1, 0]}})";
    ASSERT_TRUE(Build(objects));
    ASSERT_TRUE(Read());
    Texture2D* checker = m_Files.Get<Texture2D>(0, 1);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->GetDataWidth(), 4);
    EXPECT_EQ(checker->GetDataHeight(), 4);
    // Each 2 x 2 block holds two clear red and two opaque texels, so alpha averages to 0.5.
    // Weighted by alpha, red adds nothing and the colour stays (0, 0.8, 1); a plain mean would
    // give (0.5, 0.4, 0.5). The second halving averages equal texels and changes nothing.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ExpectColor(checker->GetPixel(0, x, y), 0, 0.8f, 1, 0.5f, "the drawn colour, half covered");
    Texture2D* ramp = m_Files.Get<Texture2D>(0, 2);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->GetDataWidth(), 16);
    // Two halvings take 64 x 4 to 32 x 2 and then 16 x 1.
    EXPECT_EQ(ramp->GetDataHeight(), 1) << "both sides halve together";
    EXPECT_EQ(ramp->GetMipmapCount(), 5);
    // Column x of the drawn ramp holds x / 63. Columns 0 to 3 average to 1.5 / 63, and the last
    // four, 60 to 63, to 61.5 / 63.
    EXPECT_NEAR(ramp->GetPixel(0, 0, 0).r, 1.5f / 63, 0.01f)
        << "the mean of the picture's first four columns";
    EXPECT_NEAR(ramp->GetPixel(0, 15, 0).r, 61.5f / 63, 0.01f);
    Texture2D* small = m_Files.Get<Texture2D>(0, 3);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetDataWidth(), 8) << "a picture within maxSize keeps its size";
}

// The command-line limit replaces the document's "maxSize": with 1024 the picture stays 64 wide
// although its description asks for 16. A limit that is no power of two, such as 100, fails the
// run.
TEST_F(TextureDescription, ReferenceBuildsSetTheLargestSideOfEveryPicture)
{
    ASSERT_TRUE(Build(R"({"class": "Texture2D", "localID": 1, "mipmaps": false, "maxSize": 16,
        "pattern": {"kind": "gradient", "width": 64, "height": 4, "colors": [[0, 0, 0], [1, 1, 1]]}})",
                      "--texture-max-size", "1024"));
    ASSERT_TRUE(Read());
    Texture2D* full = m_Files.Get<Texture2D>(0, 1);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetDataWidth(), 64);
    EXPECT_EQ(full->GetDataHeight(), 4);
    LogCapture log;
    EXPECT_FALSE(
        Build(R"({"class": "Texture2D", "pattern": {"kind": "checker"}})", "--texture-max-size", "100"));
    EXPECT_NE(log.Take().find("--texture-max-size takes a power of two"), std::string::npos);
}

TEST_F(TextureDescription, BadDescriptionsAreReportedAndNothingIsWritten)
{
    // The signature, chunk length and "IHDR" are right, but the header's 13 bytes are missing, so
    // the file looks like a PNG and still cannot be decoded.
    WriteFile("broken.png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    // Each row pairs a description with a part of the message it must cause. "a.png" is never
    // written, so the "not both" complaint must appear even though that picture does not exist.
    // The cubemap with sides of 6 has six equal faces, leaving only the power-of-two rule to
    // break.
    const char* cases[][2] = {
        {R"({"class": "Texture2D", "pattern": {"kind": "stripes"}})", "unknown pattern \"stripes\""},
        {R"({"class": "Texture2D", "pattern": {"kind": "solid", "width": 4}})", "\"color\" takes a colour"},
        {R"({"class": "Texture2D", "pattern": {"kind": "checker", "width": 5000}})", "from 1 to 1024"},
        {R"({"class": "Texture2D", "pattern": {"kind": "checker", "width": 0}})", "from 1 to 1024"},
        {R"({"class": "Texture2D", "pattern": {"kind": "checker"}, "format": "DXT1"})", "\"format\" takes"},
        {R"({"class": "Texture2D", "image": "missing.png"})", "missing.png': cannot be read"},
        {R"({"class": "Texture2D", "image": "broken.png"})", "not a PNG or JPEG picture"},
        {R"({"class": "Texture2D", "image": "a.png", "pattern": {"kind": "checker"}})", "not both"},
        {R"({"class": "Texture2D", "format": "RGB24"})", "need a picture"},
        {R"({"class": "Texture2D", "pattern": {"kind": "checker"}, "maxSize": 48})",
         "\"maxSize\" takes a power"},
        {R"({"class": "Texture2D", "pattern": {"kind": "checker"}, "maxSize": 0})",
         "\"maxSize\" takes a power"},
        {R"({"class": "Texture2D", "pattern": {"kind": "checker"}, "maxSize": "512"})", "\"maxSize\" takes"},
        {R"({"class": "Cubemap", "pattern": {"kind": "checker"}})", "six \"faces\""},
        {R"({"class": "Cubemap", "faces": [{"kind": "checker"}]})", "six pictures"},
        {R"({"class": "Cubemap", "faces": [{"kind": "checker", "width": 6}, {"kind": "checker", "width": 6},
            {"kind": "checker", "width": 6}, {"kind": "checker", "width": 6}, {"kind": "checker", "width": 6},
            {"kind": "checker", "width": 6}]})",
         "power-of-two side"},
        {R"({"class": "Cubemap", "faces": [{"kind": "checker", "width": 4}, {"kind": "checker", "width": 8},
            {"kind": "checker", "width": 4}, {"kind": "checker", "width": 4}, {"kind": "checker", "width": 4},
            {"kind": "checker", "width": 4}]})",
         "face 1 is 8 x 8"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each case keeps an earlier case's message from satisfying this one.
        LogCapture log;
        EXPECT_FALSE(Build(c[0])) << c[0];
        const std::string text = log.Take();
        EXPECT_NE(text.find(c[1]), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(m_Folder / "out" / "textures"));
    }
}

struct SixteenBitCase
{
    // Goes into the JSON and also serves as the test name's suffix, so it must be unique and hold
    // only characters that gtest allows in names.
    const char* format;
    int texFormat;
    float step; ///< one level of the format's coarsest colour channel
};

class SixteenBitTexture : public TextureDescription, public testing::WithParamInterface<SixteenBitCase>
{
protected:
    /// The texture's level 0 as RGBA32 bytes (pixel access reads 32-bit and 8-bit formats only).
    static std::vector<uint8_t> Texels(Texture2D& texture)
    {
        ImageBuffer image(texture.GetDataWidth(), texture.GetDataHeight(), kTexFormatRGBA32);
        // Must also work for a texture marked as not readable, since the ramp in the test below is
        // built that way.
        EXPECT_TRUE(texture.ExtractImage(image, false, 0));
        const uint8_t* data = image.GetImageData();
        // The pixels are copied out because the pointer leads into "image", which is gone after
        // the return.
        return std::vector<uint8_t>(data, data + image.GetRowBytes() * image.GetHeight());
    }
};

// A gentle ramp is where 16-bit formats band: dithered, each texel stays within one level of the picture and
// every 4 x 4 cell averages to the picture's own colour, so the drawn (filtered, minified) look holds.
TEST_P(SixteenBitTexture, DitheredRampKeepsItsLookAndItsEnds)
{
    const SixteenBitCase& c = GetParam();
    // Three textures: the ramp in the format under test, a black and white checker in that format,
    // and the same ramp in ARGB32 as the picture to compare with.
    ASSERT_TRUE(Build(
        std::string(R"({"class": "Texture2D", "localID": 1, "mipmaps": false, "m_IsReadable": false,
         "format": ")") +
        c.format + R"(", "pattern": {"kind": "gradient", "width": 64, "height": 4,
         "colors": [[0.2, 0.3, 0.25, 1], [0.3, 0.4, 0.35, 1]]}},
        {"class": "Texture2D", "localID": 2, "mipmaps": false, "format": ")" +
        c.format +
        R"(", "pattern": {"kind": "checker", "width": 4, "cell": 2, "colors": [[0, 0, 0, 1], [1, 1, 1, 1]]}},
        {"class": "Texture2D", "localID": 3, "mipmaps": false, "format": "ARGB32", "pattern": {"kind": "gradient",
         "width": 64, "height": 4, "colors": [[0.2, 0.3, 0.25, 1], [0.3, 0.4, 0.35, 1]]}})"));
    ASSERT_TRUE(Read());
    Texture2D* ramp = m_Files.Get<Texture2D>(0, 1);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->GetTextureFormat(), c.texFormat);
    EXPECT_FALSE(ramp->IsReadable());
    Texture2D* picture = m_Files.Get<Texture2D>(0, 3);
    ASSERT_NE(picture, nullptr);
    const std::vector<uint8_t> stored = Texels(*ramp), wanted = Texels(*picture);
    // The loops below index by 64 x 4 texels of 4 bytes without further checks, so a wrong size
    // has to stop the test here.
    ASSERT_EQ(stored.size(), 64u * 4u * 4u);
    ASSERT_EQ(wanted.size(), stored.size());
    // One level on the 0 to 255 scale: 17 for ARGB4444, about 8.2 for RGB565.
    const float step = c.step * 255.0f;
    // Alpha is left out, as RGB565 stores none. The 64 columns make 16 cells of 4 x 4 texels.
    for (int channel = 0; channel < 3; ++channel)
        for (int cell = 0; cell < 16; ++cell)
        {
            float sum = 0, wantedSum = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = cell * 4; x < cell * 4 + 4; ++x)
                {
                    // Rows are 64 texels of 4 bytes: blue (channel 2) of texel (5, 1) is at (64 +
                    // 5) * 4 + 2 = 278.
                    const size_t at = (static_cast<size_t>(y) * 64 + x) * 4 + channel;
                    // The extra 1 allows for the rounding of the 8-bit values themselves.
                    EXPECT_NEAR(stored[at], wanted[at], step + 1) << "channel " << channel << " texel " << x;
                    sum += stored[at];
                    wantedSum += wanted[at];
                }
            // This is the check that needs dithering: plain rounding can leave a whole cell up to
            // half a step off, while a quarter is allowed, 4.25 levels for ARGB4444.
            EXPECT_NEAR(sum / 16, wantedSum / 16, step / 4) << "channel " << channel << " cell " << cell;
        }
    Texture2D* checker = m_Files.Get<Texture2D>(0, 2);
    ASSERT_NE(checker, nullptr);
    const std::vector<uint8_t> ends = Texels(*checker);
    ASSERT_EQ(ends.size(), 4u * 4u * 4u);
    // Bytes 0 to 3 are the first texel, in a black cell, and bytes 8 to 11 the third, in a white
    // one. Both formats hold these values exactly, so dithering must not shift them.
    EXPECT_EQ(std::vector<uint8_t>(ends.begin(), ends.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(ends.begin() + 8, ends.begin() + 12),
              (std::vector<uint8_t>{255, 255, 255, 255}));
}

// The step comes from the channel with the fewest bits: 4 bits give 15 steps, and the 5 bits of
// red and blue in RGB565 give 31. Green has 6 bits there and is finer, so the same limit covers
// it.
INSTANTIATE_TEST_SUITE_P(Formats, SixteenBitTexture,
                         testing::Values(SixteenBitCase{"ARGB4444", kTexFormatARGB4444, 1 / 15.0f},
                                         SixteenBitCase{"RGB565", kTexFormatRGB565, 1 / 31.0f}),
                         [](const testing::TestParamInfo<SixteenBitCase>& info)
                         { return info.param.format; });
} // namespace
