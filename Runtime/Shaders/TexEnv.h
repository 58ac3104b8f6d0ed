#pragma once
// The run-time state of one texture property: which texture it shows, its coordinate transform,
// texture-coordinate generation and the options a texture property declaration carries.

namespace Tintvault
{
class TextureStage;

enum TextureDimension
{
    kTexDimNone = 0,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimRect = 5,
    kTexDimAny = 6
};

enum TexGenMode
{
    kTexGenNone = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5
};

/// A 4x4 float matrix stored column-major, as the device takes it.
struct TextureMatrix
{
    float m[16];

    TextureMatrix() { SetIdentity(); }
    void SetIdentity();
    float& Get(int row, int column) { return m[column * 4 + row]; }
    float Get(int row, int column) const { return m[column * 4 + row]; }
    bool IsIdentity() const;
};

struct TexturePropertyOptions
{
    TextureMatrix matrix;
    int matrixProperty = -1;
    int defaultTexture = -1;
    int declaredDimension = kTexDimAny;
    int dimension = kTexDimAny;
    int texGen = kTexGenNone;
    bool hasMatrix = false;
    bool lightmapMode = false;
};

class TexEnv
{
public:
    TexEnv();
    explicit TexEnv(const TexturePropertyOptions& options);
    /// Joins the list of the source's texture too.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv();

    void Reset();
    /// textureID is the texture object's instance ID (0 for none); without a device texture the global
    /// texture property named by defaultTexture is shown.
    void SetTexture(int textureID, unsigned int deviceTexture, int textureDimension);
    /// Binds a raw device texture name (immediate GUI drawing).
    void SetTextureName(unsigned int textureName, float uScale, float vScale);
    void SetTexGenMode(int mode);
    void SetMatrix(const TextureMatrix& newMatrix);
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    /// index 0..3 = scale.x, scale.y, offset.x, offset.y.
    void SetScaleOffsetComponent(int index, float value);
    void SetRotation(float degrees);
    void ResetMatrix();
    /// Binds the texture and its coordinate transform to a texture unit of the device; an unchanged
    /// environment on the same unit costs one unit switch.
    void Apply(int unit, int propertyID);

    int dimension;
    int declaredDimension;
    int textureID;
    unsigned int texture;
    float uvScaleX, uvScaleY;
    float lodBias;
    int matrixProperty;
    TextureMatrix matrix;
    float rotation;
    float scale[2];
    float offset[2];
    float appliedScaleOffset[4];
    bool isIdentity;
    bool lightmapMode;
    int texGen;
    int defaultTexture;
    int uniqueID;
    int changeCount;
    /// The texture whose list of users holds this environment, 0 for none.
    int linkedTextureID = 0;

private:
    void Unlink();
    void RebuildMatrix();
};

/// False when the device cannot show the stage's texture of that dimension.
bool IsStageSupported(const TextureStage& stage, int dimension);
} // namespace Tintvault
