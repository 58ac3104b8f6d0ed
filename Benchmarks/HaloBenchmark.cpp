// 3,000 halos drawn per frame by the halo manager (one triangle strip through the dynamic vertex buffer),
// beside the same number of bare quads written into one dynamic chunk and drawn, in the same run.
// "ratio" is the quad loop's time over the halo frame's: 1 would be parity.
#include "Benchmarks/BenchmarkSupport.h"
#include "External/GLContext/GLContext.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/EffectDrawing.h"
#include "Runtime/Camera/RenderLayers/Halo.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Sets up a camera and a halo manager once, then compares the manager's frame with a hand-written
// loop that draws equal geometry. The scene keeps each halo's position a second time, already in
// camera space, so the hand-written loop has no transform to do. Both draw functions share the
// viewport and projection set during construction and wait for GL at the end. The benchmark warms
// both, takes the loop's fastest time as baseline, then times the manager.
const int kHalos = 3000;

struct HaloScene
{
    GLContext* context = nullptr;
    HaloManager* halos = nullptr;
    std::vector<Vector3f> cameraPoints;

    HaloScene()
    {
        context = CreateGLContext();
        // Returning here leaves halos null, which is what Valid() reports.
        if (context == nullptr || !InitializeGfxDevice())
            return;
        Object::InitializeAllClasses();
        InitializeMessageIdentifiers();
        Object::InitializeClassesAfterGraphics();
        BuildMessageHandlerTables();
        InitializeTintvaultGlobals();
        auto* manager = static_cast<RenderManager*>(Object::Produce(ClassID(RenderManager)));
        GetManagerTable().m_Managers[kRenderManagerSlot] = manager;
        manager->SetWindowRect(Rectf(0, 0, 64, 64));
        Zelvo::GameObject* go = CreateGameObjectWithComponents("camera", {"Transform", "Camera"});
        Camera* camera = go->QueryComponent<Camera>();
        manager->SetCurrentCamera(camera);
        halos = static_cast<HaloManager*>(Object::Produce(ClassID(HaloManager)));
        GetManagerTable().m_Managers[kHaloManagerSlot] = halos;
        for (int i = 0; i < kHalos; ++i)
        {
            const int handle = halos->AddHalo();
            // The halos lie on a grid of 60 columns by 50 rows, which is exactly 3,000. The last
            // one, 2999, is column 59, row 49, at about (3.87, 3.84, 10).
            const Vector3f position(-4.0f + 8.0f * static_cast<float>(i % 60) / 60.0f,
                                    -4.0f + 8.0f * static_cast<float>(i / 60) / 50.0f, 10.0f);
            // The colour and the size 0.2 are repeated in DrawBareQuads; change them together or
            // the two loops no longer draw the same thing.
            halos->UpdateHalo(handle, position, ColorRGBA32(200, 150, 100, 255), 0.2f, 1);
            // Computed once with the camera as it stands now, so moving the camera later would
            // leave these points out of date.
            cameraPoints.push_back(camera->GetWorldToCameraMatrix().MultiplyPoint3(position));
        }
        gGfxDevice->SetViewport(0, 0, 64, 64);
        gGfxDevice->SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr());
    }
    bool Valid() const { return halos != nullptr; }
};

HaloScene& GetScene()
{
    static HaloScene* scene = new HaloScene();
    return *scene;
}

void DrawHalos(HaloScene& scene)
{
    scene.halos->RenderObject(3000, nullptr, std::string());
    gGL.Finish();
}

/// The least the frame must do: the same strip of 21 vertices a halo, from points already in camera
/// space, written into one chunk and drawn.
void DrawBareQuads(HaloScene& scene)
{
    // The order is fixed: get the chunk, fill it, release it with the count written, then draw it.
    // No indices are requested, as the strip uses the vertices in sequence. If no chunk is given,
    // the function returns without drawing.
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    void* data = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(kEffectVertexChannels, 21 * kHalos, 0, DynamicVBO::kTriangleStrip, &data, &indices))
        return;
    auto* out = static_cast<EffectVertex*>(data);
    const ColorRGBA32 color(200, 150, 100, 255);
    const float s = 0.2f;
    // The rim walks the eight border points of the square and repeats the first as a ninth to
    // close the loop. Each row holds the x and y offsets and then the texture coordinates.
    const float rim[9][4] = {{-s, 0, 0, 0.5f}, {-s, -s, 0, 0},  {0, -s, 0.5f, 0},
                             {s, -s, 1, 0},    {s, 0, 1, 0.5f}, {s, s, 1, 1},
                             {0, s, 0.5f, 1},  {-s, s, 0, 1},   {-s, 0, 0, 0.5f}};
    for (const Vector3f& p : scene.cameraPoints)
    {
        // The centre sits 0.333 * 0.2, about 0.067, above the rim in camera z, so the shape is a
        // shallow cone rather than a flat quad.
        const EffectVertex k{p.x, p.y, p.z + 0.333f * s, color, 0.5f, 0.5f};
        *out++ = k;
        // Alternating centre and rim turns the strip into a fan: every second triangle uses the
        // centre twice and has no area, which leaves eight visible ones. The lone centre before
        // the loop and the two after it make the joins to the neighbouring halos empty too. That
        // is 1 + 9 * 2 + 2 = 21 vertices, the number the chunk was sized for.
        for (const auto& r : rim)
        {
            *out++ = k;
            *out++ = EffectVertex{p.x + r[0], p.y + r[1], p.z, color, r[2], r[3]};
        }
        *out++ = k;
        *out++ = k;
    }
    vbo.ReleaseChunk(21 * kHalos, 0);
    vbo.DrawChunk(GetCurrentPassChannelBindings());
    gGL.Finish();
}

void BM_HalosOverBareQuads(benchmark::State& state)
{
    HaloScene& scene = GetScene();
    if (!scene.Valid())
    {
        state.SkipWithError("no GL ES 1.1 context");
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        DrawHalos(scene);
        DrawBareQuads(scene);
    }
    const double baseline = BenchmarkSupport::FastestSeconds([&] { DrawBareQuads(scene); }, 20);
    for (auto _ : state)
    {
        const double start = BenchmarkSupport::ThreadCPUSeconds();
        DrawHalos(scene);
        // Manual timing reports this value instead of the library's own clock, so only CPU time
        // spent in this thread counts.
        state.SetIterationTime(BenchmarkSupport::ThreadCPUSeconds() - start);
    }
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
    state.counters["halos"] = kHalos;
}
BENCHMARK(BM_HalosOverBareQuads)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
