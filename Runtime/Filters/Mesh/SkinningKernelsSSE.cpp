// SSE skinning kernels for x86-64. One register holds a column (x, y, z and a fourth lane that is never
// stored), so position and normal each take three multiply-adds of the blended columns. The sums run in
// the portable loop's order, so both give the same floats.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/Skinning.h"
#include "Runtime/Filters/Mesh/SkinningKernels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace
{
// Blends whole columns, four floats at a time, where the portable loop works on three rows. The
// influence pointer advances by bytes, so records are read with memcpy and matrices with unaligned
// loads.
template <int Bones>
inline void BlendColumns(const Matrix4x4f* skin, const UInt8* influence, __m128 c[4])
{
    if constexpr (Bones == 1)
    {
        SInt32 index;
        std::memcpy(&index, influence, 4);
        const float* s = skin[index].m_Data;
        for (int j = 0; j < 4; ++j)
            c[j] = _mm_loadu_ps(s + 4 * j);
    }
    else
    {
        // BoneInfluence2 and BoneInfluence both store Bones weights, then Bones indices.
        float weight[Bones];
        SInt32 index[Bones];
        std::memcpy(weight, influence, sizeof(weight));
        // For two bones the weights fill bytes 0 to 7 and the indices bytes 8 to 15; for four
        // bones the indices start at byte 16.
        std::memcpy(index, influence + sizeof(weight), sizeof(index));
        const float* s0 = skin[index[0]].m_Data;
        // The first bone is multiplied in rather than added to zero, matching the portable blend
        // step for step.
        const __m128 w0 = _mm_set1_ps(weight[0]);
        for (int j = 0; j < 4; ++j)
            c[j] = _mm_mul_ps(w0, _mm_loadu_ps(s0 + 4 * j));
        for (int k = 1; k < Bones; ++k)
        {
            const float* s = skin[index[k]].m_Data;
            const __m128 w = _mm_set1_ps(weight[k]);
            for (int j = 0; j < 4; ++j)
                c[j] = _mm_add_ps(c[j], _mm_mul_ps(w, _mm_loadu_ps(s + 4 * j)));
        }
    }
}

// The layout is fixed by the template arguments, so each instance has constant strides and no
// branches on bone count or normals inside its loop. The unnamed last argument only keeps the
// signature equal to SkinKernel.
template <int Bones, bool Normals, int Words>
void SkinKernelSSE(const Matrix4x4f* skin, const void* source, const void* sourceEnd, const void* influences,
                   void* destination, int)
{
    constexpr int kHead = Normals ? 24 : 12;
    // Two examples: with normals and 4 words the stride is 24 + 16 = 40 bytes; without normals and
    // with 2 words it is 12 + 8 = 20.
    constexpr int kStride = kHead + Words * 4;
    // A single bone is a bare 4-byte index. Otherwise each bone takes a 4-byte weight and a 4-byte
    // index, so four bones take 32 bytes.
    constexpr int kInfluenceSize = Bones == 1 ? 4 : Bones * 8;
    const UInt8* src = static_cast<const UInt8*>(source);
    const UInt8* end = static_cast<const UInt8*>(sourceEnd);
    const UInt8* influence = static_cast<const UInt8*>(influences);
    UInt8* dst = static_cast<UInt8*>(destination);
    // The end test is only made between vertices, so the source range must be a whole number of
    // strides; a partial vertex at the end would be processed in full. RunSkinRoutine builds the
    // range from the job's stride, which SelectKernel has matched to kStride.
    for (; src < end; src += kStride, dst += kStride, influence += kInfluenceSize)
    {
        // The address can lie beyond the buffer near the end, which is harmless because a prefetch
        // is a hint and does not fault.
        _mm_prefetch(reinterpret_cast<const char*>(src) + 1024, _MM_HINT_T0);
        __m128 c[4];
        BlendColumns<Bones>(skin, influence, c);
        // The whole vertex is loaded before anything is stored. When source and destination are
        // the same buffer, the position store below would otherwise overwrite the normal's x at
        // byte 12 before it was read.
        float in[kHead / 4];
        UInt32 words[Words];
        std::memcpy(in, src, kHead);
        std::memcpy(words, src + kHead, sizeof(words));
        __m128 pos = _mm_add_ps(c[3], _mm_mul_ps(c[0], _mm_set1_ps(in[0])));
        pos = _mm_add_ps(pos, _mm_mul_ps(c[1], _mm_set1_ps(in[1])));
        pos = _mm_add_ps(pos, _mm_mul_ps(c[2], _mm_set1_ps(in[2])));
        // Four-float stores: each one's last lane lands on the next field, which is written after it.
        _mm_storeu_ps(reinterpret_cast<float*>(dst), pos);
        if constexpr (Normals)
        {
            // The translation column c[3] is left out, since a normal is a direction.
            __m128 n = _mm_mul_ps(c[0], _mm_set1_ps(in[3]));
            n = _mm_add_ps(n, _mm_mul_ps(c[1], _mm_set1_ps(in[4])));
            n = _mm_add_ps(n, _mm_mul_ps(c[2], _mm_set1_ps(in[5])));
            // This store covers bytes 12 to 27 and so spills into the first copied word at byte
            // 24.
            _mm_storeu_ps(reinterpret_cast<float*>(dst + 12), n);
        }
        // Must stay the last store, as it replaces the lane spilled by the one before it. Because
        // at least two words follow the head, that spill never leaves the vertex.
        std::memcpy(dst + kHead, words, sizeof(words));
    }
}

// These wrappers give each instance a plain function whose address fits the table; the word count
// they pass on is ignored.
void s_SkinVertices(const Matrix4x4f* skin, const void* src, const void* end, const void* infl, void* dst,
                    int words)
{
    SkinKernelSSE<1, true, 2>(skin, src, end, infl, dst, words);
}
void s_SkinVertices2Bones(const Matrix4x4f* skin, const void* src, const void* end, const void* infl,
                          void* dst, int words)
{
    SkinKernelSSE<2, true, 2>(skin, src, end, infl, dst, words);
}
void s_SkinVertices2Bones_Copy4Ints(const Matrix4x4f* skin, const void* src, const void* end,
                                    const void* infl, void* dst, int words)
{
    SkinKernelSSE<2, true, 4>(skin, src, end, infl, dst, words);
}
void s_SkinVertices2Bones_NoNormals(const Matrix4x4f* skin, const void* src, const void* end,
                                    const void* infl, void* dst, int words)
{
    SkinKernelSSE<2, false, 2>(skin, src, end, infl, dst, words);
}
void s_SkinVertices2Bones_NoNormals_Copy4Ints(const Matrix4x4f* skin, const void* src, const void* end,
                                              const void* infl, void* dst, int words)
{
    SkinKernelSSE<2, false, 4>(skin, src, end, infl, dst, words);
}
void s_SkinVertices4Bones(const Matrix4x4f* skin, const void* src, const void* end, const void* infl,
                          void* dst, int words)
{
    SkinKernelSSE<4, true, 2>(skin, src, end, infl, dst, words);
}
void s_SkinVertices4Bones_Copy4Ints(const Matrix4x4f* skin, const void* src, const void* end,
                                    const void* infl, void* dst, int words)
{
    SkinKernelSSE<4, true, 4>(skin, src, end, infl, dst, words);
}

// The initialiser is positional, so the order must follow the fields of SkinKernelTable. Entries
// share one signature, so a swapped pair would still compile and then walk vertices with the wrong
// stride.
const SkinKernelTable kKernels{&s_SkinVertices,
                               &s_SkinVertices2Bones,
                               &s_SkinVertices2Bones_Copy4Ints,
                               &s_SkinVertices2Bones_NoNormals,
                               &s_SkinVertices2Bones_NoNormals_Copy4Ints,
                               &s_SkinVertices4Bones,
                               &s_SkinVertices4Bones_Copy4Ints};
} // namespace

const SkinKernelTable& GetSkinKernels()
{
    return kKernels;
}

bool HasSkinningKernels()
{
    return true;
}

#else

// The default member values leave each entry null. SelectKernel tests HasSkinningKernels first and
// does not reach this table.
const SkinKernelTable& GetSkinKernels()
{
    static const SkinKernelTable none;
    return none;
}

bool HasSkinningKernels()
{
    return false;
}

#endif
