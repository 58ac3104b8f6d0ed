#pragma once
// Everything a camera draws: what the scene tree, culling, the render loop and the screen-projected passes
// need of a renderer. The renderer components and the immediate renderers implement it.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct CullNode;
struct SceneNode;
namespace Zelvo
{
class Material;
}

class BaseRenderer
{
public:
    virtual ~BaseRenderer() = default;
    /// Draws one sub-mesh with whatever pass is set on the device.
    virtual void Render(int /*subsetIndex*/) {}
    /// Applies the renderer's own property overrides before a draw; true when it changed the material.
    virtual bool ApplyCustomProperties(int /*subsetIndex*/) { return false; }
    /// Writes into the record: always sendWillRenderObject; with parts & 0x4 the world matrix and the
    /// transform type; with parts & 0x8 the world bounds. The renderer remembers the scene node.
    virtual void FillSceneNodeData(SceneNode& node, CullNode& record, int parts) = 0;
    /// Fires when a record is made for the renderer: some camera sees it.
    virtual void BecameVisible() {}
    /// Fires after the renderer's record is released for the last time.
    virtual void BecameInvisible() {}
    /// The renderer's translation-rotation world matrix.
    virtual void GetWorldMatrixNoScale(Matrix4x4f& out) const = 0;
    /// The world bounds the scene files the renderer by.
    virtual AABB GetWorldAABB() { return GetLocalAABB(); }
    virtual AABB GetLocalAABB() { return AABB(Vector3f::zero, Vector3f::zero); }
    virtual int GetLayer() { return 0; }
    /// 1 << layer, 0 for a layer of 32 or more.
    uint32_t GetLayerMask()
    {
        const int layer = GetLayer();
        return layer >= 0 && layer < 32 ? 1u << layer : 0u;
    }
    virtual bool IsIntermediate() const { return false; }
    virtual int GetMaterialCount() const { return 0; }
    virtual PPtr<Zelvo::Material> GetMaterial(int /*index*/) const { return PPtr<Zelvo::Material>(); }
    /// The sub-mesh a material slot draws.
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    /// Non-zero for renderers drawing a part of a combined static mesh.
    virtual int GetStaticBatchKey() const { return 0; }

    /// -1 for none (stored as 255).
    int GetLightmapIndex() const { return m_LightmapIndex == 255 ? -1 : m_LightmapIndex; }
    /// -1 and 0..254 are kept; anything else is logged and stored as none.
    void SetLightmapIndex(int index);
    /// True while some camera's last culling found the renderer.
    bool IsVisibleInScene() const;

    /// Non-null while the renderer is filed in the scene.
    SceneNode* m_SceneHandle = nullptr;
    float m_LightmapTilingOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    uint8_t m_LightmapIndex = 255;
};
