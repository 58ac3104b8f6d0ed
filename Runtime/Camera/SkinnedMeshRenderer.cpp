/*
 * Skins a mesh on the CPU in three ordered steps: PrepareSkin refreshes the buffers and bone
 * matrices and fills a SkinJob, DeformSkinnedMesh runs it, and FinishSkin unlocks the vertex
 * buffer and announces new bounds. UpdateSkin chains them for the player loop, for drawing and for
 * stale bounds. Renderers that need a skin each frame sit in an intrusive linked list, and
 * UpdateVisibleList decides membership from visibility, the off-screen flag and stale bounds.
 * Messages about visibility and mesh changes only set flags or update that list and the animation;
 * the buffers are rebuilt at the next skin.
 */
#include "Runtime/Camera/SkinnedMeshRenderer.h"
#include "Runtime/BaseClasses/HideFlags.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LineBuilder.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(SkinnedMeshRenderer);
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

namespace
{
// Ends of the update list, linked through m_UpdatePrevious and m_UpdateNext of the renderers
// themselves. Both are null when the list is empty.
SkinnedMeshRenderer* gUpdateFirst = nullptr;
SkinnedMeshRenderer* gUpdateLast = nullptr;

// Bind-pose errors are logged under this path with the line number the caller passes, not under
// this file's own position.
const char* const kSkinnedMeshSource = "Runtime/Filters/Deformation/SkinnedMeshFilter";

// The four handlers are registered for this class ID in InitializeClass, which is what makes the
// static_cast of the receiver valid.
int HandleBecameVisible(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnBecameVisible();
    return 1;
}
int HandleBecameInvisible(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnBecameInvisible();
    return 1;
}
int HandleMeshDelete(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted();
    return 1;
}
int HandleMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshModified();
    return 1;
}

void RemoveTakenOverMeshRenderer(Object* object, void*)
{
    // The dynamic_cast turns a null or an object of another type into null, so the call then does
    // nothing.
    auto* component = dynamic_cast<Zelvo::Component*>(object);
    if (component == nullptr)
        return;
    if (Zelvo::GameObject* gameObject = component->GetGameObjectPtr())
        gameObject->RemoveComponent(component);
    component->SetHideFlags(kHideFlagsHideAndDontSave);
    component->SetDirty();
}

/// The byte offset of a channel inside a vertex that holds the channels of mask, packed in order.
int ChannelOffset(int mask, int channel)
{
    // Sums the sizes of the channels below the asked one that are present in the mask. For a mask
    // of position and normal, the normal lies at 12, right after the position. Asking for
    // kChannelCount gives the size of the whole vertex.
    int offset = 0;
    for (int c = 0; c < channel; ++c)
        if (mask & (1 << c))
            offset += GetChannelSize(c);
    return offset;
}
} // namespace

void SkinnedMeshRenderer::InitializeClass()
{
    // Data saved under the older field names m_LodMesh and m_Animation is read into the fields
    // that Transfer names today.
    RegisterSerializedFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterSerializedFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kBecameVisible, &HandleBecameVisible);
    RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kBecameInvisible, &HandleBecameInvisible);
    RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kDidModifyMeshDelete, &HandleMeshDelete);
    RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kDidModifyMesh, &HandleMeshModified);
    SetPlayerLoopStep(kPlayerLoopSkinnedMeshes, &SkinnedMeshRenderer::UpdateAllSkinnedMeshes);
}

SkinnedMeshRenderer::SkinnedMeshRenderer(int mode) : Renderer(mode), m_MeshUserNode(this)
{
    // The renderer owns this buffer whichever way it was created, and releases it in the
    // destructor.
    m_VBO = gGfxDevice != nullptr ? gGfxDevice->CreateVBO() : new GLESVBO();
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // Out of the scene while still whole, so that a visible renderer is counted out as invisible first.
    RemoveFromScene();
    // The animation is looked up by instance ID, since a kept pointer would dangle if the
    // animation had been destroyed first. An ID of 0 means the renderer is in no culling.
    if (auto* animation = dynamic_cast<Animation*>(Object::IDToPointer(m_CulledAnimation)))
        animation->StopVisibilityCulling();
    if (gGfxDevice != nullptr)
        gGfxDevice->DeleteVBO(m_VBO);
    else
        delete m_VBO;
    // The mesh's user list and the update list both hold raw links to this object, so it must
    // leave them before its memory goes.
    m_MeshUserNode.Unlink();
    LinkUpdate(false);
}

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Quality, "m_Quality", 2048);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 2048);
    transfer.Transfer(m_SkinNormals, "m_SkinNormals", 2048);
    // Pads after the two bools, so that the reference that follows starts aligned in the stream.
    transfer.Align();
    transfer.Transfer(m_DisableAnimationWhenOffscreen, "m_DisableAnimationWhenOffscreen");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Transfer(m_BindPose, "m_BindPose", 1);
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    // 0 leaves the number of bones per vertex to the quality level, see GetBonesPerVertex.
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
}

// The materials are taken over before the base class wakes, so it already sees them.
// StartCullingAnimation and RefreshMesh return early when their state is current, so a repeated
// awake does not count the renderer into the animation twice.
void SkinnedMeshRenderer::AwakeAfterLoad(int mode)
{
    TakeOverMeshRenderer();
    Super::AwakeAfterLoad(mode);
    if (!m_UpdateWhenOffscreen)
        StartCullingAnimation();
    RefreshMesh();
    UpdateVisibleList(IsActive());
}

void SkinnedMeshRenderer::TakeOverMeshRenderer()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    auto* meshRenderer = static_cast<MeshRenderer*>(gameObject->FindComponentByClass(ClassID(MeshRenderer)));
    if (meshRenderer == nullptr)
        return;
    // Materials and subsets are copied at once, while the old component is removed by a delayed
    // call at the start of a frame rather than in the middle of this awake. Without a call manager
    // it stays on the game object.
    SetMaterialsAndSubsets(meshRenderer->GetMaterials(), meshRenderer->GetSubsetIndices());
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->AddDelayedCall(&RemoveTakenOverMeshRenderer, meshRenderer, -1.0f, nullptr, 0.0f, nullptr,
                              DelayedCallManager::kRunStartOfFrame);
}

Animation* SkinnedMeshRenderer::GetAnimation()
{
    return m_DisableAnimationWhenOffscreen.Get();
}

void SkinnedMeshRenderer::StartCullingAnimation()
{
    Animation* animation = GetAnimation();
    // A nonzero ID means the renderer is already counted in; a second count would not be matched
    // by the single one StopCullingAnimation takes back.
    if (animation == nullptr || m_CulledAnimation != 0)
        return;
    animation->StartVisibilityCulling();
    m_CulledAnimation = animation->GetInstanceID();
    if (m_IsVisible)
        animation->RendererVisibilityChanged(true);
}

void SkinnedMeshRenderer::StopCullingAnimation()
{
    // Looks up the animation that was joined, not the one GetAnimation returns, because
    // m_DisableAnimationWhenOffscreen may have been set to another since.
    auto* animation = dynamic_cast<Animation*>(Object::IDToPointer(m_CulledAnimation));
    // Cleared before the early return, so that the renderer can join again even when the old
    // animation is gone.
    m_CulledAnimation = 0;
    if (animation == nullptr)
        return;
    if (m_IsVisible)
        animation->RendererVisibilityChanged(false);
    animation->StopVisibilityCulling();
}

void SkinnedMeshRenderer::RefreshMesh()
{
    Mesh* mesh = m_Mesh.Get();
    // An unchanged pointer keeps the buffers; edits inside the same mesh arrive through
    // OnMeshModified instead.
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    m_RebuildBuffers = true;
    m_BoneIndicesChecked = false;
    // The single user node can sit in one mesh's list at a time, so it leaves the old mesh before
    // joining the new one.
    m_MeshUserNode.Unlink();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshUserNode);
}

void SkinnedMeshRenderer::OnActivate()
{
    Super::OnActivate();
    UpdateVisibleList(true);
}

void SkinnedMeshRenderer::OnDeactivate(int mode)
{
    Super::OnDeactivate(mode);
    // With active false, stale bounds alone no longer keep the renderer in the list; being visible
    // or updating off screen still does.
    UpdateVisibleList(false);
}

void SkinnedMeshRenderer::LinkUpdate(bool linked)
{
    // Linking twice would make the last entry its own predecessor, and unlinking twice would
    // overwrite both list ends with null.
    if (linked == m_UpdateLinked)
        return;
    // New entries go to the tail. The conditional expressions pick which pointer to write: the
    // neighbour's link, or the list end when there is no neighbour. Removing A from the list A, B
    // sets gUpdateFirst to B and B's previous link to null.
    if (linked)
    {
        m_UpdatePrevious = gUpdateLast;
        m_UpdateNext = nullptr;
        (gUpdateLast != nullptr ? gUpdateLast->m_UpdateNext : gUpdateFirst) = this;
        gUpdateLast = this;
    }
    else
    {
        (m_UpdatePrevious != nullptr ? m_UpdatePrevious->m_UpdateNext : gUpdateFirst) = m_UpdateNext;
        (m_UpdateNext != nullptr ? m_UpdateNext->m_UpdatePrevious : gUpdateLast) = m_UpdatePrevious;
        m_UpdatePrevious = m_UpdateNext = nullptr;
    }
    m_UpdateLinked = linked;
}

void SkinnedMeshRenderer::UpdateVisibleList(bool active)
{
    // Stale bounds put even an unseen renderer into the list, provided it is enabled and active,
    // so that it gets one skin. PrepareSkin then clears the flag and calls this again, which takes
    // it out unless another reason holds.
    LinkUpdate(m_UpdateWhenOffscreen || m_IsVisible || (m_SkinBoundsDirty && m_Enabled && active));
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes()
{
    for (SkinnedMeshRenderer* renderer = gUpdateFirst; renderer != nullptr;)
    {
        // Read before the skin, because PrepareSkin may take this renderer out of the list and so
        // null its m_UpdateNext.
        SkinnedMeshRenderer* next = renderer->m_UpdateNext;
        renderer->UpdateSkin(renderer->m_ChannelMask);
        renderer = next;
    }
}

void SkinnedMeshRenderer::SetQuality(int quality)
{
    // Needs no rebuild: each job asks GetBonesPerVertex afresh, and a changed count also fails the
    // m_CheckedKey comparison, which repeats the bone-index check.
    m_Quality = quality;
    SetDirty();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    // Updated off screen, the renderer no longer switches the animation: it leaves the culling as if it
    // went, and joins it again, seen or not as it is now, when the flag is cleared.
    if (update && !m_UpdateWhenOffscreen)
        StopCullingAnimation();
    // Worked out before the assignment overwrites the old flag. Setting the value it already has
    // neither joins nor leaves the culling.
    const bool joins = !update && m_UpdateWhenOffscreen;
    m_UpdateWhenOffscreen = update;
    if (joins)
        StartCullingAnimation();
    UpdateVisibleList(IsActive());
    SetDirty();
}

void SkinnedMeshRenderer::SetSkinNormals(bool skin)
{
    m_SkinNormals = skin;
    SetDirty();
}

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    RefreshMesh();
    SetDirty();
}

void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Transform>>& bones)
{
    m_Bones = bones;
    m_BoneIndicesChecked = false;
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    int bones = m_Quality;
    if (bones == 0)
    {
        const QualitySettings* quality = GetQualitySettings();
        bones = quality != nullptr ? quality->GetCurrent().blendWeights : 4;
    }
    // Scripts may set any number: the kernels exist for 1, 2 and 4 bones only.
    if (bones <= 1)
        return 1;
    // So 3 falls to 2, and 5 or more counts as 4.
    return bones < 4 ? 2 : 4;
}

bool SkinnedMeshRenderer::CheckBindPoses(int boneCount, int poseCount, int line)
{
    if (boneCount == poseCount)
        return true;
    // A lasting mismatch repeats the same key and stays quiet, while another count or another
    // source of poses logs again. PrepareSkin resets the key once the poses fit, so a mismatch
    // that returns is reported anew.
    const int key[3] = {boneCount, poseCount, line};
    if (std::memcmp(key, m_ReportedMismatch, sizeof(key)) != 0)
    {
        std::memcpy(m_ReportedMismatch, key, sizeof(key));
        LogStdStringWithLocation("Number of bind poses doesn't match number of bones in skinned mesh.", 0,
                                 kSkinnedMeshSource, line, kLogError, GetInstanceID(), 0);
    }
    return false;
}

// The job points into this renderer's own arrays and bounds, so they must stay untouched until
// FinishSkin. Success may leave the vertex buffer locked, which FinishSkin has to undo. A failure
// can come after the buffers were rebuilt, but leaves no lock held.
bool SkinnedMeshRenderer::PrepareSkin(int requested, SkinJob* jobs, int index)
{
    m_JobIndex = -1;
    m_BecameVisible = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSkin().empty())
    {
        m_LocalBounds = AABB(Vector3f::zero, Vector3f::zero);
        return false;
    }
    const int vertexCount = mesh->GetVertexCount();
    // The channel mask only grows here, so passes wanting different channels do not force a
    // rebuild at each switch. A buffer with position and normal, asked for texture coordinates,
    // gets all three. A mask of 0 means nothing was requested for drawing yet, and the skin then
    // serves the bounds alone.
    int mask = m_ChannelMask | requested;
    if (mask != 0)
        mask |= kMeshChannelPosition;
    bool rebuilt = false;
    if (mask != 0 && (m_RebuildBuffers || mask != m_ChannelMask || m_VBO->IsUsingStrips()))
    {
        m_RebuildBuffers = false;
        m_ChannelMask = mask;
        mesh->CopyToVBO(mask, m_MissingChannels, *m_VBO);
        // Skinning overwrites the device's vertices, so an interleaved copy of the undeformed ones
        // is kept as the source of each job. Starting from the last result would deform it again.
        VertexStreams streams;
        int missing = 0;
        mesh->FillVertexStreams(streams, m_ChannelMask, missing);
        // The device's buffer keeps no tangents; the copy skinned into it has the same layout.
        streams.channelData[kChannelTangent] = nullptr;
        const size_t size = static_cast<size_t>(ComputeStreamsBufferSize(streams));
        if (m_SourceVertices.size() < size)
            m_SourceVertices.resize(size);
        m_SourceStride = size > 0 ? CopyInterleavedStreams(streams, m_SourceVertices.data()) : 0;
        rebuilt = true;
    }

    const int boneCount = static_cast<int>(m_Bones.size());
    // A bone entry that resolves to nothing keeps the identity matrix. If no entry resolves, the
    // skin is given up below.
    m_BoneMatrices.assign(static_cast<size_t>(boneCount), Matrix4x4f());
    bool anyBone = false;
    for (int i = 0; i < boneCount; ++i)
        if (Transform* bone = m_Bones[static_cast<size_t>(i)].Get())
        {
            m_BoneMatrices[static_cast<size_t>(i)] = bone->GetLocalToWorldMatrix();
            anyBone = true;
        }
    if (!anyBone)
        return false;

    SkinJob& job = jobs[index];
    job = SkinJob();
    job.bonesPerVertex = GetBonesPerVertex();
    Transform* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    // The scale is left out to match the unscaled matrix FillSceneNodeData hands over for drawing.
    // The bones' world matrices already carry their scale into the vertices, so the full matrix
    // would lead to a different size.
    if (own != nullptr)
        job.worldToLocal = own->GetWorldToLocalMatrixNoScale();
    job.boneMatrices = m_BoneMatrices.data();

    const std::vector<Matrix4x4f>& meshPoses = mesh->GetBindPoses();
    // Poses stored in the mesh win; m_BindPose is used when the mesh has none.
    if (!meshPoses.empty())
    {
        if (!CheckBindPoses(boneCount, static_cast<int>(meshPoses.size()), 165))
            return false;
        job.bindPoses = meshPoses.data();
    }
    else
    {
        if (!CheckBindPoses(boneCount, static_cast<int>(m_BindPose.size()), 174))
            return false;
        job.bindPoses = m_BindPose.data();
    }
    m_ReportedMismatch[0] = m_ReportedMismatch[1] = m_ReportedMismatch[2] = -1;

    job.influences = mesh->GetSkinInfluences(job.bonesPerVertex);
    // Bone indices come from the mesh's data: one outside the bone list would read past the matrices.
    const int key[3] = {boneCount, job.bonesPerVertex, vertexCount};
    // The scan over the vertices is repeated only after the mesh changed or one of the three
    // counts did. Its result is kept, so a bad mesh is refused on later skins without being
    // scanned or logged again.
    if (!m_BoneIndicesChecked || std::memcmp(key, m_CheckedKey, sizeof(key)) != 0)
    {
        std::memcpy(m_CheckedKey, key, sizeof(key));
        m_BoneIndicesChecked = true;
        const int bad = FindBadBoneIndex(job.influences, job.bonesPerVertex, vertexCount, boneCount);
        m_BoneIndicesValid = bad < 0;
        if (!m_BoneIndicesValid)
            ZELVO_LOG(
                Format("Vertex %d of the skinned mesh names a bone outside the %d bones of the renderer.",
                       bad, boneCount),
                kLogError, GetInstanceID());
    }
    if (!m_BoneIndicesValid)
        return false;

    // Tangents are in neither copy of the vertices, and missing channels have no data in the mesh.
    // With nothing left, no buffer is locked and only bounds can result.
    const int skinMask = m_ChannelMask & ~m_MissingChannels & ~kMeshChannelTangent;
    VertexStreams locked;
    if (skinMask != 0)
    {
        // The interleaved copy must cover every vertex the mesh has now.
        if (m_SourceStride == 0 ||
            m_SourceVertices.size() <
                static_cast<size_t>(vertexCount) * static_cast<size_t>(m_SourceStride) ||
            !m_VBO->LockStreams(locked))
            return false;
        // Source and destination share one stride and one set of offsets, so a locked buffer of
        // another layout or vertex count cannot be written. It is unlocked here because FinishSkin
        // ignores a renderer without a pending job.
        const int lockedStride = locked.channelStride[kChannelVertex];
        if (locked.channelData[kChannelVertex] == nullptr || lockedStride != m_SourceStride ||
            locked.vertexCount != vertexCount)
        {
            m_VBO->UnlockStreams();
            return false;
        }
    }
    job.destinationIsLocked = skinMask != 0;
    job.boneCount = boneCount;
    job.vertexCount = vertexCount;
    if (skinMask == 0)
    {
        // Bounds only: positions into a scratch array.
        m_BoundsScratch.resize(static_cast<size_t>(vertexCount));
        job.source = mesh->GetVertices().data();
        job.sourceStride = job.destinationStride = 12;
        job.destination = m_BoundsScratch.data();
    }
    else
    {
        job.source = m_SourceVertices.data();
        job.sourceStride = job.destinationStride = m_SourceStride;
        job.destination = locked.channelData[kChannelVertex];
        // Whatever lies after the position is handed over as a range to copy. For 12 bytes of
        // position, 12 of normal and 8 more, the range starts at 12 and holds 20 bytes; when
        // normals are skinned it shrinks to 8 bytes from 24.
        job.normalOffset = ChannelOffset(skinMask, kChannelNormal);
        const int total = ChannelOffset(skinMask, kChannelCount);
        job.copyOffset = job.normalOffset;
        job.copySize = total - job.normalOffset;
        // A rebuild skins the normals even with m_SkinNormals off. On later skins with it off,
        // they fall into the copied range and keep their undeformed values.
        const bool wantNormals = (rebuilt || m_SkinNormals) && !mesh->GetTangentSpace().empty();
        if (wantNormals && (skinMask & kMeshChannelNormal))
        {
            job.skinNormals = true;
            job.copyOffset += 12;
            job.copySize -= 12;
        }
    }
    // Reached after the last failing return, so the bounds stay marked stale until a job will
    // really compute them. The flag is cleared before UpdateVisibleList, which reads it.
    if (m_SkinBoundsDirty || m_UpdateWhenOffscreen)
    {
        job.bounds = &m_LocalBounds;
        m_SkinBoundsDirty = false;
        UpdateVisibleList(IsActive());
    }
    m_JobIndex = index;
    return true;
}

void SkinnedMeshRenderer::FinishSkin(SkinJob* jobs)
{
    if (m_JobIndex == -1)
        return;
    const SkinJob& job = jobs[m_JobIndex];
    // Cleared first, so calling this again does not unlock twice.
    m_JobIndex = -1;
    if (job.destinationIsLocked)
        m_VBO->UnlockStreams();
    // Comes after the unlock. The stale flag is already clear, so a bounds query made from here
    // returns the new box and does not start another skin.
    if (job.bounds != nullptr)
        BoundsChanged();
}

bool SkinnedMeshRenderer::UpdateSkin(int channels)
{
    SkinJob job;
    if (!PrepareSkin(channels, &job, 0))
        return false;
    DeformSkinnedMesh(job);
    FinishSkin(&job);
    return true;
}

void SkinnedMeshRenderer::Render(int subsetIndex)
{
    if (m_CachedMesh == nullptr)
        return;
    const int channels = CurrentPassChannelMask();
    // Normally the player loop's skin of this frame is drawn as it is. A new skin is needed when
    // the pass wants channels the buffer lacks, when the renderer has just come into view, or when
    // the mesh changed.
    if ((channels & ~m_ChannelMask) != 0 || m_BecameVisible || m_RebuildBuffers)
        UpdateSkin(channels);
    // A mask of 0 means no channel was ever copied into the buffer, so there is nothing to draw.
    if (m_ChannelMask == 0)
        return;
    DrawMeshUtility::DrawSubset(*m_VBO, *m_CachedMesh, subsetIndex, m_MissingChannels, -1);
}

AABB SkinnedMeshRenderer::GetLocalAABB()
{
    // Skins on demand. Before the first draw the mask is 0, so positions go into the scratch array
    // and no buffer is locked. If the skin fails, the last stored box is returned.
    if (m_SkinBoundsDirty)
        UpdateSkin(m_ChannelMask);
    return m_LocalBounds;
}

AABB SkinnedMeshRenderer::GetWorldAABB()
{
    Transform* transform =
        GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (m_SkinBoundsDirty)
        UpdateSkin(m_ChannelMask);
    if (transform == nullptr)
        return m_LocalBounds;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    AABB world;
    // Rotation and position suffice, because the deformed vertices and their box are in the
    // renderer's unscaled space.
    RotateAndTranslateAABB(m_LocalBounds, rotation, position, world);
    return world;
}

void SkinnedMeshRenderer::FillSceneNodeData(SceneNode& node, CullNode& record, int parts)
{
    // The base fills the will-render flag; matrix and bounds are this renderer's own.
    Super::FillSceneNodeData(node, record, parts & ~(CullNode::kMatrixStale | CullNode::kBoundsStale));
    Transform* transform = GetRenderingTransform();
    if (parts & CullNode::kMatrixStale)
    {
        int scaleClass = 0;
        if (transform != nullptr)
        {
            record.worldMatrix = transform->GetLocalToWorldMatrixNoScale();
            Matrix4x4f full;
            // The scaled matrix is fetched just for its scale class; the record keeps the unscaled
            // one.
            scaleClass = transform->GetLocalToWorldMatrixAndScaleClass(full);
        }
        else
            record.worldMatrix = Matrix4x4f();
        // Blended bones may scale the normals even when the transform does not.
        const int type =
            GetBonesPerVertex() == 1 ? scaleClass : (scaleClass & kOddNegativeScaleTransform) | 4;
        record.transformType = static_cast<int16_t>(type);
    }
    if (parts & CullNode::kBoundsStale)
        record.worldBounds = GetLocalAABB();
}

void SkinnedMeshRenderer::OnBecameVisible()
{
    m_IsVisible = true;
    // A renderer updated off screen is already in the update list and takes no part in the
    // animation's culling, so the flag is enough.
    if (m_UpdateWhenOffscreen)
        return;
    UpdateVisibleList(IsActive());
    if (Animation* animation = GetAnimation())
        animation->RendererVisibilityChanged(true);
    // Makes the next Render skin first, since the buffer may still hold the pose from before the
    // renderer went out of view.
    m_BecameVisible = true;
}

void SkinnedMeshRenderer::OnBecameInvisible()
{
    m_IsVisible = false;
    if (m_UpdateWhenOffscreen)
        return;
    if (Animation* animation = GetAnimation())
        animation->RendererVisibilityChanged(false);
    // Runs after m_IsVisible was cleared, so the renderer leaves the list unless its bounds are
    // still stale.
    UpdateVisibleList(IsActive());
}
