/*
 * Opens a GL window through the shell and checks the surface behind it: its rounded size, its GL
 * objects, reading its pixels back, presenting it, and refusing sizes that cannot work. One window
 * can exist at a time, so the fixture destroys it after each test. Tests that build a surface of
 * their own first create the window, because they borrow its context. Presented frames are watched
 * through a reader callback, which gets the test's record as its user data.
 */
#include "PlatformShell/Linux/GLWindow.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <vector>

#include "External/GLContext/GLContext.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class GLWindowTest : public testing::Test
{
protected:
    // Runs after a failed assertion too, so a window left open cannot make the next test's
    // CreateWindow fail.
    void TearDown() override { DestroyWindow(); }
};

TEST_F(GLWindowTest, SurfaceRoundsTheLayerAndDrawsIntoItsFramebuffer)
{
    WindowDesc desc;
    desc.width = 32.4f; // 32.4 x 47.6 points give 32 x 48 pixels
    desc.height = 47.6f;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(CreateWindow(desc, &width, &height));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 48);
    WindowSurface* surface = GetWindowSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->framebuffer, 0u);
    EXPECT_NE(surface->depthRenderbuffer, 0u);
    EXPECT_EQ(surface->colorFormat, static_cast<unsigned>(GL_RGB565_OES));

    // The main view holds the GL view.
    ASSERT_NE(GetMainView(), nullptr);
    EXPECT_NE(FindGLView(), nullptr);

    // The test binds no framebuffer itself: the clear lands in the surface only if CreateWindow
    // left its context current and its framebuffer bound.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(ReadSurfacePixels(*surface, rgba));
    // The pixels come back as four bytes each although the surface stores 16-bit RGB565, and full
    // red widens to 255.
    ASSERT_EQ(rgba.size(), 32u * 48u * 4u);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
}

struct PresentRecord
{
    std::vector<int> frames;
    std::vector<bool> last;
};

// The user data is the PresentRecord given to SetPresentedFrameReader, which has to outlive the
// registration.
void RecordPresent(WindowSurface&, int frame, bool last, void* userData)
{
    static_cast<PresentRecord*>(userData)->frames.push_back(frame);
    static_cast<PresentRecord*>(userData)->last.push_back(last);
}

TEST_F(GLWindowTest, PresentReportsAPendingErrorOnceAndStillPresents)
{
    ASSERT_TRUE(CreateWindow(WindowDesc(), nullptr, nullptr));
    PresentRecord record;
    SetPresentedFrameReader(RecordPresent, &record);
    // The bad enum raises GL_INVALID_ENUM, 0x0500, which stays pending until someone reads it.
    glEnable(0x1234); // invalid enum, left pending by "the frame's drawing"
    LogCapture capture;
    PresentSurface(*GetWindowSurface());
    // The mark holds for the next present only, so the record must show false for frame 0 and true
    // for frame 1.
    MarkNextPresentLast();
    PresentSurface(*GetWindowSurface());
    // The record lives on this test's stack, so the reader is taken away before the test returns.
    SetPresentedFrameReader(nullptr, nullptr);
    const std::string log = capture.Take();
    EXPECT_NE(log.find("OpenGLES error 0x0500 in PresentSurface"), std::string::npos) << log;
    // The second search starts one character past the first hit and must find nothing: the first
    // present used up the error, and the second one logs none.
    EXPECT_EQ(log.find("PresentSurface", log.find("PresentSurface") + 1), std::string::npos) << log;
    EXPECT_EQ(record.frames, (std::vector<int>{0, 1}));
    EXPECT_EQ(record.last, (std::vector<bool>{false, true}));
}

TEST_F(GLWindowTest, SurfaceWithoutDepthAndItsDestruction)
{
    ASSERT_TRUE(CreateWindow(WindowDesc(), nullptr, nullptr));
    WindowLayer layer;
    layer.context = GetWindowContext();
    layer.width = 16;
    layer.height = 16;
    WindowSurface surface;
    // A depth format of 0 asks for no depth buffer, so its name stays 0 while the colour buffer is
    // still made.
    ASSERT_TRUE(CreateWindowSurface(layer, GL_RGB565_OES, 0, surface));
    EXPECT_EQ(surface.depthRenderbuffer, 0u);
    EXPECT_NE(surface.colorRenderbuffer, 0u);
    DestroyWindowSurface(surface);
    // Destruction sets the names back to 0, so the structure no longer refers to deleted GL
    // objects.
    EXPECT_EQ(surface.framebuffer, 0u);
    EXPECT_EQ(surface.colorRenderbuffer, 0u);
}

TEST_F(GLWindowTest, SurfaceGLRefusesFailsWithoutLeavingAnything)
{
    ASSERT_TRUE(CreateWindow(WindowDesc(), nullptr, nullptr));
    struct Case
    {
        float width;
        float height;
    };
    // Empty, and beyond any renderbuffer size GL allows.
    const Case cases[] = {{0.0f, 16.0f}, {16.0f, -3.0f}, {1.0e6f, 16.0f}};
    for (const Case& c : cases)
    {
        WindowLayer layer;
        layer.context = GetWindowContext();
        layer.width = c.width;
        layer.height = c.height;
        WindowSurface surface;
        LogCapture capture;
        EXPECT_FALSE(CreateWindowSurface(layer, GL_RGB565_OES, GL_DEPTH_COMPONENT16_OES, surface)) << c.width;
        // A failed creation must leave both names at 0, whether it stopped at the size check or
        // after GL had refused the storage.
        EXPECT_EQ(surface.framebuffer, 0u) << c.width;
        EXPECT_EQ(surface.colorRenderbuffer, 0u) << c.width;
        EXPECT_NE(capture.Take().find("CreateWindowSurface"), std::string::npos) << c.width;
    }
}

TEST_F(GLWindowTest, SecondWindowIsRefused)
{
    ASSERT_TRUE(CreateWindow(WindowDesc(), nullptr, nullptr));
    LogCapture capture;
    EXPECT_FALSE(CreateWindow(WindowDesc(), nullptr, nullptr));
    // The refused call must leave the first window and its surface in place.
    EXPECT_NE(GetWindowSurface(), nullptr);
}
} // namespace
