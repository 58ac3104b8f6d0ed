/*
 * Draws one sub-mesh of a shared mesh per Render call and keeps a scaled copy of that mesh for
 * transforms with a scale. UpdateCachedMesh resolves the shared reference to a plain pointer and
 * joins the mesh's user list; messages about the mesh and the transform then clear the pointer,
 * report bounds or set the dirty flag. Render acts on that flag, picks the copy or the original
 * and passes it to DrawMeshSubset, which asks the mesh for a buffer suited to the current pass.
 * DrawMeshUtility can also draw a mesh at once, without a renderer, in the current camera's view.
 */
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/BaseClasses/HideFlags.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/Primitives.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(MeshRenderer);
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

namespace
{
// The unchecked cast here and in the handlers below relies on InitializeClass registering them
// under MeshRenderer's class id.
int HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(data.GetData<int>());
    return 1;
}
int HandleMeshBounds(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->BoundsChanged();
    return 1;
}
int HandleMeshDelete(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
    return 1;
}
int HandleMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshModified();
    return 1;
}

/// The bindings of the pass applied last, as the vertex buffers take them.
VertexChannelBindings CurrentPassBindings(int& channelMask)
{
    VertexChannelBindings bindings;
    channelMask = 0;
    if (Tintvault::gCurrentPass == nullptr)
    {
        // With no pass set, only positions are bound, and mask 1 names that one channel.
        bindings.Bind(kChannelVertex, kTargetPosition);
        channelMask = 1;
        return bindings;
    }
    bindings = Tintvault::gCurrentPass->GetChannels();
    channelMask = static_cast<int>(bindings.sourcesMask & 0x3F);
    return bindings;
}
} // namespace

void MeshRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(MeshRenderer), kTransformChanged, &HandleTransformChanged,
                           kMessageParamInt);
    RegisterMessageHandler(ClassID(MeshRenderer), kDidModifyMeshBounds, &HandleMeshBounds);
    RegisterMessageHandler(ClassID(MeshRenderer), kDidModifyMeshDelete, &HandleMeshDelete);
    RegisterMessageHandler(ClassID(MeshRenderer), kDidModifyMesh, &HandleMeshModified);
    // Lets code that holds only a Component read and set the mesh; the casts rely on the entry
    // being used for this class id.
    RegisterSharedMeshHolder({ClassID(MeshRenderer),
                              [](Zelvo::Component& holder)
                              { return static_cast<MeshRenderer&>(holder).GetSharedMesh(); },
                              [](Zelvo::Component& holder, PPtr<Mesh> mesh)
                              { static_cast<MeshRenderer&>(holder).SetSharedMesh(mesh); }});
    SetPrimitiveMaterialAssigner(
        [](Zelvo::Component& renderer, Object* material)
        {
            // Anything that is not a Renderer is left alone, and an object that is not a Material
            // arrives in slot 0 as a null reference.
            if (Renderer* r = dynamic_cast<Renderer*>(&renderer))
                r->SetMaterial(0, PPtr<Zelvo::Material>(dynamic_cast<Zelvo::Material*>(material)));
        });
}

MeshRenderer::MeshRenderer(int mode) : Renderer(mode), m_MeshUserNode(this) {}

MeshRenderer::~MeshRenderer()
{
    // The node is a member of this object, so it must leave the mesh's user list before it is
    // destroyed.
    m_MeshUserNode.Unlink();
    DestroyScaledMesh();
}

// Nothing of its own is stored: the mesh arrives through SetSharedMesh, and the scaled copy can be
// rebuilt at any time.
template <class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void MeshRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_SharedMesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_SharedMesh.Get();
    // The same mesh needs no relinking; changes inside it are announced through OnMeshModified.
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    // A scaled copy, if there is one, was made from the previous mesh. The node then leaves the
    // old user list before it joins the new one, and stays unlinked when the mesh is null.
    m_ScaledMeshDirty = true;
    m_MeshUserNode.Unlink();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshUserNode);
    BoundsChanged();
}

void MeshRenderer::OnTransformChanged(int mask)
{
    TransformChanged();
    // Only bit 8 makes the scaled copy stale. The copy holds no position or rotation, so other
    // changes leave it usable.
    if (mask & 8)
        m_ScaledMeshDirty = true;
}

// Clearing the pointer makes a second call harmless and sends Render back to the shared mesh.
void MeshRenderer::DestroyScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    DeleteObject(m_ScaledMesh);
    m_ScaledMesh = nullptr;
}

void MeshRenderer::Render(int subsetIndex)
{
    if (m_CachedMesh == nullptr)
        return;
    Mesh* drawn = nullptr;
    // Renderers with subset indices never build a scaled copy. For the others the work is done by
    // the first sub-mesh drawn after a change, and the following calls take the else branch.
    if (m_ScaledMeshDirty && m_SubsetIndices.empty())
    {
        Transform* transform = GetRenderingTransform();
        Matrix4x4f scale;
        // Without a transform the scale class is 0, which counts as unscaled.
        const int scaleClass = transform != nullptr ? transform->GetWorldScaleMatrix(scale) : 0;
        if (scaleClass & (kUniformScaleTransform | kNonUniformScaleTransform))
        {
            // The copy is created once and refilled for later scales; if it cannot be created, the
            // unscaled mesh is drawn.
            if (m_ScaledMesh == nullptr)
            {
                m_ScaledMesh = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
                if (m_ScaledMesh != nullptr)
                {
                    m_ScaledMesh->SetHideFlags(kHideFlagsHideAndDontSave);
                }
            }
            if (m_ScaledMesh != nullptr)
                m_CachedMesh->CopyTransformed(scale, *m_ScaledMesh);
            drawn = m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh;
        }
        else
        {
            // The copy must go once the scale is back to one, or the else branch below would keep
            // drawing it on later calls.
            DestroyScaledMesh();
            drawn = m_CachedMesh;
        }
        m_ScaledMeshDirty = false;
    }
    else
        drawn = m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh;
    SetCurrentDrawTag(GetStaticBatchKey());
    DrawMeshUtility::DrawMeshSubset(*drawn, subsetIndex);
}

// 0 stands for not batched; otherwise renderers that use the same mesh return the same key, its
// instance id.
int MeshRenderer::GetStaticBatchKey() const
{
    if (m_SubsetIndices.empty() || m_CachedMesh == nullptr)
        return 0;
    return m_CachedMesh->GetInstanceID();
}

AABB MeshRenderer::GetLocalAABB()
{
    if (m_CachedMesh == nullptr)
        return AABB(Vector3f::zero, Vector3f::zero);
    if (m_SubsetIndices.empty())
        return m_CachedMesh->GetBounds();
    // With subset indices the mesh may hold more than this renderer draws, so the box is built
    // from the sub-meshes its materials refer to.
    const std::vector<SubMesh>& subMeshes = m_CachedMesh->GetSubMeshes();
    if (subMeshes.empty())
        return m_CachedMesh->GetBounds();
    auto subMeshBounds = [&](int material)
    {
        // With 3 sub-meshes an index of 7 becomes 2. The empty test above keeps the upper limit
        // from being -1.
        const int index = std::clamp(GetSubsetIndex(material), 0, static_cast<int>(subMeshes.size()) - 1);
        return subMeshes[static_cast<size_t>(index)].localAABB;
    };
    if (m_Materials.size() == 1)
        return subMeshBounds(0);
    MinMaxAABB box;
    for (int i = 0; i < static_cast<int>(m_Materials.size()); ++i)
    {
        const AABB b = subMeshBounds(i);
        // The two opposite corners are enough to enclose an axis-aligned box.
        box.Encapsulate(b.GetMin());
        box.Encapsulate(b.GetMax());
    }
    return MinMaxAABBToAABB(box);
}

namespace DrawMeshUtility
{
void DrawSubset(VBO& vbo, Mesh& mesh, int subMesh, int missingChannels, int vertexCount)
{
    const std::vector<SubMesh>& subMeshes = mesh.GetSubMeshes();
    if (subMeshes.empty())
        return;
    // The clamp needs at least one sub-mesh, which the early return guarantees.
    const SubMesh& s =
        subMeshes[static_cast<size_t>(std::clamp(subMesh, 0, static_cast<int>(subMeshes.size()) - 1))];
    int channelMask = 0;
    const VertexChannelBindings bindings = CurrentPassBindings(channelMask);
    // A vertexCount of -1 stands for the sub-mesh's own count, which is what DrawMeshSubset
    // passes.
    vbo.DrawVBO(bindings, static_cast<int>(s.firstByte), static_cast<int>(s.indexCount), s.isTriStrip != 0,
                static_cast<int>(s.triangleCount), static_cast<int>(s.firstVertex),
                vertexCount == -1 ? static_cast<int>(s.vertexCount) : vertexCount, missingChannels,
                channelMask);
}

void DrawMeshSubset(Mesh& mesh, int subMesh)
{
    int channelMask = 0;
    // Called for the mask alone, which decides the buffer GetVBO returns; DrawSubset fetches the
    // bindings again for the draw.
    CurrentPassBindings(channelMask);
    int missing = 0;
    if (VBO* vbo = mesh.GetVBO(channelMask, missing))
        DrawSubset(*vbo, mesh, subMesh, missing, -1);
}

namespace
{
void DrawNow(Mesh& mesh, const Matrix4x4f& matrix, int scaleClass, int subMesh)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (gGfxDevice == nullptr || camera == nullptr)
        return;
    gGfxDevice->PushModelViewMatrix();
    // The view matrix is loaded before SetupObjectMatrix, and the pop at the end gives the
    // caller's matrix back. Both early exits lie before the push, so push and pop stay paired.
    gGfxDevice->SetModelViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    SetupObjectMatrix(matrix, scaleClass);
    if (subMesh == -1)
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshSubset(mesh, i);
    else
        DrawMeshSubset(mesh, subMesh);
    gGfxDevice->PopModelViewMatrix();
}
} // namespace

void DrawMeshNowMatrix(Mesh& mesh, const Matrix4x4f& matrix, int subMesh)
{
    // Rescaled normals, never mirrored.
    DrawNow(mesh, matrix, kUniformScaleTransform | kNonUniformScaleTransform, subMesh);
}

void DrawMeshNowTR(Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMesh)
{
    Matrix4x4f matrix;
    // Position and rotation carry no scale, so the scale class passed on is 0.
    matrix.SetTR(position, rotation);
    DrawNow(mesh, matrix, 0, subMesh);
}
} // namespace DrawMeshUtility
