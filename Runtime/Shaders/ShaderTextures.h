#pragma once
// What property sheets and texture stages read of a texture object, asked by instance ID (the form in
// which sheets and stored references hold textures), and the device's default texture per dimension.

class Texture;

namespace Tintvault
{
class TexEnv;

struct ShaderTextureInfo
{
    Texture* texture = nullptr;
    unsigned int glName = 0;
    /// 2 "2D", 3 "3D", 4 "cubemap", 5 "2D rectangle".
    int dimension = 0;
    float texelSizeX = 1.0f, texelSizeY = 1.0f;
    int glWidth = 0, glHeight = 0;
    float uvScaleX = 1.0f, uvScaleY = 1.0f;
    float lodBias = 0.0f;
};

/// False (and an empty record) when no texture has that instance ID, or it cannot be loaded.
bool DescribeShaderTexture(int instanceID, ShaderTextureInfo& out);
bool DescribeShaderTexture(Texture* texture, ShaderTextureInfo& out);

/// The device's default texture of a dimension, installed by the built-in textures; 0 until then.
using DefaultTextureFunc = unsigned int (*)(int dimension);
void SetDefaultTextureFunction(DefaultTextureFunc function);
unsigned int GetDefaultTextureName(int dimension);

/// Joins or leaves a texture's list of environments that refer to it.
void LinkTexEnvToTexture(TexEnv& texEnv, Texture* texture);
void UnlinkTexEnvFromTexture(TexEnv& texEnv, int textureID);

/// "NONE", "1D", "2D", "3D", "cubemap", "2D rectangle", "any"; "" for other codes.
const char* TextureDimensionName(int dimension);
} // namespace Tintvault
