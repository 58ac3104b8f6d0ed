/*
 * Keeps drawn components filed in the scene tree and supplies the matrices, bounds, layer and
 * materials they are drawn with. Activation and visibility changes put a renderer on an intrusive
 * list headed by gPendingFirst; UpdateAllRenderers drains it, and UpdateSceneRegistration then
 * adds, moves or removes the renderer's SceneNode, held in m_SceneHandle. Transform and layer
 * messages reach the scene at once when a node is filed, and otherwise leave a dirty flag. Removal
 * is not deferred: it happens inside the call that hides, deactivates or destroys the renderer. A
 * bounds change that meets a culling in progress is queued for the next drain.
 */
#include "Runtime/Camera/Renderer.h"
#include "Runtime/BaseClasses/HideFlags.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/CameraCopyFlag.h"

IMPLEMENT_OBJECT_CLASS_WITH_INIT(Renderer);
IMPLEMENT_OBJECT_SERIALIZE(Renderer)

namespace
{
// Head of the doubly linked list of renderers waiting for an update. The links live in the
// renderers themselves, so a renderer must unlink itself before it is destroyed.
Renderer* gPendingFirst = nullptr;
// Instance ID of the shared identity transform; 0 when there is none.
int gIdentityBatchTransform = 0;
// The renderers of the drain in progress; those that queue themselves again wait for the next drain.
Renderer* gDrainFirst = nullptr;

/// The four tiling and offset floats, stored under the type name "Vector3f".
struct StoredTilingOffset
{
    float x, y, z, w;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// The receiver arrives as a plain Object; the cast holds because InitializeClass registers this
// handler under the Renderer class ID.
int OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->TransformChanged();
    return 1;
}

int OnLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->LayerChanged();
    return 1;
}
} // namespace

// Connects this code to its callers: the player loop gets the drain and the scene's end-of-frame
// update, the message system gets the two handlers, and the loading services get the cleanup
// functions. The scene is looked up again at each end of frame, because GetScene can return null.
void Renderer::InitializeClass()
{
    InstallSceneRenderHooks();
    SetPlayerLoopStep(kPlayerLoopRenderers, &UpdateAllRenderers);
    SetPlayerLoopStep(kPlayerLoopSceneEndOfFrame,
                      []
                      {
                          if (Zelvo::Scene* scene = GetScene())
                              scene->Update();
                      });
    RegisterMessageHandler(ClassID(Renderer), kTransformChanged, &OnTransformChanged, kMessageParamInt);
    RegisterMessageHandler(ClassID(Renderer), kLayersChanged, &OnLayersChanged);
    GetSceneLoadingServices().cleanupRendererSharedObjects = &DestroyIdentityBatchTransform;
    // The materials renderers draw with: what outlives the shutdown's sweep keeps no sheet and leaves its
    // shader's list of users.
    GetSceneLoadingServices().releaseMaterialCachedState = [](Object& material)
    { static_cast<Zelvo::Material&>(material).DropProperties(); };
}

void CreateIdentityBatchTransform()
{
    // A second call keeps the existing transform, so the stored ID is not overwritten while its
    // object is alive.
    if (GetIdentityBatchTransform() != nullptr)
        return;
    Object* transform = Object::Produce(ClassID(Transform));
    if (transform == nullptr)
        return;
    transform->SetHideFlags(kHideFlagsHideAndDontSave);
    // Only the instance ID is kept. If something else destroys the object, the lookup in
    // GetIdentityBatchTransform finds nothing, where a stored pointer would dangle.
    gIdentityBatchTransform = transform->GetInstanceID();
}

void DestroyIdentityBatchTransform()
{
    // The shutdown's sweep of every object may have taken it already.
    DeleteObject(Object::LookupInstanceID(gIdentityBatchTransform));
    gIdentityBatchTransform = 0;
}

Transform* GetIdentityBatchTransform()
{
    return static_cast<Transform*>(Object::LookupInstanceID(gIdentityBatchTransform));
}

Renderer::Renderer(int mode) : Component(mode)
{
    // One empty material slot to start with, so SetMaterial(0, ...) works without a
    // SetMaterialCount call first.
    m_Materials.resize(1);
}

// The scene node and the pending list both hold raw pointers to this renderer, so it has to leave
// both before its memory goes.
Renderer::~Renderer()
{
    RemoveFromScene();
    SetInPendingUpdateList(false);
}

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 1);
    transfer.Align();
    // Transfers that skip the hierarchy leave the materials, subset indices and batch root as they
    // are; the lightmap values below are transferred either way.
    if ((transfer.GetFlags() & kTransferSkipHierarchy) == 0)
    {
        transfer.Transfer(m_Materials, "m_Materials", 2);
        transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    }
    // The four floats pass through a local struct so that they are stored as one named value.
    // Copying them back matters when the transfer reads; when it writes, the copy changes nothing.
    StoredTilingOffset tiling{m_LightmapTilingOffset[0], m_LightmapTilingOffset[1], m_LightmapTilingOffset[2],
                              m_LightmapTilingOffset[3]};
    transfer.Transfer(tiling, "m_LightmapTilingOffset", 1);
    m_LightmapTilingOffset[0] = tiling.x;
    m_LightmapTilingOffset[1] = tiling.y;
    m_LightmapTilingOffset[2] = tiling.z;
    m_LightmapTilingOffset[3] = tiling.w;
}

bool Renderer::WantsScene()
{
    return m_Enabled && m_Visible && IsActive();
}

void Renderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Called with the value already held, for its side effect: SetVisible compares WantsScene with
    // m_SceneHandle and queues or removes the renderer if the two disagree, so a newly loaded
    // m_Enabled takes effect.
    if ((mode & 1) == 0)
        SetVisible(m_Visible);
    UpdateCameraCopyFlag();
    // An active renderer is queued even if it is disabled; the drain then finds WantsScene false
    // and files nothing.
    SetInPendingUpdateList(IsActive());
}

// Unresolved material references are skipped. The flag is not lowered here when no material needs
// the copy.
void Renderer::UpdateCameraCopyFlag()
{
    for (const PPtr<Zelvo::Material>& material : m_Materials)
        if (Zelvo::Material* resolved = material.Get(); resolved != nullptr && resolved->NeedsCameraCopy())
            SetCameraCopyNeeded(true);
}

void Renderer::OnActivate()
{
    SetInPendingUpdateList(true);
}

void Renderer::OnDeactivate(int)
{
    // Unlinking comes last, so that a renderer queued again by a reaction to the invisible message
    // does not stay on the list.
    RemoveFromScene();
    SetInPendingUpdateList(false);
}

// Only a node with a cull record has something to correct; FillSceneNodeData reads the same bit
// afresh whenever it fills a record.
void Renderer::SupportedMessagesDidChange(int mask)
{
    if (m_SceneHandle != nullptr && m_SceneHandle->cullNode != nullptr)
        m_SceneHandle->cullNode->sendWillRenderObject =
            (mask & Zelvo::GameObject::kSupportsWillRenderObject) != 0;
}

// Does nothing when the state already matches, so callers may ask repeatedly. New entries go to
// the front: queuing A and then B gives the order B, A.
void Renderer::SetInPendingUpdateList(bool pending)
{
    if (pending == m_PendingLinked)
        return;
    if (pending)
    {
        m_PendingPrevious = nullptr;
        m_PendingNext = gPendingFirst;
        if (gPendingFirst != nullptr)
            gPendingFirst->m_PendingPrevious = this;
        gPendingFirst = this;
    }
    else
    {
        // An entry without a predecessor is the head of one of two lists, and the matching head
        // has to move on. Checking gDrainFirst first lets a renderer that is destroyed or hidden
        // in the middle of a drain leave without a stale head behind it.
        if (m_PendingPrevious != nullptr)
            m_PendingPrevious->m_PendingNext = m_PendingNext;
        else if (gDrainFirst == this)
            gDrainFirst = m_PendingNext;
        else
            gPendingFirst = m_PendingNext;
        if (m_PendingNext != nullptr)
            m_PendingNext->m_PendingPrevious = m_PendingPrevious;
        m_PendingPrevious = m_PendingNext = nullptr;
    }
    m_PendingLinked = pending;
}

void UpdateAllRenderers()
{
    // The whole list is moved aside, and each renderer is unlinked before its update so that it
    // can queue itself again. With A and B waiting and A refused by a culling scene, A lands on
    // gPendingFirst, B is still handled, and the loop ends instead of retrying A forever.
    gDrainFirst = gPendingFirst;
    gPendingFirst = nullptr;
    while (gDrainFirst != nullptr)
    {
        Renderer* renderer = gDrainFirst;
        renderer->SetInPendingUpdateList(false);
        renderer->UpdateSceneRegistration();
    }
}

void Renderer::UpdateSceneRegistration()
{
    Zelvo::Scene* scene = GetScene();
    if (WantsScene() && scene != nullptr)
    {
        // AddRenderer reads the current bounds and layer itself, so both dirty flags can be
        // cleared below without further work.
        if (m_SceneHandle == nullptr)
            m_SceneHandle = scene->AddRenderer(*this);
        else
        {
            if (m_BoundsDirty && !scene->UpdateRendererBounds(*m_SceneHandle))
            {
                // The scene is culling: try again with the next drain.
                SetInPendingUpdateList(true);
                m_LayerDirty = false;
                return;
            }
            if (m_LayerDirty)
                scene->UpdateRendererLayer(*m_SceneHandle);
        }
    }
    else
        RemoveFromScene();
    m_BoundsDirty = false;
    m_LayerDirty = false;
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == nullptr)
        return;
    // Read before the node is freed: a cull record means a camera saw the renderer, and that
    // decides whether BecameInvisible is due.
    const bool wasVisible = m_SceneHandle->cullNode != nullptr;
    if (Zelvo::Scene* scene = GetScene())
        scene->RemoveRenderer(m_SceneHandle);
    else
    {
        // With no scene to ask, the node is taken apart here in the way Scene::RemoveRenderer does
        // it: the cull record loses its pointer and gets the removed flag, so it cannot lead to
        // the deleted node.
        if (m_SceneHandle->cullNode != nullptr)
        {
            m_SceneHandle->cullNode->node = nullptr;
            m_SceneHandle->cullNode->flags |= CullNode::kNodeRemoved;
        }
        m_SceneHandle->Unlink();
        delete m_SceneHandle;
    }
    // Cleared before BecameInvisible runs, so a reaction that ends up in RemoveFromScene again
    // returns at once instead of removing the node twice.
    m_SceneHandle = nullptr;
    if (wasVisible)
        BecameInvisible();
}

void Renderer::BoundsChanged()
{
    Zelvo::Scene* scene = GetScene();
    // Without a node there is nothing to move, so only the flag is set and nothing is queued;
    // AddRenderer reads the bounds afresh when the renderer is filed.
    if (m_SceneHandle == nullptr || scene == nullptr)
    {
        m_BoundsDirty = true;
        return;
    }
    if (scene->UpdateRendererBounds(*m_SceneHandle))
        m_BoundsDirty = false;
    else
    {
        m_BoundsDirty = true;
        SetInPendingUpdateList(true);
    }
}

// A renderer that does not belong in the scene just notes the change, which avoids computing world
// bounds that nothing would use.
void Renderer::TransformChanged()
{
    if (WantsScene())
        BoundsChanged();
    else
        m_BoundsDirty = true;
}

// Unlike bounds, a layer can be updated while the scene is culling, because it does not decide
// which list the node hangs in.
void Renderer::LayerChanged()
{
    Zelvo::Scene* scene = GetScene();
    if (WantsScene() && m_SceneHandle != nullptr && scene != nullptr)
    {
        scene->UpdateRendererLayer(*m_SceneHandle);
        m_LayerDirty = false;
    }
    else
        m_LayerDirty = true;
}

// Stores the flag, then compares what is wanted with what is filed. Showing waits for the next
// drain, while hiding takes effect at once. SetVisible(true) on a disabled or inactive renderer
// queues nothing, since WantsScene needs all three conditions.
void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool wanted = WantsScene();
    if (wanted == (m_SceneHandle != nullptr))
        return;
    if (wanted)
        SetInPendingUpdateList(true);
    else
    {
        RemoveFromScene();
        SetInPendingUpdateList(false);
    }
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetDirty();
    // m_Visible is passed back unchanged so that WantsScene is evaluated again with the new
    // m_Enabled.
    SetVisible(m_Visible);
}

PPtr<Zelvo::Material> Renderer::GetMaterial(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Materials.size()))
        return PPtr<Zelvo::Material>();
    return m_Materials[static_cast<size_t>(index)];
}

// A material without an entry keeps its own number. With m_SubsetIndices {4, 5}, material 1 gives
// 5 and material 2 gives 2.
int Renderer::GetSubsetIndex(int materialIndex) const
{
    if (m_SubsetIndices.empty() || materialIndex < 0 ||
        materialIndex >= static_cast<int>(m_SubsetIndices.size()))
        return materialIndex;
    return static_cast<int>(m_SubsetIndices[static_cast<size_t>(materialIndex)]);
}

void Renderer::SetMaterial(int index, PPtr<Zelvo::Material> material)
{
    if (index < 0 || index >= static_cast<int>(m_Materials.size()))
        return;
    m_Materials[static_cast<size_t>(index)] = material;
    SetDirty();
    if (Zelvo::Material* resolved = material.Get(); resolved != nullptr && resolved->NeedsCameraCopy())
        SetCameraCopyNeeded(true);
}

static bool IsIdentity(const std::vector<UInt32>& subsets)
{
    for (size_t i = 0; i < subsets.size(); ++i)
        if (subsets[i] != i)
            return false;
    return true;
}

// New subset entries get their own position as value: from {4, 5}, a count of 3 gives {4, 5, 2}.
// From an empty list the same count gives {0, 1, 2}, which is one-to-one and therefore goes back
// to being an empty list.
void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || count == static_cast<int>(m_Materials.size()))
        return;
    m_Materials.resize(static_cast<size_t>(count));
    const bool wasEmpty = m_SubsetIndices.empty();
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(static_cast<size_t>(count));
    for (size_t i = wasEmpty ? 0 : old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = static_cast<UInt32>(i);
    if (IsIdentity(m_SubsetIndices))
        m_SubsetIndices.clear();
    SetDirty();
}

void Renderer::SetSubsetIndex(int materialIndex, int subMesh)
{
    if (materialIndex < 0 || materialIndex >= static_cast<int>(m_Materials.size()))
        return;
    // The implied one-to-one mapping is written out before a single entry can differ: with three
    // materials, SetSubsetIndex(1, 4) yields {0, 4, 2}.
    if (m_SubsetIndices.empty())
        for (size_t i = 0; i < m_Materials.size(); ++i)
            m_SubsetIndices.push_back(static_cast<UInt32>(i));
    m_SubsetIndices[static_cast<size_t>(materialIndex)] = static_cast<UInt32>(subMesh);
    SetDirty();
}

void Renderer::SetMaterialsAndSubsets(const std::vector<PPtr<Zelvo::Material>>& materials,
                                      const std::vector<UInt32>& subsets)
{
    m_Materials = materials;
    m_SubsetIndices = subsets;
    SetDirty();
    UpdateCameraCopyFlag();
}

// The subset list decides: while it is empty the renderer follows its game object, and once it has
// entries it follows the batch root or the identity transform. Either path can give null, so
// callers check the result.
Transform* Renderer::GetRenderingTransform()
{
    if (m_SubsetIndices.empty())
    {
        Zelvo::GameObject* gameObject = GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    }
    Transform* root = m_StaticBatchRoot.Get();
    return root != nullptr ? root : GetIdentityBatchTransform();
}

Matrix4x4f Renderer::GetLocalToWorldMatrix()
{
    Transform* transform = GetRenderingTransform();
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
}

Matrix4x4f Renderer::GetWorldToLocalMatrix()
{
    Transform* transform = GetRenderingTransform();
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f();
}

void Renderer::GetWorldMatrixNoScale(Matrix4x4f& out) const
{
    Transform* transform = const_cast<Renderer*>(this)->GetRenderingTransform();
    out = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
}

// Without a transform the local box is returned unchanged, as if local and world space were the
// same.
AABB Renderer::GetWorldAABB()
{
    const AABB local = GetLocalAABB();
    Transform* transform = GetRenderingTransform();
    if (transform == nullptr)
        return local;
    Matrix4x4f matrix;
    const int scaleClass = transform->GetLocalToWorldMatrixAndScaleClass(matrix);
    AABB world;
    TransformAABB(local, matrix, scaleClass, world);
    return world;
}

int Renderer::GetLayer()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

// The parts bits say whether the matrix, the bounds or both are stale, so that a current value is
// not computed again. The handle and the message bit are refreshed on every call.
void Renderer::FillSceneNodeData(SceneNode& node, CullNode& record, int parts)
{
    m_SceneHandle = &node;
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    record.sendWillRenderObject = gameObject != nullptr && (gameObject->GetSupportedMessages() &
                                                            Zelvo::GameObject::kSupportsWillRenderObject);
    Transform* transform = GetRenderingTransform();
    if (parts & CullNode::kMatrixStale)
    {
        Matrix4x4f full;
        int scaleClass = 0;
        if (transform != nullptr)
        {
            record.worldMatrix = transform->GetLocalToWorldMatrixNoScale();
            scaleClass = transform->GetLocalToWorldMatrixAndScaleClass(full);
        }
        else
            record.worldMatrix = Matrix4x4f();
        // Only the mirror bit is kept: a non-uniform, mirrored transform of class 12 (4 + 8)
        // stores 8.
        record.transformType = static_cast<int16_t>(scaleClass & kOddNegativeScaleTransform);
    }
    if (parts & CullNode::kBoundsStale)
    {
        // Despite its name, worldBounds receives the local box taken through the scale matrix
        // alone, without the object's position. It pairs with worldMatrix, which is stored without
        // scale. A half size of 1 under a uniform scale of 3 is stored as 3.
        AABB bounds = GetLocalAABB();
        if (transform != nullptr)
        {
            Matrix4x4f scale;
            const int scaleClass = transform->GetWorldScaleMatrix(scale);
            if (scaleClass & (kUniformScaleTransform | kNonUniformScaleTransform))
            {
                AABB scaled;
                TransformAABB(bounds, scale, scaleClass, scaled);
                bounds = scaled;
            }
        }
        record.worldBounds = bounds;
    }
}

// Materials with a script pass are told first and the game object second; BecameInvisible runs in
// the reverse order.
void Renderer::BecameVisible()
{
    for (const PPtr<Zelvo::Material>& reference : m_Materials)
        if (Zelvo::Material* material = reference.Get(); material != nullptr && material->HasScriptPass())
            material->BecameVisible();
    MessageData none;
    SendMessageToGameObject(kBecameVisible, none);
}

void Renderer::BecameInvisible()
{
    MessageData none;
    SendMessageToGameObject(kBecameInvisible, none);
    for (const PPtr<Zelvo::Material>& reference : m_Materials)
        if (Zelvo::Material* material = reference.Get(); material != nullptr && material->HasScriptPass())
            material->BecameInvisible();
}

// The uniform bit is tested first and wins if both scale bits are set. Class 10 (2 + 8) gives mode
// 1 with mirroring on; class 0 gives mode 0 with it off. Both states are set on each call, so
// nothing carries over from the object drawn before.
void SetupObjectMatrix(const Matrix4x4f& matrix, int scaleClass)
{
    if (gGfxDevice == nullptr)
        return;
    gGfxDevice->MultModelViewMatrix(matrix.GetPtr());
    int mode = 0;
    if (scaleClass & kUniformScaleTransform)
        mode = 1;
    else if (scaleClass & kNonUniformScaleTransform)
        mode = 2;
    gGfxDevice->SetNormalizationMode(mode);
    gGfxDevice->SetObjectMirrored((scaleClass & kOddNegativeScaleTransform) != 0);
}

void SetupObjectMatrixFromTransform(Transform& transform)
{
    Matrix4x4f matrix;
    const int scaleClass = transform.GetLocalToWorldMatrixAndScaleClass(matrix);
    SetupObjectMatrix(matrix, scaleClass);
}
