/*
 * Gives graphics tests a GL context with the engine's device on top, and helpers to clear, draw
 * quads, make textures and read the result back. The constructor creates the context before the
 * device, and the destructor takes them down in reverse. Drawing goes through gGfxDevice with
 * identity matrices, so quad corners are given directly in clip space. Reading back serves single
 * pixel checks, a hash of the frame and the PNG that PixelNear writes when a check fails.
 */
#include "Tests/Support/GLTestHarness.h"

#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

GLTestHarness::GLTestHarness(int width, int height) : m_Width(width), m_Height(height)
{
    GLContextDesc desc;
    desc.width = width;
    desc.height = height;
    m_Context = CreateGLContext(desc);
    // Without a context there is no device, so the drawing and reading methods must not be called.
    if (m_Context == nullptr)
        return;
    InitializeGfxDevice();
    ResetView();
}

GLTestHarness::~GLTestHarness()
{
    ShutdownGfxDevice();
    DestroyGLContext(m_Context);
}

GfxDeviceGLES& GLTestHarness::Device()
{
    return *gGfxDevice;
}

void GLTestHarness::ResetView()
{
    // With both matrices as identity, x and y from -1 to 1 cover the whole viewport. Call this
    // again after a test has changed the view.
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gGfxDevice->SetViewport(0, 0, m_Width, m_Height);
    gGfxDevice->SetProjectionMatrix(kIdentity);
    gGfxDevice->SetModelViewMatrix(kIdentity);
}

void GLTestHarness::Clear(RGBA8 c, float depth)
{
    // Bytes become floats from 0 to 1, so 255 gives exactly 1.
    const float rgba[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    gGfxDevice->Clear(true, true, rgba, depth);
}

void GLTestHarness::DrawQuad(const HarnessQuad& q)
{
    // The mask says which channels the chunk holds and the bindings say where each one goes, so
    // the two must be extended together.
    int mask = (1 << kChannelVertex) | (1 << kChannelColor);
    VertexChannelBindings bindings;
    bindings.Bind(kChannelVertex, kTargetPosition);
    bindings.Bind(kChannelColor, kTargetColor);
    if (q.texCoords)
    {
        mask |= 1 << kChannelTexCoord0;
        bindings.Bind(kChannelTexCoord0, kTargetTexCoord0);
    }
    if (q.secondTexCoords)
    {
        mask |= 1 << kChannelTexCoord1;
        // The second coordinate set feeds the second texture unit.
        bindings.Bind(kChannelTexCoord1, kTargetTexCoord0 + 1);
    }
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    void* vertices = nullptr;
    // Asks for four vertices and no indices. If there is no room, nothing is drawn.
    if (!vbo.GetChunk(mask, 4, 0, DynamicVBO::kQuads, &vertices, nullptr))
        return;
    // Counter-clockwise from the lower left: a back face while the device's front face is GL_CW.
    const float corners[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    uint8_t* out = static_cast<uint8_t*>(vertices);
    for (int i = 0; i < 4; ++i)
    {
        // Writes the channels in the order the buffer expects: 12 bytes of position, 4 of colour,
        // then 8 for each coordinate set. A vertex is 16, 24 or 32 bytes long, and a different
        // order would scramble the quad.
        const float position[3] = {corners[i][0], corners[i][1], q.z};
        std::memcpy(out, position, 12);
        out += 12;
        std::memcpy(out, &q.color, 4);
        out += 4;
        if (q.texCoords)
        {
            std::memcpy(out, uvs[i], 8);
            out += 8;
        }
        if (q.secondTexCoords)
        {
            // The second set repeats the values of the first.
            std::memcpy(out, uvs[i], 8);
            out += 8;
        }
    }
    // Reports how many vertices were written, and has to come before the draw.
    vbo.ReleaseChunk(4, 0);
    vbo.DrawChunk(bindings);
}

unsigned int GLTestHarness::CreateTexture(int width, int height, const std::vector<RGBA8>& pixels)
{
    // Names are counted up for the whole process, so two harnesses do not hand out the same one.
    static unsigned int nextName = 1000;
    const unsigned int name = nextName++;
    // TexImage2D below fills whichever texture is bound, so this call must come first and leave
    // the new one bound.
    gGfxDevice->SetTextureParams(static_cast<int>(name), 2, 0, 1, 1, false);
    // The rows in pixels follow each other without padding. The vector must hold width * height
    // entries.
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return name;
}

std::vector<RGBA8> GLTestHarness::ReadFrame()
{
    std::vector<RGBA8> pixels(static_cast<size_t>(m_Width) * m_Height);
    // GL delivers the bottom row first, and y in ReadPixel counts from the bottom too.
    gGfxDevice->ReadPixels(0, 0, m_Width, m_Height, pixels.data());
    return pixels;
}

RGBA8 GLTestHarness::ReadPixel(int x, int y)
{
    RGBA8 pixel = {};
    gGfxDevice->ReadPixels(x, y, 1, 1, &pixel);
    return pixel;
}

uint64_t GLTestHarness::FrameHash()
{
    const std::vector<RGBA8> pixels = ReadFrame();
    // This is FNV-1a: XOR in a byte, then multiply, with overflow wrapping. The order of the bytes
    // matters, so the same colours in other places give another hash.
    uint64_t hash = 14695981039346656037ull;
    // The pixels are read as one run of bytes, which needs RGBA8 to be four bytes without padding.
    const uint8_t* bytes = &pixels[0].r;
    for (size_t i = 0; i < pixels.size() * 4; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

std::string ToString(RGBA8 c)
{
    char text[48];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return text;
}

::testing::AssertionResult GLTestHarness::PixelNear(int x, int y, RGBA8 expected, int tolerance)
{
    const RGBA8 actual = ReadPixel(x, y);
    const uint8_t* a = &actual.r;
    const uint8_t* e = &expected.r;
    for (int i = 0; i < 4; ++i)
    {
        // The bytes are widened to int, so the difference may be negative. With a tolerance of 2,
        // 250 against 253 fails.
        if (std::abs(a[i] - e[i]) > tolerance)
        {
            std::string path;
            // One image per harness is enough; if writing fails, the flag stays false and the next
            // mismatch tries again.
            if (!m_WrotePNG)
            {
                // Null when no test is running, in which case the file is named "frame".
                const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
                path = info ? std::string(info->test_suite_name()) + "." + info->name() : "frame";
                for (char& ch : path)
                {
                    // Names of parameterized tests contain slashes, which would be taken for
                    // folders.
                    if (ch == '/')
                        ch = '_';
                }
                path = TestOutputPath(path + ".png");
                m_WrotePNG = WritePNG(path);
            }
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << ToString(actual) << ", expected "
                   << ToString(expected) << " within " << tolerance
                   << (path.empty() ? "" : "; frame written to " + path);
        }
    }
    return ::testing::AssertionSuccess();
}

std::string TestOutputPath(const std::string& fileName)
{
    const std::filesystem::path folder(ZELVO_TEST_OUTPUT_DIR);
    std::error_code error;
    // With an error code this does not throw, and a folder that already exists is fine.
    std::filesystem::create_directories(folder, error);
    return (folder / fileName).string();
}

bool GLTestHarness::WritePNG(const std::string& path)
{
    const std::vector<RGBA8> pixels = ReadFrame();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so later write errors also end in
    // the cleanup below. The null checks come first because png_jmpbuf needs a valid struct.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, m_Width, m_Height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG starts with the top row and the frame with the bottom one, so the rows go out from last
    // to first: 3, 2, 1, 0 for a height of 4.
    for (int row = m_Height - 1; row >= 0; --row)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[static_cast<size_t>(row) * m_Width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}
