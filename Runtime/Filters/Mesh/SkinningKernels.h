#pragma once
// The hand-written skinning kernels behind DeformSkinnedMesh. Each one handles one fixed vertex layout:
// position, an optional normal, then 2 or 4 words copied unchanged. Their results equal the portable loop.

#include "Runtime/Math/Matrix4x4.h"

/// skin matrices, first source vertex, end of the source, influences, destination, copied words (each
/// kernel's word count is fixed; the argument is not read).
using SkinKernel = void (*)(const Matrix4x4f* skin, const void* source, const void* sourceEnd,
                            const void* influences, void* destination, int copyWords);

struct SkinKernelTable
{
    SkinKernel oneBone = nullptr;                // 32-byte vertex: position, normal, 2 words
    SkinKernel twoBones = nullptr;               // 32 bytes
    SkinKernel twoBonesCopy4 = nullptr;          // 40 bytes: position, normal, 4 words
    SkinKernel twoBonesNoNormals = nullptr;      // 20 bytes: position, 2 words
    SkinKernel twoBonesNoNormalsCopy4 = nullptr; // 28 bytes: position, 4 words
    SkinKernel fourBones = nullptr;              // 32 bytes
    SkinKernel fourBonesCopy4 = nullptr;         // 40 bytes
};

/// Every entry is null on processors without the kernels.
const SkinKernelTable& GetSkinKernels();
