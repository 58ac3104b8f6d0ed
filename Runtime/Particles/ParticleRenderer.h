#pragma once
// ParticleRenderer: draws the particles of its game object's emitter as one quad each, built directly in
// camera space in one of six modes (camera-facing, two kinds of velocity streaks, depth-sorted, flat in
// the X-Z plane, upright and turning with the camera), shaped over life by three curves, clamped to an
// on-screen size, with sprite-sheet frames, all in one dynamic vertex buffer chunk per draw.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Particles/ParticleStruct.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

class Camera;
class ParticleEmitter;

enum ParticleRenderMode
{
    kParticleBillboard = 0,
    kParticleStretch = 1,
    kParticleSortedBillboard = 2,
    kParticleStretchAroundView = 3,
    kParticleHorizontalBillboard = 4,
    kParticleVerticalBillboard = 5,
};

/// The sprite sheet: x Tile by y Tile frames, run through cycles times in a particle's life.
struct UVAnimation
{
    SInt32 xTile = 1;
    SInt32 yTile = 1;
    float cycles = 1.0f;

    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile", 0x800);
        transfer.Transfer(yTile, "y Tile", 0x800);
        transfer.Transfer(cycles, "cycles", 0x800);
    }
};

/// One particle vertex: position, normal, colour, texture coordinate (channel mask 0xF), 36 bytes.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 36);

/// What one draw needs of the camera.
struct ParticleView
{
    Matrix4x4f view;         // simulation space to camera space
    Vector3f cameraVelocity; // in simulation space
    Vector3f right{1.0f, 0.0f, 0.0f};
    Vector3f up;
    /// The on-screen size limit: limitScale for an orthographic camera, -limitScale * z for a perspective
    /// one.
    float limitScale = 0.0f;
    bool orthographic = false;
};

class ParticleRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(ParticleRenderer)
public:
    explicit ParticleRenderer(int mode);
    ~ParticleRenderer() override;

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    /// Rebuilds the tiles only; the emitter queues the renderer every frame.
    void OnActivate() override;
    AABB GetLocalAABB() override;
    AABB GetWorldAABB() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex) override;

    void RebuildUVTiles();
    /// Takes a copy of count rectangles as the frames, unchecked.
    void SetUVTiles(const Rectf* tiles, int count);
    const Rectf* GetUVTiles() const { return m_UVTiles.data(); }
    int GetUVTileCount() const { return m_UVTileCount; }

    /// The view of the camera for this renderer's simulation space.
    ParticleView MakeView(Camera& camera, const ParticleSystemState& state);
    /// Mode 2's back-to-front sort, in place in the emitter's arrays.
    void SortBackToFront(const Matrix4x4f& view, ParticlePositions& positions, ParticleArray& particles);
    /// Writes four vertices per particle; returns the vertices written (0 for a mode that draws nothing).
    int BuildQuads(const ParticleView& view, const ParticlePositions& positions,
                   const ParticleArray& particles, const ParticleSystemState& state, ParticleVertex* out);

    AnimationCurve& GetWidthCurve() { return m_WidthCurve; }
    AnimationCurve& GetHeightCurve() { return m_HeightCurve; }
    AnimationCurve& GetRotationCurve() { return m_RotationCurve; }

    SInt32 m_StretchParticles = kParticleBillboard;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    UVAnimation m_UVAnimation;
    float m_CameraVelocityScale = 0.0f;

private:
    ParticleEmitter* FindEmitter();
    NonFiniteFileValues m_FileValues;

    int m_UVTileCount = 0;
    std::vector<Rectf> m_UVTiles;
    AnimationCurve m_HeightCurve;
    AnimationCurve m_WidthCurve;
    AnimationCurve m_RotationCurve;
};
