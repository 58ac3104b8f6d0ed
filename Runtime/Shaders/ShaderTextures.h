#pragma once
// What property sheets and texture stages need to know of a texture object, asked by instance ID so that
// the shader library does not depend on the texture classes. The texture code installs the answers.

class Texture;

namespace Tintvault
{
struct ShaderTextureInfo
{
    int instanceID = 0;
    unsigned int glName = 0;
    /// 2 "2D", 3 "3D", 4 "cubemap", 5 "2D rectangle".
    int dimension = 0;
    float texelSizeX = 1.0f, texelSizeY = 1.0f;
    int glWidth = 0, glHeight = 0;
    float uvScaleX = 1.0f, uvScaleY = 1.0f;
    float lodBias = 0.0f;
};

struct ShaderTextureAccess
{
    /// False when no live texture has that instance ID.
    bool (*describe)(int instanceID, ShaderTextureInfo& out) = nullptr;
    bool (*describeTexture)(const Texture* texture, ShaderTextureInfo& out) = nullptr;
    /// The device's default texture of a dimension code, 0 when there is none.
    unsigned int (*defaultTexture)(int dimension) = nullptr;
};

void SetShaderTextureAccess(const ShaderTextureAccess& access);
const ShaderTextureAccess& GetShaderTextureAccess();
bool DescribeShaderTexture(int instanceID, ShaderTextureInfo& out);
bool DescribeShaderTexture(const Texture* texture, ShaderTextureInfo& out);
unsigned int GetDefaultTextureName(int dimension);

/// "NONE", "1D", "2D", "3D", "cubemap", "2D rectangle", "any"; "" for other codes.
const char* TextureDimensionName(int dimension);
} // namespace Tintvault
