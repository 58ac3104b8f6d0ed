/*
 * Makes renderers that belong to no component, queues them on a camera or on the scene, and
 * deletes them when that list is cleared. DrawMeshLater builds the renderer, copies the property
 * block and only then hands over ownership. The constructor hooks the renderer into its mesh's
 * user list, and the mesh's notification later clears the pointer, so drawing and bounds have to
 * cope with a null mesh. One pool supplies the memory of all instances.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstring>

namespace
{
MemoryPool& RendererPool()
{
    static MemoryPool pool(sizeof(IntermediateRenderer), 64, "IntermediateRenderer");
    return pool;
}
} // namespace

void* IntermediateRenderer::operator new(size_t size)
{
    // A request larger than one block, such as a bigger derived class would make, never reaches
    // the pool and ends in bad_alloc, as does a failed pool allocation.
    void* block = size <= RendererPool().GetBlockSize() ? RendererPool().Allocate() : nullptr;
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void IntermediateRenderer::operator delete(void* block)
{
    RendererPool().Deallocate(block);
}

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                           PPtr<Zelvo::Material> material, int layer, bool castShadows,
                                           bool receiveShadows, int subMeshIndex)
    : m_Material(material), m_Mesh(mesh), m_Layer(layer), m_SubMeshIndex(subMeshIndex)
{
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    // Has to come before the assignments below, which it would wipe. It also leaves transformType
    // at 0, the value passed to TransformAABB further down.
    std::memset(static_cast<void*>(&m_Record), 0, sizeof(m_Record));
    m_Record.worldMatrix = matrix;
    m_Record.node = &m_Node;
    m_MeshLink.renderer = this;
    m_MeshLink.intermediateNotify = &OnMeshNotification;
    if (m_Mesh != nullptr)
        m_Mesh->AddIntermediateRenderer(m_MeshLink);
    TransformAABB(GetLocalAABB(), matrix, 0, m_Node.bounds);
    m_Node.cullNode = &m_Record;
    m_Node.renderer = this;
    m_Node.layer = layer;
    FillSceneNodeData(m_Node, m_Record, CullNode::kBoundsStale);
    gCurrentCullNode = nullptr;
}

IntermediateRenderer::~IntermediateRenderer()
{
    // Both links are members of this object, so they must leave their lists before the block goes
    // back to the pool.
    m_MeshLink.Unlink();
    m_Node.Unlink();
}

void IntermediateRenderer::OnMeshNotification(MeshUserNode& node, int mode)
{
    // The cast holds because the constructor sets this callback only on a MeshLink. After mode 0
    // Render draws nothing and the local bounds shrink to a zero box.
    if (mode == 0)
        static_cast<MeshLink&>(node).renderer->m_Mesh = nullptr;
}

void IntermediateRenderer::Render(int)
{
    if (m_Mesh != nullptr)
        DrawMeshUtility::DrawMeshSubset(*m_Mesh, m_SubMeshIndex);
}

bool IntermediateRenderer::ApplyCustomProperties(int)
{
    Zelvo::Material* material = m_Material.Get();
    if (m_Properties == nullptr || material == nullptr)
        return false;
    // The values go into the material itself, not into a copy, so the device's combiner cache is
    // dropped afterwards.
    m_Properties->ApplyTo(*material);
    if (gGfxDevice != nullptr)
        gGfxDevice->InvalidateTextureCombinerCache();
    return true;
}

void IntermediateRenderer::FillSceneNodeData(SceneNode& node, CullNode& record, int parts)
{
    // The matrix stays as constructed: only the bounds are refreshed.
    m_SceneHandle = &node;
    record.sendWillRenderObject = 0;
    if (parts & CullNode::kBoundsStale)
        record.worldBounds = GetLocalAABB();
}

AABB IntermediateRenderer::GetWorldAABB()
{
    AABB out;
    TransformAABB(GetLocalAABB(), m_Record.worldMatrix, m_Record.transformType, out);
    return out;
}

AABB IntermediateRenderer::GetLocalAABB()
{
    return m_Mesh != nullptr ? m_Mesh->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
}

void IntermediateRenderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    m_Properties = std::make_unique<MaterialPropertyBlock>();
    m_Properties->AppendBytes(block.data, block.used);
}

void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera)
{
    if (renderer == nullptr)
        return;
    // Ownership passes on here: a given camera takes precedence, and the scene is asked only
    // without one.
    if (camera != nullptr)
        camera->GetIntermediateRenderers().push_back(renderer);
    else if (Zelvo::Scene* scene = GetScene())
        scene->AddIntermediateRenderer(renderer);
    else
        delete renderer; // nothing would ever draw or free it
}

void ClearIntermediateRenderers(std::vector<BaseRenderer*>& renderers, size_t first)
{
    if (first >= renderers.size())
        return;
    // A destructor may run code that queues more: take the tail out first.
    std::vector<BaseRenderer*> tail(renderers.begin() + static_cast<std::ptrdiff_t>(first), renderers.end());
    // With five entries and first = 2, entries 2 to 4 are deleted and the list keeps two. Whatever
    // a destructor queues lands at index 2 and survives.
    renderers.resize(first);
    for (BaseRenderer* renderer : tail)
        delete renderer;
}

IntermediateRenderer* DrawMeshLater(Mesh* mesh, const Matrix4x4f& matrix, PPtr<Zelvo::Material> material,
                                    int layer, Camera* camera, int subMeshIndex,
                                    const MaterialPropertyBlock* properties, bool castShadows,
                                    bool receiveShadows)
{
    IntermediateRenderer* renderer =
        new IntermediateRenderer(matrix, mesh, material, layer, castShadows, receiveShadows, subMeshIndex);
    if (properties != nullptr)
        renderer->SetPropertyBlock(*properties);
    AddIntermediateRenderer(renderer, camera);
    return renderer;
}
