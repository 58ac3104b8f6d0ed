#include "Runtime/Shaders/ShaderTextures.h"

namespace Tintvault
{
namespace
{
ShaderTextureAccess gAccess;
} // namespace

void SetShaderTextureAccess(const ShaderTextureAccess& access)
{
    gAccess = access;
}

const ShaderTextureAccess& GetShaderTextureAccess()
{
    return gAccess;
}

bool DescribeShaderTexture(int instanceID, ShaderTextureInfo& out)
{
    out = ShaderTextureInfo();
    if (instanceID == 0 || gAccess.describe == nullptr)
        return false;
    return gAccess.describe(instanceID, out);
}

bool DescribeShaderTexture(const Texture* texture, ShaderTextureInfo& out)
{
    out = ShaderTextureInfo();
    if (texture == nullptr || gAccess.describeTexture == nullptr)
        return false;
    return gAccess.describeTexture(texture, out);
}

unsigned int GetDefaultTextureName(int dimension)
{
    return gAccess.defaultTexture != nullptr ? gAccess.defaultTexture(dimension) : 0;
}

const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "2D rectangle", "any"};
    return dimension >= 0 && dimension <= 6 ? kNames[dimension] : "";
}
} // namespace Tintvault
