/*
 * Checks that a screenshot request is carried out at the end of the frame: the pixels inside the
 * window rectangle land in a PNG in the chosen folder, and failures are logged. The fixture points
 * the folder function and the window hook at two globals that the tests set. CaptureScreenshot
 * only records a path, and CaptureScreenshotAtEndOfFrame does the work and clears the request.
 * Tests that get as far as reading pixels first create a GL harness, which must be alive at that
 * second call.
 */
#include "Runtime/Graphics/Screenshot.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
std::string gFolder;
// Read each time the hook runs, so a test can change the captured area between two captures
// without installing a hook again.
Rectf gWindowRect;

class Screenshot : public testing::Test
{
protected:
    void SetUp() override
    {
        gFolder = (std::filesystem::temp_directory_path() / ("ScreenshotTests" + std::to_string(getpid())))
                      .string();
        std::filesystem::create_directories(gFolder);
        // A folder where a screenshot file would go makes the store fail with a plain name.
        std::filesystem::create_directories(gFolder + "/taken.png");
        SetScreenshotFolderFunction([] { return gFolder; });
        ScreenWindowHooks hooks;
        hooks.getWindowRect = [] { return gWindowRect; };
        m_SavedHooks = GetScreenWindowHooks();
        SetScreenWindowHooks(hooks);
    }
    void TearDown() override
    {
        // The hook and folder function are taken out before the folder goes, so later tests do not
        // find functions that still refer to it.
        SetScreenWindowHooks(m_SavedHooks);
        SetScreenshotFolderFunction(nullptr);
        std::filesystem::remove_all(gFolder);
    }
    ScreenWindowHooks m_SavedHooks;
};

TEST_F(Screenshot, FrameReadsBackFromThePNGWithTheSamePixels)
{
    GLTestHarness harness(16, 8);
    ASSERT_TRUE(harness.IsValid());
    gWindowRect = Rectf(0, 0, 16, 8);
    harness.ResetView();
    harness.Clear({10, 20, 30, 255});
    HarnessQuad quad; // the bottom-left quarter
    quad.x1 = 0;
    quad.y1 = 0;
    quad.color = {250, 128, 0, 255};
    harness.DrawQuad(quad);

    CaptureScreenshot("first.png");
    CaptureScreenshot("frame.png"); // replaces the first request
    CaptureScreenshotAtEndOfFrame();
    EXPECT_TRUE(GetPendingScreenshotPath().empty());
    EXPECT_FALSE(std::filesystem::exists(gFolder + "/first.png"));

    DecodedPNG png;
    ASSERT_TRUE(DecodePNGFileForTest(gFolder + "/frame.png", png));
    EXPECT_FALSE(png.hasAlpha) << "screenshots are stored without alpha";
    ASSERT_EQ(png.width, 16);
    ASSERT_EQ(png.height, 8);
    // GL rows are bottom-up; the file's first row is the top of the frame.
    const std::vector<RGBA8> frame = harness.ReadFrame();
    // Row y of the GL frame is row 7 - y of the file: GL row 0 is compared with file row 7, which
    // starts at byte 7 * 16 * 4 = 448. The decoded buffer has four bytes per pixel although the
    // file has no alpha.
    for (int y = 0; y < 8; y++)
    {
        for (int x = 0; x < 16; x++)
        {
            const RGBA8 gl = frame[static_cast<size_t>(y) * 16 + x];
            const uint8_t* file = &png.rgba[(static_cast<size_t>(7 - y) * 16 + x) * 4];
            // Comparing the three channels as one vector makes a failure print the whole colour.
            ASSERT_EQ(std::vector<int>({file[0], file[1], file[2]}), std::vector<int>({gl.r, gl.g, gl.b}))
                << "pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(png.rgba[(7 * 16 + 0) * 4], 250) << "the quad lies at the bottom left";
    EXPECT_EQ(png.rgba[0], 10);

    // Only the window rectangle is captured.
    gWindowRect = Rectf(8, 0, 8, 4);
    CaptureScreenshot("part.png");
    CaptureScreenshotAtEndOfFrame();
    ASSERT_TRUE(DecodePNGFileForTest(gFolder + "/part.png", png));
    EXPECT_EQ(png.width, 8);
    EXPECT_EQ(png.height, 4);
    EXPECT_EQ(png.rgba[0], 10);
}

// A file name and window rectangle that make the capture fail, with the text the log must contain.
struct FailureCase
{
    const char* name;
    Rectf window;
    const char* message;
};

class ScreenshotFailure : public Screenshot, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(ScreenshotFailure, IsLoggedAndTheRequestCleared)
{
    GLTestHarness harness(8, 8);
    ASSERT_TRUE(harness.IsValid());
    gWindowRect = GetParam().window;
    CaptureScreenshot(GetParam().name);
    // Starts after the request, so the text it holds comes from the end-of-frame call alone.
    LogCapture capture;
    CaptureScreenshotAtEndOfFrame();
    const std::string log = capture.Take();
    EXPECT_NE(log.find(GetParam().message), std::string::npos) << log;
    EXPECT_NE(log.find("Runtime/Misc/CaptureScreenshot"), std::string::npos) << log;
    EXPECT_TRUE(GetPendingScreenshotPath().empty());

    // Without a request the end of the frame does nothing.
    LogCapture quiet;
    CaptureScreenshotAtEndOfFrame();
    EXPECT_EQ(quiet.Take(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotFailure,
    testing::Values(FailureCase{"taken.png", Rectf(0, 0, 8, 8), "Failed to store screen shot"},
                    FailureCase{"empty.png", Rectf(0, 0, 0, 8), "Failed to capture screen shot"},
                    FailureCase{"huge.png", Rectf(0, 0, 1e30f, 8), "Failed to capture screen shot"}));
class ScreenshotName : public Screenshot, public testing::WithParamInterface<const char*>
{
};

TEST_P(ScreenshotName, OutsideTheFolderIsRefusedAndAnEarlierRequestStands)
{
    // A valid request comes first, to show that a refused name neither replaces nor clears it.
    CaptureScreenshot("kept.png");
    LogCapture capture;
    CaptureScreenshot(GetParam());
    EXPECT_NE(capture.Take().find("is not a plain file name for the documents folder"), std::string::npos);
    EXPECT_EQ(GetPendingScreenshotPath(), gFolder + "/kept.png");
    LogCapture quiet;
    // TearDown does not drop a pending request, so without this call it would still be waiting in
    // the next test.
    CaptureScreenshotAtEndOfFrame(); // clears the request; the frame itself is not of interest here
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenshotName,
                         testing::Values("missing/folder/shot.png", "../up.png", "..", ".", "", "a\\b.png",
                                         "/tmp/absolute.png"));
} // namespace
