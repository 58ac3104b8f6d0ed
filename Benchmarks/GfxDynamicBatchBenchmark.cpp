// 5,000 small meshes per frame on the headless GL ES 1.1 device, merged by dynamic batching or drawn one
// by one. One context and one set of meshes serve every run, warmed up first, so both paths meet the same
// allocator and driver state. Time is the process's CPU time, which counts the driver's rendering threads.
#include "Benchmarks/BenchmarkSupport.h"
#include "External/GLContext/GLContext.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
using BenchmarkSupport::ProcessCPUSeconds;

// Builds one scene of small boxes, each with its own vertex buffer and world matrix, and times two
// ways of submitting the same draws. WarmScene hands the benchmarks that shared scene after a few
// untimed frames, or null once it has marked the run as skipped. Two benchmarks time one path
// each, and the third alternates them to compare them directly. Both frame functions end by
// waiting for GL to finish, so a path's driver work falls inside its own measurement.
const int kMeshesPerFrame = 5000;

/// A small box: 24 vertices with normals and texture coordinates, 36 indices.
struct BoxMesh
{
    std::vector<float> positions, normals, uvs;
    std::vector<uint16_t> indices;

    // Corners are not shared between faces, because each face needs its own normal: 6 faces of 4
    // corners give the 24 vertices, and two triangles a face give the 36 indices.
    BoxMesh()
    {
        const float s = 0.01f;
        for (int face = 0; face < 6; ++face)
        {
            // Faces come in pairs per axis, the odd one on the positive side. Face 3 gives axis 1
            // and sign +1, so y is fixed at 0.01 while corner bit 0 moves z and bit 1 moves x.
            const int axis = face / 2;
            const float sign = (face & 1) ? 1.0f : -1.0f;
            for (int corner = 0; corner < 4; ++corner)
            {
                float p[3];
                p[axis] = sign * s;
                p[(axis + 1) % 3] = ((corner & 1) ? 1 : -1) * s;
                p[(axis + 2) % 3] = ((corner & 2) ? 1 : -1) * s;
                positions.insert(positions.end(), p, p + 3);
                float n[3] = {0, 0, 0};
                n[axis] = sign;
                normals.insert(normals.end(), n, n + 3);
                uvs.insert(uvs.end(), {static_cast<float>(corner & 1), static_cast<float>(corner >> 1)});
            }
            // Each face's indices start at its own first vertex: face 3 starts at 12 and adds 12,
            // 13, 15 and 12, 15, 14.
            const uint16_t v = static_cast<uint16_t>(face * 4);
            indices.insert(indices.end(), {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 3), v,
                                           static_cast<uint16_t>(v + 3), static_cast<uint16_t>(v + 2)});
        }
    }

    // The result only points into this mesh's vectors, so the mesh must outlive it and stay
    // unchanged while it is used. The two counts are fixed numbers and must follow any change to
    // the constructor's loops.
    VertexStreams Streams()
    {
        VertexStreams s;
        s.channelData[kChannelVertex] = positions.data();
        s.channelData[kChannelNormal] = normals.data();
        s.channelData[kChannelTexCoord0] = uvs.data();
        s.indexData = indices.data();
        s.vertexCount = 24;
        s.indexCount = 36;
        return s;
    }
};

struct Scene
{
    GLContext* context = nullptr;
    BoxMesh box;
    std::vector<VBO*> vbos;
    std::vector<std::array<float, 16>> worlds;
    VertexChannelBindings bindings;
    const int channelMask = 1 | 2 | 8;

    Scene()
    {
        context = CreateGLContext();
        // A failure here leaves the mesh list empty; callers have to check Valid() before drawing.
        if (context == nullptr || !InitializeGfxDevice())
            return;
        gGfxDevice->SetViewport(0, 0, 64, 64);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        gGfxDevice->SetProjectionMatrix(identity);
        gGfxDevice->SetDepthState(1, 4);
        bindings.Bind(kChannelVertex, kTargetPosition);
        bindings.Bind(kChannelNormal, kTargetNormal);
        bindings.Bind(kChannelTexCoord0, kTargetTexCoord0);
        const VertexStreams streams = box.Streams();
        for (int i = 0; i < kMeshesPerFrame; ++i)
        {
            VBO* vbo = gGfxDevice->CreateVBO();
            vbo->UpdateVertexData(streams);
            vbo->UpdateIndexData(streams);
            vbos.push_back(vbo);
            std::array<float, 16> world = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            // The boxes form a grid of 70 columns and 72 rows, the last row partly filled. With
            // identity view and projection these are clip coordinates: mesh 4999 is column 29, row
            // 71, at about (-0.16, 0.92). Columns are about 0.027 apart and boxes 0.02 wide, so
            // neighbours do not overlap.
            world[12] = -0.95f + 1.9f * static_cast<float>(i % 70) / 70.0f;
            world[13] = -0.95f + 1.9f * static_cast<float>(i / 70) / 72.0f;
            worlds.push_back(world);
        }
    }
    ~Scene()
    {
        // The buffers go back through the device, so they must be deleted before it shuts down,
        // and the context goes last.
        for (VBO* vbo : vbos)
            gGfxDevice->DeleteVBO(vbo);
        ShutdownGfxDevice();
        DestroyGLContext(context);
    }
    bool Valid() const { return context != nullptr && gGfxDevice != nullptr; }
};

// Being the identity, it lets the unbatched path pass a world matrix as the whole model-view
// matrix and still place the boxes where the batched path does. Any other view would have to be
// multiplied in there.
const float kView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

/// Built on first use and kept for the program's life: a fresh context per run would measure the driver's
/// first-use costs instead of the draws.
Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

void DrawBatchedFrame(Scene& scene)
{
    const float clear[4] = {0, 0, 0, 1};
    gGfxDevice->Clear(true, true, clear, 1.0f);
    EnableDynamicBatching();
    for (int i = 0; i < kMeshesPerFrame; ++i)
    {
        // Set before each draw, since every box has its own placement. The view is left out here
        // and given once to the flush.
        SetCurrentDrawMatrix(scene.worlds[i].data());
        scene.vbos[i]->DrawVBO(scene.bindings, 0, 36, false, 12, 0, 24, 0, scene.channelMask);
    }
    FlushRetainedDrawCalls(kView);
    EndDynamicBatching();
    // Finish blocks until GL has completed the commands, so no work of this frame leaks into the
    // next measurement.
    gGL.Finish();
}

void DrawUnbatchedFrame(Scene& scene)
{
    const float clear[4] = {0, 0, 0, 1};
    gGfxDevice->Clear(true, true, clear, 1.0f);
    for (int i = 0; i < kMeshesPerFrame; ++i)
    {
        gGfxDevice->SetModelViewMatrix(scene.worlds[i].data());
        scene.vbos[i]->DrawVBO(scene.bindings, 0, 36, false, 12, 0, 24, 0, scene.channelMask);
    }
    gGL.Finish();
}

Scene* WarmScene(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.Valid())
    {
        state.SkipWithError("no GL ES 1.1 context");
        return nullptr;
    }
    // Both paths are warmed whichever one is measured, so the order in which the benchmarks run
    // matters less.
    for (int i = 0; i < 3; ++i)
    {
        DrawBatchedFrame(scene);
        DrawUnbatchedFrame(scene);
    }
    return &scene;
}

template <void (*DrawFrame)(Scene&)>
void BM_Frames(benchmark::State& state)
{
    Scene* scene = WarmScene(state);
    if (scene == nullptr)
        return;
    // Cleared after the warm-up, so that the draw calls divided by the iterations below belong to
    // the timed frames alone.
    GfxDeviceGLES::ResetFrameStats(gGfxDevice->GetFrameStats());
    const double start = ProcessCPUSeconds();
    for (auto _ : state)
        DrawFrame(*scene);
    const double milliseconds = (ProcessCPUSeconds() - start) * 1000.0;
    // For example, 100 frames of 5,000 meshes in 250 ms of CPU time give 2,000 meshes per
    // millisecond. The guard covers a clock that has not advanced.
    state.counters["meshes_per_cpu_ms"] =
        milliseconds > 0 ? static_cast<double>(state.iterations()) * kMeshesPerFrame / milliseconds : 0.0;
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(gGfxDevice->GetFrameStats().drawCalls) / static_cast<double>(state.iterations());
}

void BM_DynamicBatched(benchmark::State& state)
{
    BM_Frames<DrawBatchedFrame>(state);
}
BENCHMARK(BM_DynamicBatched)->Unit(benchmark::kMillisecond);

void BM_Unbatched(benchmark::State& state)
{
    BM_Frames<DrawUnbatchedFrame>(state);
}
BENCHMARK(BM_Unbatched)->Unit(benchmark::kMillisecond);

/// Both paths frame by frame in one loop. "ratio" is batched over unbatched in meshes per CPU second, so
/// above 1 means batching pays.
void BM_BatchedOverUnbatched(benchmark::State& state)
{
    Scene* scene = WarmScene(state);
    if (scene == nullptr)
        return;
    double batched = 0.0;
    double unbatched = 0.0;
    for (auto _ : state)
    {
        double start = ProcessCPUSeconds();
        DrawBatchedFrame(*scene);
        // One reading ends the batched span and starts the unbatched one. Alternating the paths
        // within an iteration spreads any drift in machine speed over both.
        double middle = ProcessCPUSeconds();
        DrawUnbatchedFrame(*scene);
        unbatched += ProcessCPUSeconds() - middle;
        batched += middle - start;
    }
    // Both paths draw the same meshes, so the throughput ratio is the inverse ratio of the times:
    // 2 s batched against 5 s unbatched gives 2.5.
    state.counters["ratio"] = batched > 0.0 ? unbatched / batched : 0.0;
}
BENCHMARK(BM_BatchedOverUnbatched)->Unit(benchmark::kMillisecond);
} // namespace
