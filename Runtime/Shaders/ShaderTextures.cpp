/*
 * Reads the facts that shaders need from a texture into a plain record and keeps each texture's
 * list of users in step with the environments showing it. Linking takes the texture object, while
 * unlinking goes through the instance ID, because the object may be gone by then.
 */
#include "Runtime/Shaders/ShaderTextures.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"

namespace Tintvault
{
namespace
{
DefaultTextureFunc gDefaultTexture = nullptr;
} // namespace

bool DescribeShaderTexture(Texture* texture, ShaderTextureInfo& out)
{
    // Clearing first means a false return leaves the default record, not values from an earlier
    // call.
    out = ShaderTextureInfo();
    if (texture == nullptr)
        return false;
    out.texture = texture;
    out.glName = static_cast<unsigned int>(texture->GetTextureID());
    out.dimension = texture->GetDimension();
    out.texelSizeX = texture->GetTexelSizeX();
    out.texelSizeY = texture->GetTexelSizeY();
    out.glWidth = texture->GetGLWidth();
    out.glHeight = texture->GetGLHeight();
    out.uvScaleX = texture->GetUVScaleX();
    out.uvScaleY = texture->GetUVScaleY();
    out.lodBias = texture->GetMipMapBias();
    return true;
}

bool DescribeShaderTexture(int instanceID, ShaderTextureInfo& out)
{
    return DescribeShaderTexture(PPtr<Texture>::FromInstanceID(instanceID).Get(), out);
}

void SetDefaultTextureFunction(DefaultTextureFunc function)
{
    gDefaultTexture = function;
}

// Gives 0 while no function is installed.
unsigned int GetDefaultTextureName(int dimension)
{
    return gDefaultTexture != nullptr ? gDefaultTexture(dimension) : 0;
}

void LinkTexEnvToTexture(TexEnv& texEnv, Texture* texture)
{
    if (texture != nullptr)
        texture->AddTexEnvUser(&texEnv);
}

void UnlinkTexEnvFromTexture(TexEnv& texEnv, int textureID)
{
    if (textureID == 0)
        return;
    // A failed lookup or an object of another type gives null, and there is no list to leave.
    if (Texture* texture = dynamic_cast<Texture*>(Object::LookupInstanceID(textureID)))
        texture->RemoveTexEnvUser(&texEnv);
}

const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "2D rectangle", "any"};
    // The table is indexed by dimension code, so 4 gives "cubemap"; the range check guards the
    // array.
    return dimension >= 0 && dimension <= 6 ? kNames[dimension] : "";
}
} // namespace Tintvault
