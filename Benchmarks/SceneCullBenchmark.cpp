// Culling 2,000 renderers filed in the scene tree for two cameras a frame (visibility records, the
// camera's visible list, the visibility bookkeeping), beside a plain loop that tests the same boxes against
// the same frustum planes: the ratio shows what the scene and the records cost over the bare plane tests.
// Per-object light selection runs in the render loop through its lighting hooks, not in this step.
#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/BaseRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kRendererCount = 2000;

/// A renderer that is only a box in the world.
class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(const AABB& box) : m_Box(box) {}
    void FillSceneNodeData(SceneNode& node, CullNode& record, int) override
    {
        m_SceneHandle = &node;
        record.worldBounds = m_Box;
    }
    void GetWorldMatrixNoScale(Matrix4x4f& out) const override { out = Matrix4x4f(); }
    AABB GetWorldAABB() override { return m_Box; }

private:
    AABB m_Box;
};

struct CullScene
{
    CullScene()
    {
        Object::InitializeAllClasses();
        InitializeMessageIdentifiers();
        BuildMessageHandlerTables();
        scene = static_cast<Zelvo::Scene*>(Object::Produce(ClassID(Scene)));
        GetManagerTable().m_Managers[kSceneSlot] = scene;
        for (int i = 0; i < kRendererCount; ++i)
        {
            // A 40 x 50 grid in front of both cameras, half of it outside their view.
            const Vector3f center(static_cast<float>(i % 40) * 2.0f - 40.0f, 0.0f,
                                  static_cast<float>(i / 40) * 2.0f);
            renderers.push_back(std::make_unique<BoxRenderer>(AABB(center, Vector3f(0.5f, 0.5f, 0.5f))));
            renderers.back()->m_SceneHandle = scene->AddRenderer(*renderers.back());
        }
        for (int c = 0; c < 2; ++c)
        {
            Zelvo::GameObject* go = CreateGameObjectWithComponents("camera", {"Transform", "Camera"});
            go->QueryComponent<Transform>()->SetPosition(Vector3f(c == 0 ? -10.0f : 10.0f, 1.0f, -5.0f));
            cameras.push_back(go->QueryComponent<Camera>());
        }
    }
    Zelvo::Scene* scene;
    std::vector<std::unique_ptr<BoxRenderer>> renderers;
    std::vector<Camera*> cameras;
};

CullScene& Scene()
{
    static CullScene scene;
    return scene;
}

int PlainCull(const CullScene& s, const Plane planes[2][6])
{
    int found = 0;
    for (int c = 0; c < 2; ++c)
        for (const auto& renderer : s.renderers)
            found += IsAABBOutsidePlanes(renderer->m_SceneHandle->bounds, planes[c], 6) ? 0 : 1;
    return found;
}

void BM_CullTwoCameras(benchmark::State& state)
{
    CullScene& s = Scene();
    Plane planes[2][6];
    for (int c = 0; c < 2; ++c)
        ExtractProjectionPlanes(s.cameras[static_cast<size_t>(c)]->GetWorldToClipMatrix(), planes[c]);
    const double baseline =
        BenchmarkSupport::FastestSeconds([&] { benchmark::DoNotOptimize(PlainCull(s, planes)); });
    size_t visible = 0;
    for (auto _ : state)
    {
        for (Camera* camera : s.cameras)
        {
            // The camera empties its visible list before each culling; the culling appends to it.
            camera->GetVisibleRenderers().clear();
            CullCameraScene(*camera, false);
            visible += camera->GetVisibleRenderers().size();
        }
    }
    benchmark::DoNotOptimize(visible);
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_CullTwoCameras);
} // namespace
