// The reference scene's frame time, headless on llvmpipe: the lit test scene (a directional and a point
// light, fog, a six-sided sky, textured meshes) played by the player's own start-up and frame loop at the
// player's 320 x 480, each frame finished on the GPU. Beside it, in the same run and context, a bare GL ES
// loop puts the same pixels on the screen without the engine: a clear and one full-screen quad textured
// with the frame the engine drew. The ratio is the bare loop's time over the engine's.
#include "External/GLContext/GLContext.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Mono/ManagedBuildFolder.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/File.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#ifndef ZELVO_BENCH_LIT_SCENE_DIR
#define ZELVO_BENCH_LIT_SCENE_DIR "" // built without the tests: the benchmark reports that it cannot start
#endif

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 480;

bool StartPlayer()
{
    static const bool started = []
    {
        const std::string data = ZELVO_BENCH_LIT_SCENE_DIR;
        const std::string bundle = std::filesystem::path(data).parent_path().string();
        SetBundlePath(bundle);
        InstallEngineLevelServices();
        GLContextDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        return StartMonoRuntime(ManagedBuildFolder(), ManagedBuildFolder()) &&
               PlayerInitEngineNoGraphics(data, bundle) && CreateGLContext(desc) != nullptr &&
               InitializeGfxDevice() && PlayerInitEngineGraphics(false) && (PlayerLoadFirstLevel(), true);
    }();
    return started;
}

double SecondsOf(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// The bare loop's fastest frame over `rounds`, drawing `pixels` (rows bottom-up) as a full-screen quad.
double BareFrameSeconds(const std::vector<unsigned char>& pixels, int rounds)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // llvmpipe takes any size: the frame goes up as it is.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
    double best = 1e9;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, positions);
        glTexCoordPointer(2, GL_FLOAT, 0, uvs);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFinish();
        best = std::min(best, SecondsOf(start));
    }
    glDeleteTextures(1, &texture);
    return best;
}
} // namespace

static void LitSceneFrame(benchmark::State& state)
{
    if (!StartPlayer())
    {
        state.SkipWithError("the player could not start on the lit scene");
        return;
    }
    // A few frames first: the first frame presents nothing and uploads what the level holds.
    for (int i = 0; i < 5; ++i)
        PlayerLoop();
    glFinish();
    for (auto _ : state)
    {
        PlayerLoop();
        glFinish();
    }
    // The bare loop leaves the device's cached state stale, so it runs after the engine's frames.
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const double bare = BareFrameSeconds(pixels, 50);
    state.counters["bare_gl_ms"] = bare * 1000.0;
    state.counters["ratio"] = benchmark::Counter(bare, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LitSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
