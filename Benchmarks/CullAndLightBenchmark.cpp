// One frame's visibility work for two cameras over 2,000 renderers filed in the scene tree under 16 lights:
// each camera culls the scene (records, visible list, visibility bookkeeping) and then selects the vertex
// lights of every renderer it found, as its render loop does. Beside it, in the same run, a plain loop
// tests the same boxes against the same frustum planes and scores the same lights at the visible ones,
// keeping the eight brightest: the ratio shows what the scene, the records, the light set and the light
// blocks cost over the bare arithmetic.
#include "Benchmarks/BenchmarkSupport.h"
#include "Benchmarks/PlainLightScoring.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int kRendererCount = 2000;
constexpr int kLightCount = 16;
constexpr Vector3f kExtent(0.5f, 0.5f, 0.5f);

/// A renderer that is only a box in the world.
class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(const Vector3f& center) : m_Center(center) {}
    void FillSceneNodeData(SceneNode& node, CullNode& record, int) override
    {
        m_SceneHandle = &node;
        record.worldMatrix.SetTranslate(m_Center);
        record.worldBounds = AABB(Vector3f::zero, kExtent);
    }
    void GetWorldMatrixNoScale(Matrix4x4f& out) const override { out.SetTranslate(m_Center); }
    AABB GetWorldAABB() override { return AABB(m_Center, kExtent); }
    const Vector3f& Center() const { return m_Center; }

private:
    Vector3f m_Center;
};

struct LitCullScene
{
    LitCullScene()
    {
        Object::InitializeAllClasses();
        InitializeMessageIdentifiers();
        Object::InitializeClassesAfterGraphics();
        BuildMessageHandlerTables();
        RegisterDefaultTagsAndLayers();
        settings = static_cast<RenderSettings*>(Object::Produce(ClassID(RenderSettings)));
        settings->Reset();
        GetManagerTable().m_Managers[kRenderSettingsSlot] = settings;
        scene = static_cast<Zelvo::Scene*>(Object::Produce(ClassID(Scene)));
        GetManagerTable().m_Managers[kSceneSlot] = scene;
        for (int i = 0; i < kRendererCount; ++i)
        {
            // A 40 x 50 grid in front of both cameras, half of it outside their view.
            const Vector3f center(static_cast<float>(i % 40) * 2.0f - 40.0f, 0.0f,
                                  static_cast<float>(i / 40) * 2.0f);
            renderers.push_back(std::make_unique<BoxRenderer>(center));
            renderers.back()->m_SceneHandle = scene->AddRenderer(*renderers.back());
        }
        // Point lights on a grid through the field, one directional light, a few spots.
        for (int i = 0; i < kLightCount; ++i)
        {
            Zelvo::GameObject* go = CreateGameObjectWithComponents("Light", {"Transform"});
            go->QueryComponent<Transform>()->SetPosition(
                Vector3f(20.0f * (i % 4) - 40.0f, 2.0f, 25.0f * static_cast<float>(i / 4)));
            auto* light = static_cast<Light*>(Object::Produce(ClassID(Light)));
            light->Reset();
            light->SetType(i == 0 ? Light::kLightDirectional
                                  : (i % 5 == 0 ? Light::kLightSpot : Light::kLightPoint));
            light->SetRange(15.0f);
            light->SetIntensity(0.5f + 0.1f * static_cast<float>(i));
            go->AddComponentInternal(light);
            lights.push_back(light);
        }
        for (int c = 0; c < 2; ++c)
        {
            Zelvo::GameObject* go = CreateGameObjectWithComponents("camera", {"Transform", "Camera"});
            go->QueryComponent<Transform>()->SetPosition(Vector3f(c == 0 ? -10.0f : 10.0f, 1.0f, -5.0f));
            cameras.push_back(go->QueryComponent<Camera>());
        }
    }
    RenderSettings* settings;
    Zelvo::Scene* scene;
    std::vector<std::unique_ptr<BoxRenderer>> renderers;
    std::vector<Light*> lights;
    std::vector<Camera*> cameras;
};

LitCullScene& Scene()
{
    static LitCullScene scene;
    return scene;
}

float PlainFrame(const LitCullScene& s, const Plane planes[2][6],
                 const std::vector<PlainLightScoring::PlainLight>& lights)
{
    float checksum = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (const auto& renderer : s.renderers)
            if (!IsAABBOutsidePlanes(renderer->m_SceneHandle->bounds, planes[c], 6))
                checksum += PlainLightScoring::ScoreBrightest(lights, renderer->Center());
    return checksum;
}

void BM_CullAndSelectLightsTwoCameras(benchmark::State& state)
{
    LitCullScene& s = Scene();
    Plane planes[2][6];
    for (int c = 0; c < 2; ++c)
        ExtractProjectionPlanes(s.cameras[static_cast<size_t>(c)]->GetWorldToClipMatrix(), planes[c]);
    const std::vector<PlainLightScoring::PlainLight> plain = PlainLightScoring::FromLights(s.lights);
    float sink = 0.0f;
    const double baseline =
        BenchmarkSupport::FastestSeconds([&] { sink += PlainFrame(s, planes, plain); }, 20);
    benchmark::DoNotOptimize(sink);

    LightBuffer blocks, scratch;
    size_t visible = 0;
    int vertexLights = 0;
    for (auto _ : state)
    {
        for (Camera* camera : s.cameras)
        {
            camera->Cull(false, camera->GetPosition(), false);
            blocks.Clear();
            for (CullNode* record : camera->GetVisibleRenderers())
            {
                const size_t offset =
                    SelectLights(*s.settings, *record->node, *record, 0, false, blocks, scratch);
                vertexLights += blocks.GetBlock(offset).vertexCount;
            }
            visible += camera->GetVisibleRenderers().size();
        }
    }
    benchmark::DoNotOptimize(visible);
    benchmark::DoNotOptimize(vertexLights);
    state.counters["visible"] = static_cast<double>(visible) / static_cast<double>(state.iterations());
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_CullAndSelectLightsTwoCameras)->Unit(benchmark::kMillisecond);
} // namespace
