/*
 * Deforms a mesh's vertices on the CPU by blending bone matrices. DeformSkinnedMesh combines three
 * matrices into one skin matrix per bone, then hands the job to RunSkinRoutine, which asks
 * SelectKernel for a routine fitting the exact vertex layout and otherwise runs SkinPortable. The
 * job struct carries the shared state, and its skinMatrices must be filled before either path
 * starts. Influence indices are used without a range check while skinning, so FindBadBoneIndex
 * exists to test them separately.
 */
#include "Runtime/Filters/Mesh/Skinning.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/SkinningKernels.h"

#include <cstring>
#include <memory>

namespace
{
/// Rows 0-2 of the four columns of the vertex's blended skin matrix: columns at 0, 3, 6 and 9.
inline void BlendSkinMatrix(const Matrix4x4f* skin, const void* influences, int bonesPerVertex, int vertex,
                            float m[12])
{
    // The first bone overwrites m, which arrives uninitialised, and later bones add to it.
    // Starting from the bare product also keeps the sums in step with the kernels.
    auto add = [m](const Matrix4x4f& s, float w, bool first)
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
            {
                const float term = w * s.m_Data[c * 4 + r];
                m[c * 3 + r] = first ? term : m[c * 3 + r] + term;
            }
    };
    if (bonesPerVertex == 1)
    {
        const Matrix4x4f& s = skin[static_cast<const SInt32*>(influences)[vertex]];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                m[c * 3 + r] = s.m_Data[c * 4 + r];
    }
    else if (bonesPerVertex == 2)
    {
        // The weights are used as stored and are not normalised, so weights that sum to 0.5 would
        // halve the matrix.
        const BoneInfluence2& b = static_cast<const BoneInfluence2*>(influences)[vertex];
        add(skin[b.boneIndex[0]], b.weight[0], true);
        add(skin[b.boneIndex[1]], b.weight[1], false);
    }
    else
    {
        const BoneInfluence& b = static_cast<const BoneInfluence*>(influences)[vertex];
        for (int k = 0; k < 4; ++k)
            add(skin[b.boneIndex[k]], b.weight[k], k == 0);
    }
}

/// m3x3 * v, summed in the kernels' order: ((c0 x + c1 y) + c2 z).
inline void RotateVector(const float m[12], const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * x + m[3 + r] * y + m[6 + r] * z;
}

void SkinPortable(const SkinJob& job, MinMaxAABB* box)
{
    const UInt8* src = static_cast<const UInt8*>(job.source);
    UInt8* dst = static_cast<UInt8*>(job.destination);
    // Only whole words are copied: a copySize of 10 gives 2 words, so 8 bytes move.
    const int copyWords = job.copySize / 4;
    for (int v = 0; v < job.vertexCount; ++v)
    {
        float m[12];
        BlendSkinMatrix(job.skinMatrices, job.influences, job.bonesPerVertex, v, m);
        float p[3], pos[3];
        // The position is read into a local first and written back last, so source and destination
        // may be the same buffer when their strides match.
        std::memcpy(p, src, 12);
        // Position: ((c3 + c0 x) + c1 y) + c2 z, the kernels' order.
        for (int r = 0; r < 3; ++r)
            pos[r] = m[9 + r] + m[r] * p[0] + m[3 + r] * p[1] + m[6 + r] * p[2];
        if (job.skinNormals)
        {
            float n[3], out[3];
            std::memcpy(n, src + job.normalOffset, 12);
            // Normals take the 3x3 part only, without the translation in m[9..11], and are not
            // rescaled to unit length afterwards.
            RotateVector(m, n, out);
            std::memcpy(dst + job.normalOffset, out, 12);
        }
        if (job.skinTangents)
        {
            float t[4], out[4];
            std::memcpy(t, src + job.tangentOffset, 16);
            RotateVector(m, t, out);
            // The fourth tangent component is not a direction, so it passes through unrotated.
            out[3] = t[3];
            std::memcpy(dst + job.tangentOffset, out, 16);
        }
        if (copyWords > 0)
            std::memmove(dst + job.copyOffset, src + job.copyOffset, static_cast<size_t>(copyWords) * 4);
        std::memcpy(dst, pos, 12);
        if (box != nullptr)
            box->Encapsulate(Vector3f(pos[0], pos[1], pos[2]));
        src += job.sourceStride;
        dst += job.destinationStride;
    }
}

/// The kernel for exactly this layout, or null when the portable loop must run.
SkinKernel SelectKernel(const SkinJob& job)
{
    // The kernels have no tangent step and advance source and destination by one shared stride, so
    // such jobs go to the portable loop.
    if (!HasSkinningKernels() || job.skinTangents || job.sourceStride != job.destinationStride)
        return nullptr;
    // One UV set is 8 bytes, or 2 words, and fits. Colour plus UV0 is 12 bytes, or 3 words, and
    // does not.
    const int words = job.copySize / 4;
    if (job.copySize % 4 != 0 || (words != 2 && words != 4))
        return nullptr;
    // With normals and 8 copied bytes the head is 24, so only a copyOffset of 24 and a stride of
    // 32 pass.
    const int head = job.skinNormals ? 24 : 12;
    // The kernel walks its own fixed stride: the vertex must be position, [normal,] then the copied words.
    if (job.copyOffset != head || job.sourceStride != head + job.copySize ||
        (job.skinNormals && job.normalOffset != 12))
        return nullptr;
    const SkinKernelTable& k = GetSkinKernels();
    if (job.skinNormals)
    {
        switch (job.bonesPerVertex)
        {
        case 1:
            return words == 2 ? k.oneBone : nullptr;
        case 2:
            return words == 2 ? k.twoBones : k.twoBonesCopy4;
        case 4:
            return words == 2 ? k.fourBones : k.fourBonesCopy4;
        default:
            return nullptr;
        }
    }
    // Without normals only the two-bone case has kernels; one or four bones fall back to the
    // portable loop.
    if (job.bonesPerVertex == 2)
        return words == 2 ? k.twoBonesNoNormals : k.twoBonesNoNormalsCopy4;
    return nullptr;
}

void RunSkinRoutine(const SkinJob& job, MinMaxAABB* box, SkinPath path)
{
    if (job.vertexCount <= 0)
        return;
    SkinKernel kernel = path == SkinPath::kFastest ? SelectKernel(job) : nullptr;
    if (kernel == nullptr)
    {
        SkinPortable(job, box);
        return;
    }
    const UInt8* src = static_cast<const UInt8*>(job.source);
    // The count is widened before multiplying so that a large vertex buffer does not overflow int.
    kernel(job.skinMatrices, src, src + static_cast<size_t>(job.vertexCount) * job.sourceStride,
           job.influences, job.destination, job.copySize / 4);
    if (box == nullptr)
        return;
    // Kernels do not gather bounds, so a second pass reads the finished positions back from the
    // destination.
    const UInt8* written = static_cast<const UInt8*>(job.destination);
    for (int v = 0; v < job.vertexCount; ++v, written += job.destinationStride)
    {
        Vector3f p;
        std::memcpy(&p, written, 12);
        box->Encapsulate(p);
    }
}
} // namespace

// The job is taken by value, so the skinMatrices pointer set here, which points at storage that
// dies with the call, never reaches the caller.
void DeformSkinnedMesh(SkinJob job, SkinPath path)
{
    // Without bones nothing is written, not even the bounds.
    if (job.boneCount <= 0 || job.vertexCount < 0)
        return;
    // Usual character skins (up to 31 bones) need no allocation per frame.
    constexpr int kStackBones = 31;
    Matrix4x4f stackMatrices[kStackBones];
    std::unique_ptr<Matrix4x4f[]> heapMatrices;
    // At 64 bytes a matrix, 31 bones take 1984 bytes and use the stack, while 32 take 2048 and use
    // the heap. The limit and kStackBones must change together, or the stack array could be
    // overrun.
    if (job.boneCount * static_cast<int>(sizeof(Matrix4x4f)) < 2000)
        job.skinMatrices = stackMatrices;
    else
    {
        heapMatrices.reset(new Matrix4x4f[static_cast<size_t>(job.boneCount)]);
        job.skinMatrices = heapMatrices.get();
    }
    for (int i = 0; i < job.boneCount; ++i)
    {
        Matrix4x4f boneInLocal;
        // The bind pose stands rightmost in the product, so it acts on a vertex first, then the
        // bone, then the step into the renderer's space.
        MultiplyMatrices4x4(job.worldToLocal, job.boneMatrices[i], boneInLocal);
        MultiplyMatrices4x4(boneInLocal, job.bindPoses[i], job.skinMatrices[i]);
    }
    if (job.bonesPerVertex != 1 && job.bonesPerVertex != 2 && job.bonesPerVertex != 4)
        return;
    MinMaxAABB box;
    RunSkinRoutine(job, job.bounds != nullptr ? &box : nullptr, path);
    if (job.bounds != nullptr)
        *job.bounds = MinMaxAABBToAABB(box);
}

// Indices are tested whatever their weight, because the blend reads a matrix even for a weight of
// zero. Any bonesPerVertex other than 1 or 2 is read as four-bone records.
int FindBadBoneIndex(const void* influences, int bonesPerVertex, int vertexCount, int boneCount)
{
    auto bad = [boneCount](SInt32 index) { return index < 0 || index >= boneCount; };
    for (int v = 0; v < vertexCount; ++v)
    {
        if (bonesPerVertex == 1)
        {
            if (bad(static_cast<const SInt32*>(influences)[v]))
                return v;
        }
        else if (bonesPerVertex == 2)
        {
            const BoneInfluence2& b = static_cast<const BoneInfluence2*>(influences)[v];
            if (bad(b.boneIndex[0]) || bad(b.boneIndex[1]))
                return v;
        }
        else
        {
            const BoneInfluence& b = static_cast<const BoneInfluence*>(influences)[v];
            for (int k = 0; k < 4; ++k)
                if (bad(b.boneIndex[k]))
                    return v;
        }
    }
    return -1;
}
