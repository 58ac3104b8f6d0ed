/*
 * Keeps the state of one texture property: the shown texture, its coordinate transform and its
 * membership in that texture's list of users. Scale, offset and rotation are stored separately and
 * written into the matrix by each setter, directly while the rotation is zero and through
 * RebuildMatrix otherwise. The setters raise changeCount, which together with uniqueID tells one
 * state of one environment from another. At most one texture is linked at a time, and
 * linkedTextureID records which.
 */
#include "Runtime/Shaders/TexEnv.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderTextures.h"

#include <cmath>

namespace Tintvault
{
namespace
{
int gTexEnvUniqueID = 0;

// The tolerance is absolute, which suits the comparisons with 0 and 1 made here.
bool NearlyEqual(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}
} // namespace

void TextureMatrix::SetIdentity()
{
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, and they are the multiples of 5.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

bool TextureMatrix::IsIdentity() const
{
    for (int i = 0; i < 16; ++i)
    {
        if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
            return false;
    }
    return true;
}

// changeCount has to be set before Reset, which adds to it. Reset also unlinks, which does nothing
// here because linkedTextureID starts at 0.
TexEnv::TexEnv() : uniqueID(++gTexEnvUniqueID), changeCount(0)
{
    Reset();
}

// Does not go through Reset, so a new field needs its starting value here too. Without a declared
// matrix the environment counts as identity.
TexEnv::TexEnv(const TexturePropertyOptions& options)
    : dimension(options.dimension), declaredDimension(options.declaredDimension), textureID(0), texture(0),
      uvScaleX(1.0f), uvScaleY(1.0f), lodBias(0.0f), matrixProperty(options.matrixProperty),
      matrix(options.matrix),
      rotation(0.0f), scale{1.0f, 1.0f}, offset{0.0f, 0.0f}, appliedScaleOffset{1.0f, 1.0f, 0.0f, 0.0f},
      isIdentity(!options.hasMatrix), lightmapMode(options.lightmapMode), texGen(options.texGen),
      defaultTexture(options.defaultTexture), uniqueID(++gTexEnvUniqueID), changeCount(0)
{
}

// The copy shows the same texture and transform but gets its own uniqueID and a fresh changeCount,
// so it is not mistaken for its source.
TexEnv::TexEnv(const TexEnv& other)
    : dimension(other.dimension), declaredDimension(other.declaredDimension), textureID(other.textureID),
      texture(other.texture), uvScaleX(other.uvScaleX), uvScaleY(other.uvScaleY), lodBias(other.lodBias),
      matrixProperty(other.matrixProperty), matrix(other.matrix),
      rotation(other.rotation), scale{other.scale[0], other.scale[1]}, offset{other.offset[0],
                                                                              other.offset[1]},
      appliedScaleOffset{other.appliedScaleOffset[0], other.appliedScaleOffset[1],
                         other.appliedScaleOffset[2], other.appliedScaleOffset[3]},
      isIdentity(other.isIdentity), lightmapMode(other.lightmapMode), texGen(other.texGen),
      defaultTexture(other.defaultTexture), uniqueID(++gTexEnvUniqueID), changeCount(0)
{
    if (other.linkedTextureID != 0)
    {
        ShaderTextureInfo info;
        // The copy joins the list only if the texture can still be found; otherwise
        // linkedTextureID stays 0 and there is nothing to leave later.
        if (DescribeShaderTexture(other.linkedTextureID, info))
        {
            LinkTexEnvToTexture(*this, info.texture);
            linkedTextureID = other.linkedTextureID;
        }
    }
}

TexEnv::~TexEnv()
{
    Unlink();
}

void TexEnv::Unlink()
{
    UnlinkTexEnvFromTexture(*this, linkedTextureID);
    // Zeroing the ID makes a second call harmless, as an ID of 0 is ignored when unlinking.
    linkedTextureID = 0;
}

void TexEnv::Reset()
{
    Unlink();
    declaredDimension = kTexDimAny;
    defaultTexture = -1;
    texture = 0;
    textureID = 0;
    texGen = kTexGenNone;
    dimension = kTexDimNone;
    uvScaleX = uvScaleY = 1.0f;
    lodBias = 0.0f;
    matrix.SetIdentity();
    isIdentity = true;
    matrixProperty = -1;
    scale[0] = scale[1] = 1.0f;
    offset[0] = offset[1] = 0.0f;
    appliedScaleOffset[0] = appliedScaleOffset[1] = 1.0f;
    appliedScaleOffset[2] = appliedScaleOffset[3] = 0.0f;
    rotation = 0.0f;
    lightmapMode = false;
    changeCount += 2;
}

void TexEnv::SetTexture(int newTextureID, unsigned int deviceTexture, int textureDimension)
{
    texture = deviceTexture;
    // Only the device name is borrowed from the global property, and it is read once, here.
    // textureID still takes the caller's value, so an ID of 0 keeps telling
    // ParsedShader::FindTexEnv that no texture of its own is set.
    if (texture == 0 && defaultTexture != -1)
    {
        PropertySheet* global = GetGlobalPropertySheet(0);
        const TexEnv* named = global != nullptr ? global->FindTexEnv(defaultTexture) : nullptr;
        if (named != nullptr)
            texture = named->texture;
    }
    uvScaleX = uvScaleY = 1.0f;
    textureID = newTextureID;
    dimension = textureDimension;
    // The old list must be left before linkedTextureID is overwritten, or the former texture would
    // keep a pointer to this environment.
    Unlink();
    ShaderTextureInfo info;
    if (DescribeShaderTexture(newTextureID, info))
    {
        uvScaleX = info.uvScaleX;
        uvScaleY = info.uvScaleY;
        lodBias = info.lodBias;
        LinkTexEnvToTexture(*this, info.texture);
        linkedTextureID = newTextureID;
    }
    changeCount++;
}

void TexEnv::SetTextureName(unsigned int textureName, float uScale, float vScale)
{
    texture = textureName;
    lodBias = 0.0f;
    // A raw device name has no texture object behind it, so there is no list to belong to.
    Unlink();
    uvScaleX = uScale;
    uvScaleY = vScale;
    changeCount++;
}

void TexEnv::SetTexGenMode(int mode)
{
    texGen = mode;
    changeCount++;
}

void TexEnv::SetMatrix(const TextureMatrix& newMatrix)
{
    matrix = newMatrix;
    // An explicit matrix takes the place of one read from a property. isIdentity becomes false
    // without comparing the values, even for an identity matrix.
    matrixProperty = -1;
    isIdentity = false;
    changeCount++;
}

void TexEnv::SetScale(float x, float y)
{
    // Values within 1e-6 of 1 are stored as exactly 1. isIdentity is not set back to true, since
    // an offset or rotation may still be in effect.
    if (NearlyEqual(x, 1.0f) && NearlyEqual(y, 1.0f))
    {
        scale[0] = scale[1] = 1.0f;
    }
    else
    {
        scale[0] = x;
        scale[1] = y;
        isIdentity = false;
    }
    if (rotation == 0.0f)
    {
        // Without rotation the scale sits alone on the diagonal, so two writes are enough.
        matrix.Get(0, 0) = x;
        matrix.Get(1, 1) = y;
    }
    else
    {
        RebuildMatrix();
    }
    changeCount++;
}

void TexEnv::SetOffset(float x, float y)
{
    if (NearlyEqual(x, 0.0f) && NearlyEqual(y, 0.0f))
    {
        offset[0] = offset[1] = 0.0f;
    }
    else
    {
        offset[0] = x;
        offset[1] = y;
        isIdentity = false;
    }
    if (rotation == 0.0f)
    {
        // Column 3 holds the translation.
        matrix.Get(0, 3) = x;
        matrix.Get(1, 3) = y;
        matrix.Get(2, 3) = 0.0f;
    }
    else
    {
        RebuildMatrix();
    }
    changeCount++;
}

void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    if (index < 0 || index > 3)
        return;
    // Indices 2 and 3 map to offset[0] and offset[1].
    if (index < 2)
        scale[index] = value;
    else
        offset[index - 2] = value;
    isIdentity = false;
    if (rotation == 0.0f)
    {
        matrix.Get(0, 0) = scale[0];
        matrix.Get(1, 1) = scale[1];
        matrix.Get(0, 3) = offset[0];
        matrix.Get(1, 3) = offset[1];
    }
    else
    {
        RebuildMatrix();
    }
    changeCount++;
}

void TexEnv::SetRotation(float degrees)
{
    rotation = degrees;
    isIdentity = false;
    // Rebuilds for 0 degrees too, since the off-diagonal terms of an earlier rotation have to be
    // cleared.
    RebuildMatrix();
    changeCount++;
}

void TexEnv::ResetMatrix()
{
    matrix.SetIdentity();
    matrixProperty = -1;
    isIdentity = true;
    scale[0] = scale[1] = 1.0f;
    offset[0] = offset[1] = 0.0f;
    rotation = 0.0f;
    changeCount++;
}

void TexEnv::RebuildMatrix()
{
    // The unrotated scale and offset go in first because the rotation below multiplies in place;
    // otherwise the previous rotation would be applied again.
    matrix.Get(0, 0) = scale[0];
    matrix.Get(1, 1) = scale[1];
    matrix.Get(0, 1) = 0.0f;
    matrix.Get(1, 0) = 0.0f;
    matrix.Get(0, 3) = offset[0];
    matrix.Get(1, 3) = offset[1];

    float radians = rotation / 360.0f * 2.0f * 3.1415927f;
    float c = std::cos(radians);
    float s = std::sin(radians);
    // R x M with R the identity but for its upper-left 2x2 block: only rows 0 and 1 change.
    for (int column = 0; column < 4; ++column)
    {
        // Both old values are saved first, since each new row needs both. With scale (2, 3),
        // offset (1, 0) and 90 degrees, c is about 0 and s about 1: row 0 turns from (2, 0, 0, 1)
        // into (0, 3, 0, 0) and row 1 into (-2, 0, 0, -1), so the offset is rotated as well.
        float row0 = matrix.Get(0, column);
        float row1 = matrix.Get(1, column);
        matrix.Get(0, column) = c * row0 + s * row1;
        matrix.Get(1, column) = -s * row0 + c * row1;
    }
}

bool IsStageSupported(const TextureStage& stage, int dimension)
{
    const ShaderDeviceCaps& caps = GetShaderDeviceCaps();
    if (dimension == kTexDimCube && !caps.hasCubeMaps)
        return false;
    if (dimension == kTexDim3D && !caps.has3DTextures)
        return false;
    if (dimension == kTexDimRect && !caps.hasRectTextures)
        return false;
    if (!caps.hasLightTextures)
    {
        // The two names are looked up once, on the first call that gets here, and compared by
        // index afterwards.
        static FastPropertyName lightTexture0("_LightTexture0");
        static FastPropertyName lightTextureB0("_LightTextureB0");
        if (stage.textureProperty == lightTexture0.index || stage.textureProperty == lightTextureB0.index)
            return false;
    }
    return true;
}
} // namespace Tintvault
