#pragma once
// CPU skinning: one SkinJob deforms a mesh's interleaved vertices by its bones. Every buffer holds exactly
// the channels of the job's layout, packed in channel order (position 12, normal 12, colour 4, UV0 8,
// UV1 8, tangent 16 bytes). The common layouts run hand-written SSE kernels on x86-64; every other layout,
// and every layout on other processors, runs the portable loop. Both give the same vertices.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

/// One deformation, filled by the skinned mesh renderer.
struct SkinJob
{
    /// The renderer's world-to-local matrix without scale.
    Matrix4x4f worldToLocal;
    /// Each bone's local-to-world matrix (the identity for a missing bone).
    const Matrix4x4f* boneMatrices = nullptr;
    const Matrix4x4f* bindPoses = nullptr;
    /// 1, 2 or 4; any other count writes nothing.
    int bonesPerVertex = 0;
    /// Bone indices (1), BoneInfluence2 (2) or BoneInfluence (4) records, one per vertex.
    const void* influences = nullptr;
    int boneCount = 0;
    const void* source = nullptr;
    void* destination = nullptr;
    int sourceStride = 0;
    int destinationStride = 0;
    /// Bytes inside a vertex copied unchanged (a multiple of 4).
    int copyOffset = 0;
    int copySize = 0;
    int normalOffset = 0;
    int tangentOffset = 0;
    bool skinNormals = false;
    bool skinTangents = false;
    bool destinationIsLocked = false;
    /// When set, receives the bounds of the deformed positions.
    AABB* bounds = nullptr;
    int vertexCount = 0;
    /// worldToLocal * bone * bind pose per bone; filled by DeformSkinnedMesh.
    Matrix4x4f* skinMatrices = nullptr;
};

/// Which inner loops DeformSkinnedMesh may use.
enum class SkinPath
{
    /// The kernels where the layout has one, else the portable loop.
    kFastest,
    /// The portable loop for every layout.
    kPortable,
};

/// Computes the skin matrices, deforms the vertices, and writes the bounds when the job wants them.
void DeformSkinnedMesh(SkinJob job, SkinPath path = SkinPath::kFastest);

/// The first vertex whose influences name a bone outside 0..boneCount-1, or -1 when all are in range.
int FindBadBoneIndex(const void* influences, int bonesPerVertex, int vertexCount, int boneCount);

/// True when this build runs the SSE kernels.
bool HasSkinningKernels();
