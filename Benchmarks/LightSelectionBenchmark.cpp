// Per-object light selection for 2,000 objects under 16 lights, for two cameras (each camera's render loop
// selects for every object it draws), beside a plain loop that scores the same lights at the same points,
// sorts them and keeps the eight brightest: the ratio shows what the light set, the bounds tests and the
// block buffers cost.
#include "Benchmarks/BenchmarkSupport.h"
#include "Benchmarks/PlainLightScoring.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
// Times SelectLights over a whole field of objects and weighs it against plain arithmetic on the
// same data. LitScene builds the lights, the render settings and one CullNode and SceneNode per
// object; the benchmark then flattens the lights and copies the object positions out for the plain
// loop. The baseline is measured first, outside the timed iterations, and covers both cameras,
// just as one iteration does, so the two times compare directly. Both sides feed a running total
// to DoNotOptimize, without which the compiler could drop the work.
constexpr int kObjectCount = 2000;
constexpr int kLightCount = 16;
constexpr int kCameraCount = 2;

// Gives each SceneNode a renderer to point at. The overrides supply no position: the objects'
// places come from CullNode::worldMatrix instead.
struct BenchRenderer : BaseRenderer
{
    void FillSceneNodeData(SceneNode&, CullNode&, int) override {}
    void GetWorldMatrixNoScale(Matrix4x4f& out) const override { out = Matrix4x4f(); }
};

// Owns the settings and the game objects, and its nodes point into its own vectors, so a copy
// would refer to the original's elements and delete the same objects twice.
struct LitScene
{
    LitScene()
    {
        // The benchmark library may call the benchmark function several times, and each call
        // builds a LitScene; the function-local static runs the class and message setup once per
        // process.
        static const bool initialized = []
        {
            Object::InitializeAllClasses();
            InitializeMessageIdentifiers();
            Object::InitializeClassesAfterGraphics();
            BuildMessageHandlerTables();
            RegisterDefaultTagsAndLayers();
            return true;
        }();
        (void)initialized;
        settings = static_cast<RenderSettings*>(Object::Produce(ClassID(RenderSettings)));
        settings->Reset();
        GetManagerTable().m_Managers[kRenderSettingsSlot] = settings;
        // Point lights on a ring through the field of objects, one directional light, a few spots.
        for (int i = 0; i < kLightCount; ++i)
        {
            Zelvo::GameObject* go = CreateGameObjectWithComponents("Light", {"Transform"});
            gameObjects.push_back(go);
            // Four lights to a row, 10 units apart: light 6 stands at x = 10 * (6 % 4) = 20, z =
            // 10 * (6 / 4) = 10.
            go->QueryComponent<Transform>()->SetPosition(Vector3f(10.0f * (i % 4), 2.0f, 10.0f * (i / 4)));
            auto* light = static_cast<Light*>(Object::Produce(ClassID(Light)));
            light->Reset();
            // Light 0 is directional, lights 5, 10 and 15 are spots and the other twelve are
            // points. The test for 0 must come first, as 0 % 5 is 0 too.
            light->SetType(i == 0 ? Light::kLightDirectional
                                  : (i % 5 == 0 ? Light::kLightSpot : Light::kLightPoint));
            light->SetRange(12.0f);
            light->SetIntensity(0.5f + 0.1f * i);
            go->AddComponentInternal(light);
            lights.push_back(light);
        }
        // The vectors get their final size before the loop takes the addresses of their elements;
        // growing them afterwards could move the elements and leave the nodes dangling.
        renderers.resize(kObjectCount);
        nodes.resize(kObjectCount);
        records.resize(kObjectCount);
        for (int i = 0; i < kObjectCount; ++i)
        {
            records[i] = CullNode{};
            // Fifty objects to a row, 0.8 apart, in 40 rows: object 120 lies at x = 0.8 * 20 = 16,
            // z = 0.8 * 2 = 1.6.
            records[i].worldMatrix.SetTranslate(Vector3f(0.8f * (i % 50), 0.0f, 0.8f * (i / 50)));
            records[i].worldBounds = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
            nodes[i].cullNode = &records[i];
            nodes[i].renderer = &renderers[i];
        }
    }
    ~LitScene()
    {
        for (Zelvo::GameObject* go : gameObjects)
            DeleteObject(go);
        // The slot is cleared before the settings are deleted, so the manager table is not left
        // pointing at a deleted object.
        GetManagerTable().m_Managers[kRenderSettingsSlot] = nullptr;
        DeleteObject(settings);
    }

    RenderSettings* settings;
    std::vector<Zelvo::GameObject*> gameObjects;
    std::vector<Light*> lights;
    std::vector<BenchRenderer> renderers;
    std::vector<SceneNode> nodes;
    std::vector<CullNode> records;
};

// The same scoring as plain arithmetic over flat arrays.
float PlainSelection(const std::vector<PlainLightScoring::PlainLight>& lights,
                     const std::vector<Vector3f>& positions)
{
    float checksum = 0.0f;
    for (const Vector3f& p : positions)
        checksum += PlainLightScoring::ScoreBrightest(lights, p);
    return checksum;
}

void BM_SelectLights(benchmark::State& state)
{
    LitScene scene;
    const std::vector<PlainLightScoring::PlainLight> plain = PlainLightScoring::FromLights(scene.lights);
    std::vector<Vector3f> positions;
    for (const CullNode& record : scene.records)
        positions.push_back(record.worldMatrix.GetPosition());
    float sink = 0.0f;
    const double baseline = BenchmarkSupport::FastestSeconds(
        [&]
        {
            for (int camera = 0; camera < kCameraCount; ++camera)
                sink += PlainSelection(plain, positions);
        },
        20);
    benchmark::DoNotOptimize(sink);

    LightBuffer blocks, scratch;
    int vertexLights = 0;
    for (auto _ : state)
    {
        for (int camera = 0; camera < kCameraCount; ++camera)
        {
            // Starts each camera with an empty buffer, so that the selections of earlier cameras
            // and iterations do not pile up in it.
            blocks.Clear();
            for (int i = 0; i < kObjectCount; ++i)
            {
                // The result is an offset into blocks, good for reading this object's block until
                // the next Clear.
                const size_t offset = SelectLights(*scene.settings, scene.nodes[i], scene.records[i], 0,
                                                   false, blocks, scratch);
                vertexLights += blocks.GetBlock(offset).vertexCount;
            }
        }
    }
    benchmark::DoNotOptimize(vertexLights);
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_SelectLights)->Unit(benchmark::kMillisecond);
} // namespace
