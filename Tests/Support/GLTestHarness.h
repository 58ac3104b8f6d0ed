#pragma once
// Rendering tests on a real GL ES 1.1 context: a fixed-size headless frame with gGfxDevice on it, quads
// drawn through the device's dynamic vertex buffer, and pixel checks with a per-channel tolerance. When a
// check fails the frame is written as "<Suite>.<Test>.png" in the tests' output folder
// (build/.../Tests/output).
#include "External/GLContext/GLContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class GfxDeviceGLES;

struct RGBA8
{
    uint8_t r, g, b, a;
};

/// One quad in normalised device coordinates, with a vertex colour and texture coordinates 0..1 from
/// its lower left to its upper right corner (for texture units 0 and 1).
struct HarnessQuad
{
    float x0 = -1, y0 = -1, x1 = 1, y1 = 1;
    float z = 0;
    RGBA8 color = {255, 255, 255, 255};
    bool texCoords = false;
    bool secondTexCoords = false;
};

class GLTestHarness
{
public:
    /// Makes the context and gGfxDevice (with fresh capabilities); check IsValid.
    explicit GLTestHarness(int width = 64, int height = 64);
    ~GLTestHarness();
    GLTestHarness(const GLTestHarness&) = delete;
    GLTestHarness& operator=(const GLTestHarness&) = delete;

    bool IsValid() const { return m_Context != nullptr; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    GfxDeviceGLES& Device();

    /// Viewport over the whole frame, identity projection and model-view.
    void ResetView();
    void Clear(RGBA8 color, float depth = 1.0f);
    /// Draws the quad through the device's dynamic vertex buffer with the state set on the device.
    void DrawQuad(const HarnessQuad& quad);
    /// Creates a GL texture of RGBA8 pixels (rows bottom-up) with point sampling; returns its name.
    unsigned int CreateTexture(int width, int height, const std::vector<RGBA8>& pixels);

    /// The whole frame, rows bottom-up.
    std::vector<RGBA8> ReadFrame();
    RGBA8 ReadPixel(int x, int y);
    /// FNV-1a over the frame's bytes: equal frames give equal hashes (for determinism checks).
    uint64_t FrameHash();
    /// Compares one pixel; on a mismatch writes the frame's PNG and explains both colours.
    ::testing::AssertionResult PixelNear(int x, int y, RGBA8 expected, int tolerance = 2);
    /// Writes the current frame as a PNG (rows flipped to top-down).
    bool WritePNG(const std::string& path);

private:
    GLContext* m_Context = nullptr;
    int m_Width;
    int m_Height;
    bool m_WrotePNG = false;
};

std::string ToString(RGBA8 color);
/// The path of a file in the tests' output folder (made when missing).
std::string TestOutputPath(const std::string& fileName);
