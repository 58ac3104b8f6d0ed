#pragma once
// Lights in a small scene: the camera test scene's engine set-up, render settings in their slot, light
// game objects, and a renderer stand-in with a record as the culler would fill it.
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Tests/Camera/CameraTestScene.h"

#include <string>
#include <vector>

struct FakeRenderer : BaseRenderer
{
    void FillSceneNodeData(SceneNode&, CullNode&, int) override {}
    void GetWorldMatrixNoScale(Matrix4x4f& out) const override { out = Matrix4x4f(); }
    /// The layer of the lowest bit of layerMask (32, outside every mask, for none).
    int GetLayer() override
    {
        for (int layer = 0; layer < 32; ++layer)
            if ((layerMask >> layer) & 1u)
                return layer;
        return 32;
    }
    uint32_t layerMask = 1;
};

/// One drawn object: a renderer, its scene node and the record with its matrix and local bounds.
struct LitObject
{
    explicit LitObject(const Vector3f& position = Vector3f::zero,
                       const Vector3f& extents = Vector3f(0.5f, 0.5f, 0.5f),
                       const Quaternionf& rotation = Quaternionf::identity())
    {
        record = CullNode{};
        record.worldMatrix.SetTR(position, rotation);
        record.worldBounds = AABB(Vector3f::zero, extents);
        record.node = &node;
        node.cullNode = &record;
        node.renderer = &renderer;
    }
    LitObject(const LitObject&) = delete;
    FakeRenderer renderer;
    SceneNode node;
    CullNode record;
};

class LightTestScene
{
public:
    LightTestScene()
    {
        m_Settings = static_cast<RenderSettings*>(Object::Produce(ClassID(RenderSettings)));
        m_Settings->Reset();
        GetManagerTable().m_Managers[kRenderSettingsSlot] = m_Settings;
    }
    ~LightTestScene()
    {
        for (int id : m_GameObjects)
            DeleteObject(Object::LookupInstanceID(id));
        GetManagerTable().m_Managers[kRenderSettingsSlot] = nullptr;
        // The shader globals keep the last fog and ambient applied: later frames in this process would be
        // drawn in them.
        m_Settings->Reset();
        m_Settings->SetUseFog(false);
        DeleteObject(m_Settings);
    }
    LightTestScene(const LightTestScene&) = delete;
    LightTestScene& operator=(const LightTestScene&) = delete;

    RenderSettings& Settings() { return *m_Settings; }
    CameraTestScene& Scene() { return m_Scene; }

    /// An enabled light on an active game object (so in the light set).
    Light& AddLight(int type, const Vector3f& position, float intensity = 1.0f, float range = 10.0f,
                    const Quaternionf& rotation = Quaternionf::identity())
    {
        Zelvo::GameObject* gameObject =
            CreateGameObjectWithComponents("Light " + std::to_string(m_GameObjects.size()), {"Transform"});
        m_GameObjects.push_back(gameObject->GetInstanceID());
        Transform& transform = *gameObject->QueryComponent<Transform>();
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        auto* light = static_cast<Light*>(Object::Produce(ClassID(Light)));
        light->Reset();
        light->SetType(type);
        light->SetIntensity(intensity);
        light->SetRange(range);
        gameObject->AddComponentInternal(light);
        return *light;
    }

    static Transform& TransformOf(Light& light) { return *light.GetGameObject().QueryComponent<Transform>(); }

private:
    CameraTestScene m_Scene;
    RenderSettings* m_Settings;
    std::vector<int> m_GameObjects;
};
