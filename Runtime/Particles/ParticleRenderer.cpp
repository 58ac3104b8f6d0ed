/*
 * Turns the particles of the emitter on the same game object into camera-space quads and draws
 * them. The emitter owns the two parallel particle arrays and their bounds; the renderer looks it
 * up on each use and works on its data directly. Scene updates take visibility and boxes from that
 * data. A draw computes a view, sorts the arrays in one of the modes, fills a chunk of the dynamic
 * vertex buffer and draws it with an identity matrix. The sprite-sheet table has to be built
 * before a draw, since quad building only reads it.
 */
#include "Runtime/Particles/ParticleRenderer.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

IMPLEMENT_OBJECT_CLASS(ParticleRenderer);
IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

namespace
{
// Shared by every particle renderer, grown to the largest sorted emitter and kept for the run.
struct SortKey
{
    // The depth's float bits remapped so that unsigned comparison orders them as the floats
    // themselves.
    UInt32 key;
    // Where the particle stood in the emitter's arrays before the sort.
    UInt32 index;
};
// Scratch for one sort at a time: the contents mean nothing between calls, and two sorts running
// at once would overwrite each other.
std::vector<SortKey> gSortKeys;
std::vector<SortKey> gSortScratch;
ParticlePositions gSortedPositions;
ParticleArray gSortedParticles;

// More frames than this (x Tile times y Tile from data) make no table: the texture is shown whole.
const long long kMaxUVTiles = 1 << 16;

// Has to agree with the layout of ParticleVertex, because BuildQuads writes such records through
// the chunk's untyped pointer.
constexpr int kParticleChannels = 0xF;

/// The frame-constant texture state: A and K of the sprite sheet.
struct FrameConstants
{
    // Whole frames run through in a full life: 2 cycles of 4 tiles give 8.
    long long a = 0;
    // Frames passed per unit of a particle's stored energy.
    double k = 0.0;
};

// Truncates towards zero. Converting a NaN or a value outside the integer's range is undefined in
// C++, so non-finite input becomes 0 and the rest is clamped first.
long long ToWhole(double x)
{
    return std::isfinite(x) ? static_cast<long long>(std::clamp(x, -1.0e15, 1.0e15)) : 0;
}
} // namespace

ParticleRenderer::ParticleRenderer(int mode) : Renderer(mode) {}

ParticleRenderer::~ParticleRenderer() = default;

template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", 0x800);
    transfer.Transfer(m_LengthScale, "m_LengthScale", 0x800);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_HeightCurve, "m_HeightCurve", 1);
    transfer.Transfer(m_WidthCurve, "m_WidthCurve", 1);
    transfer.Transfer(m_RotationCurve, "m_RotationCurve", 1);
    // Older data holds a single frame count, which is read as the tiles along x; yTile and cycles
    // then keep the values they had.
    if (transfer.IsCurrentVersion())
        transfer.Transfer(m_UVAnimation, "UV Animation");
    else
        transfer.Transfer(m_UVAnimation.xTile, "m_AnimatedTextureCount");
    if (TransferFunction::IsReading())
    {
        // Each scales every particle's quad: a NaN would draw none of them.
        m_FileValues.Replace(m_CameraVelocityScale, 0.0f, "m_CameraVelocityScale");
        // The replacements are the same values the member initialisers and Reset use, so a bad
        // float acts like an untouched setting.
        m_FileValues.Replace(m_LengthScale, 2.0f, "m_LengthScale");
        m_FileValues.Replace(m_VelocityScale, 0.0f, "m_VelocityScale");
        m_FileValues.Replace(m_MaxParticleSize, 0.25f, "m_MaxParticleSize");
        m_FileValues.Replace(m_UVAnimation.cycles, 1.0f, "cycles");
    }
}

// Only the settings go back to their defaults here. The tile table follows m_UVAnimation when
// RebuildUVTiles next runs.
void ParticleRenderer::Reset()
{
    Super::Reset();
    m_StretchParticles = kParticleBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = UVAnimation();
    m_CameraVelocityScale = 0.0f;
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that a NaN also ends up as 0; the same form guards cycles
    // below.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    // Zero and negative counts become 1, which keeps the divisions in RebuildUVTiles valid.
    if (m_UVAnimation.xTile < 2)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 2)
        m_UVAnimation.yTile = 1;
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
}

void ParticleRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "particle renderer");
    // The table is not serialized, so it is derived again from the tile counts just loaded.
    RebuildUVTiles();
}

void ParticleRenderer::OnActivate()
{
    RebuildUVTiles();
}

// Derives the frame rectangles from the tile counts. It clamps the counts itself because they are
// public fields that can change without CheckConsistency running.
void ParticleRenderer::RebuildUVTiles()
{
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    const long long x = m_UVAnimation.xTile;
    const long long y = m_UVAnimation.yTile;
    // Multiplied in 64 bits: two 32-bit counts cannot overflow it, so the size test below sees the
    // true product.
    long long n = x * y;
    if (n > kMaxUVTiles)
    {
        ZELVO_LOG(
            Format("Particle UV animation of %lld x %lld frames is too large; showing the whole texture", x,
                   y),
            kLogError, GetInstanceID());
        n = 0;
    }
    // One frame is the whole texture, and BuildQuads already shows that when the count is 0.
    if (n == 1)
        n = 0;
    m_UVTiles.assign(static_cast<size_t>(n), Rectf());
    // BuildQuads picks indices below this count without looking at the vector, so the two have to
    // change together.
    m_UVTileCount = static_cast<int>(n);
    const float width = 1.0f / static_cast<float>(x);
    const float height = 1.0f / static_cast<float>(y);
    for (long long i = 0; i < n; ++i)
    {
        // Frames run left to right from the top row, while v grows upwards. In a 4 x 2 sheet frame
        // 5 is row 1, column 1: x = 0.25, y = 1 - 0.5 - 0.5 = 0, width 0.25, height 0.5.
        const long long row = i / x;
        const long long column = i % x;
        m_UVTiles[static_cast<size_t>(i)] =
            Rectf(static_cast<float>(column) * width, 1.0f - height - static_cast<float>(row) * height, width,
                  height);
    }
}

// The tiles last until the next RebuildUVTiles, which loading and activation both run. The pointer
// must cover count rectangles and must not point into this renderer's own table, since assign may
// overwrite or free that storage while copying. A negative count empties the table.
void ParticleRenderer::SetUVTiles(const Rectf* tiles, int count)
{
    count = std::max(count, 0);
    m_UVTiles.assign(tiles, tiles + count);
    m_UVTileCount = count;
}

// Nothing is cached, so callers have to handle null each time: the game object may be absent or
// have no emitter.
ParticleEmitter* ParticleRenderer::FindEmitter()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<ParticleEmitter*>(gameObject->FindComponentByClass(ClassID(ParticleEmitter)))
               : nullptr;
}

void ParticleRenderer::UpdateSceneRegistration()
{
    if (ParticleEmitter* emitter = FindEmitter())
    {
        // Visibility follows the particle count on each call, so an emitter that has run empty
        // hides its renderer and one with new particles shows it again.
        const bool any = emitter->GetParticleCount() != 0;
        SetVisible(any);
        if (any)
            BoundsChanged();
    }
    else
        SetInPendingUpdateList(false);
    Renderer::UpdateSceneRegistration();
}

// The box in the transform's space, ignoring scale. It starts from the emitter's bounds, adds
// streak tails and half a particle of margin, and turns the result back when the particles are
// simulated in world space. Without an emitter it is an empty box at the origin.
AABB ParticleRenderer::GetLocalAABB()
{
    ParticleEmitter* emitter = FindEmitter();
    if (emitter == nullptr)
        return AABB(Vector3f::zero, Vector3f::zero);
    const ParticleSystemState& state = emitter->GetState();
    // A copy, so growing it leaves the emitter's own bounds alone.
    MinMaxAABB b = state.bounds;
    if (m_StretchParticles == kParticleStretchAroundView)
    {
        // In this mode the streak trails behind the particle, so its far end can lie outside a box
        // made from particle positions.
        const ParticlePositions& positions = emitter->GetPositions();
        const ParticleArray& particles = emitter->GetParticleArray();
        for (size_t i = 0; i < particles.size(); ++i)
        {
            const float q = SqrMagnitude(particles[i].velocity);
            // Guards the division by the speed. The threshold is on the square, so speeds below
            // about 0.003 count as standing still, as in BuildQuads.
            if (q > 0.00001f)
            {
                // A factor on the velocity, not a length. The streak becomes m_VelocityScale *
                // speed + m_LengthScale * size long: with scales 0 and 2, size 0.1 and speed 10
                // the factor is 0.02 and the tail lies 0.2 behind.
                const float stretch =
                    m_VelocityScale + m_LengthScale * (1.0f / std::sqrt(q)) * particles[i].size;
                b.Encapsulate(positions[i] - stretch * particles[i].velocity);
            }
        }
    }
    const Vector3f margin = Vector3f::one * (state.maxParticleSize * 0.5f);
    b.m_Min = b.m_Min - margin;
    b.m_Max = b.m_Max + margin;
    AABB box = MinMaxAABBToAABB(b);
    Transform* transform = emitter->GetTransform();
    // Particles simulated locally are already in this space; without a transform there is no other
    // space to turn the box into.
    if (!state.useWorldSpace || transform == nullptr)
        return box;
    Matrix4x4f inverse;
    inverse.SetTRInverse(transform->GetPosition(), transform->GetRotation());
    AABB local;
    TransformAABB(box, inverse, kNoScaleTransform, local);
    return local;
}

// Takes one of two routes: world-space particles need only the margin, or the detour below for
// trailing streaks, while local ones have their local box carried out by the transform.
AABB ParticleRenderer::GetWorldAABB()
{
    ParticleEmitter* emitter = FindEmitter();
    if (emitter == nullptr)
        return AABB(Vector3f::zero, Vector3f::zero);
    const ParticleSystemState& state = emitter->GetState();
    Transform* transform = emitter->GetTransform();
    if (state.useWorldSpace || transform == nullptr)
    {
        // The local box of world-space particles is the world box turned back; take it the short way.
        MinMaxAABB b = state.bounds;
        if (m_StretchParticles == kParticleStretchAroundView)
        {
            // GetLocalAABB holds the code that adds the tails, so the box goes through local space
            // and back. Each turn encloses a rotated box in an axis-aligned one, so the result can
            // be larger than needed.
            const AABB local = GetLocalAABB();
            if (transform == nullptr)
                return local;
            Matrix4x4f matrix;
            matrix.SetTR(transform->GetPosition(), transform->GetRotation());
            AABB world;
            TransformAABB(local, matrix, kNoScaleTransform, world);
            return world;
        }
        // The same margin as in GetLocalAABB; the two have to stay equal or the boxes disagree.
        const Vector3f margin = Vector3f::one * (state.maxParticleSize * 0.5f);
        b.m_Min = b.m_Min - margin;
        b.m_Max = b.m_Max + margin;
        return MinMaxAABBToAABB(b);
    }
    Matrix4x4f matrix;
    // Position and rotation without scale, matching the unscaled matrix MakeView uses for local
    // particles.
    matrix.SetTR(transform->GetPosition(), transform->GetRotation());
    AABB world;
    TransformAABB(GetLocalAABB(), matrix, kNoScaleTransform, world);
    return world;
}

// Gathers what BuildQuads needs so that it never touches the camera: the matrix, the camera's
// velocity in the particles' space, the axes of the flat modes and the size limit.
ParticleView ParticleRenderer::MakeView(Camera& camera, const ParticleSystemState& state)
{
    ParticleView v;
    if (m_StretchParticles == kParticleHorizontalBillboard)
    {
        v.right = Vector3f(1, 0, 0);
        v.up = Vector3f(0, 0, 1);
    }
    else if (m_StretchParticles == kParticleVerticalBillboard)
    {
        v.up = Vector3f(0, 1, 0);
        Zelvo::GameObject* cameraObject = camera.GetGameObjectPtr();
        Transform* cameraTransform =
            cameraObject != nullptr ? cameraObject->QueryComponent<Transform>() : nullptr;
        const Vector3f forward = cameraTransform != nullptr
                                     ? cameraTransform->TransformDirection(Vector3f::zAxis)
                                     : Vector3f::zAxis;
        // Horizontal and at right angles to the camera's forward direction: up (0,1,0) and forward
        // (0,0,1) give right (1,0,0).
        const Vector3f r = Cross(v.up, forward);
        const float length = Magnitude(r);
        // A camera looking straight up or down leaves no horizontal direction. The zero vector
        // avoids dividing by zero, and the quads collapse to lines.
        v.right = length > 0.00001f ? r / length : Vector3f::zero;
    }
    Transform* transform = GetRenderingTransform();
    if (!state.useWorldSpace && transform != nullptr)
    {
        // Joining both transforms here lets BuildQuads take local positions to camera space in one
        // step. The camera's velocity is turned the same way because it is subtracted from
        // particle velocities.
        MultiplyMatrices4x4(camera.GetWorldToCameraMatrix(), transform->GetLocalToWorldMatrixNoScale(),
                            v.view);
        v.cameraVelocity = transform->InverseTransformDirection(camera.GetVelocity());
    }
    else
    {
        v.view = camera.GetWorldToCameraMatrix();
        v.cameraVelocity = camera.GetVelocity();
    }
    const float length = camera.CalculateFarPlaneWorldSpaceLength();
    v.orthographic = camera.GetOrthographic();
    // A perspective view's extent grows with distance. With a far-plane length of 1000 at distance
    // 500 and a maximum of 0.25 the scale is 0.5, so at z = -10 the limit is 5, a quarter of the
    // 20 visible there.
    v.limitScale = v.orthographic ? length * m_MaxParticleSize : length * m_MaxParticleSize / camera.GetFar();
    return v;
}

void ParticleRenderer::SortBackToFront(const Matrix4x4f& view, ParticlePositions& positions,
                                       ParticleArray& particles)
{
    // The order is the stable one by depth (farthest first, equal depths in array order), as swapping
    // neighbours until none is out of order gives. Moving particles cross many neighbours a frame, so the
    // order is made by a stable radix sort of the depths' bits; an array still in order is left alone.
    const size_t count = particles.size();
    if (count < 2)
        return;
    gSortKeys.resize(count);
    gSortScratch.resize(count);
    const float* m = view.GetPtr();
    // The 32-bit key is split into digits of 11, 11 and 10 bits. All three histograms can be
    // counted in one walk because reordering the keys does not change how often each digit occurs.
    UInt32 histograms[3][2048] = {};
    bool ordered = true;
    float previous = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < count; ++i)
    {
        // The camera-space z without translation; -0 and +0 are equal depths.
        const float d = m[2] * positions[i].x + m[6] * positions[i].y + m[10] * positions[i].z + 0.0f;
        // Camera space looks down -z, so ascending z means farthest first. The test is strict, so
        // equal depths still count as ordered.
        ordered = ordered && !(previous > d);
        previous = d;
        UInt32 bits;
        std::memcpy(&bits, &d, sizeof(bits));
        // Negative floats have all bits inverted, the others get the top bit set. So -2
        // (0xC0000000) becomes 0x3FFFFFFF, -1 (0xBF800000) becomes 0x407FFFFF and 1 (0x3F800000)
        // becomes 0xBF800000, in rising order.
        bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
        gSortKeys[i] = SortKey{bits, static_cast<UInt32>(i)};
        ++histograms[0][bits & 2047];
        ++histograms[1][(bits >> 11) & 2047];
        ++histograms[2][bits >> 22];
    }
    if (ordered)
        return;
    SortKey* from = gSortKeys.data();
    SortKey* to = gSortScratch.data();
    for (int pass = 0; pass < 3; ++pass)
    {
        UInt32* offsets = histograms[pass];
        UInt32 sum = 0;
        // Turns counts into the first slot of each bucket: counts 2, 0, 3 become 0, 2, 2.
        for (int bucket = 0; bucket < 2048; ++bucket)
        {
            const UInt32 n = offsets[bucket];
            offsets[bucket] = sum;
            sum += n;
        }
        const int shift = 11 * pass;
        // Walking the source from front to back keeps equal digits in order. Each later pass
        // relies on that to preserve the work of the earlier ones, starting from the lowest digit.
        for (size_t i = 0; i < count; ++i)
            to[offsets[(from[i].key >> shift) & 2047]++] = from[i];
        // After the last pass this leaves from pointing at the sorted keys, whichever buffer they
        // are in.
        std::swap(from, to);
    }
    gSortedPositions.resize(count);
    gSortedParticles.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Both arrays follow the same permutation, or positions would be paired with other
        // particles' records.
        gSortedPositions[i] = positions[from[i].index];
        gSortedParticles[i] = particles[from[i].index];
    }
    // The emitter takes the sorted storage and its old storage becomes scratch for the next sort.
    // The new order therefore stays in the emitter.
    positions.swap(gSortedPositions);
    particles.swap(gSortedParticles);
}

// Requires positions to be as long as particles and out to have room for four vertices per
// particle. The render mode is first reduced to one of six quad shapes, then one loop specialised
// for that shape writes all vertices.
int ParticleRenderer::BuildQuads(const ParticleView& view, const ParticlePositions& positions,
                                 const ParticleArray& particles, const ParticleSystemState& state,
                                 ParticleVertex* out)
{
    const size_t count = particles.size();
    const Matrix4x4f& M = view.view;
    const bool orthographic = view.orthographic;
    const float limitScale = view.limitScale;
    auto limit = [&](float z) { return orthographic ? limitScale : -limitScale * z; };

    // A curve with fewer than two keys counts as absent.
    const bool curves = m_RotationCurve.GetKeyCount() >= 2 || m_HeightCurve.GetKeyCount() >= 2 ||
                        m_WidthCurve.GetKeyCount() >= 2;
    // Sorted billboards use the plain shape since Render has already sorted them, and both flat
    // modes share one shape because they differ only in the view's axes. 1000 and 1001 are
    // internal values for the curve-shaped variants.
    int mode = m_StretchParticles;
    if (mode == kParticleBillboard || mode == kParticleSortedBillboard)
        mode = curves ? 1000 : 0;
    else if (mode == kParticleHorizontalBillboard || mode == kParticleVerticalBillboard)
        mode = curves ? 1001 : 4;
    else if (mode != kParticleStretch && mode != kParticleStretchAroundView)
        return 0;

    // Texture frames. A zero maximum energy or cycle count gives no usable rate: every particle shows the
    // first frame of its cycle then.
    const int tileCount = m_UVTileCount;
    FrameConstants frame;
    if (tileCount >= 1)
    {
        frame.a = ToWhole(static_cast<double>(m_UVAnimation.cycles) * tileCount);
        // The division is left to produce infinity or NaN for zero inputs, and the next line turns
        // those into a rate of 0.
        const double k = tileCount / ((static_cast<double>(state.maxEnergy) / m_UVAnimation.cycles) * 1026.0);
        frame.k = std::isfinite(k) ? k : 0.0;
    }
    // With no maximum energy the factor is 0, so the curves are read at their end, t = 1.
    const double inverseMaxEnergy = state.maxEnergy > 0.0f ? 1.0 / state.maxEnergy : 0.0;
    const Vector3f normal(0.0f, 0.0f, 1.0f);
    // A device that reads vertex colours with red and blue exchanged gets them exchanged here.
    const bool swapRedBlue = gDeviceCapabilities.swapVertexColorRedBlue != 0;

    // The mode arrives as a type, so its tests are settled at compile time and the particle loop
    // does not branch on it.
    auto build = [&](auto modeTag)
    {
        constexpr int kMode = decltype(modeTag)::value;
        for (size_t i = 0; i < count; ++i)
        {
            const Particle& p = particles[i];
            const Vector3f& position = positions[i];
            Vector3f q[4];
            if constexpr (kMode == 0)
            {
                // Offsetting the corners after the transform makes the quad parallel to the view
                // plane. Corners run top left, top right, bottom right, bottom left, the order the
                // texture coordinates below expect.
                const Vector3f c = M.MultiplyPoint3(position);
                const float h = std::min(p.size, limit(c.z)) * 0.5f;
                q[0] = Vector3f(c.x - h, c.y + h, c.z);
                q[1] = Vector3f(c.x + h, c.y + h, c.z);
                q[2] = Vector3f(c.x + h, c.y - h, c.z);
                q[3] = Vector3f(c.x - h, c.y - h, c.z);
            }
            else if constexpr (kMode == kParticleStretch || kMode == kParticleStretchAroundView)
            {
                // Subtracting a share of the camera's velocity lets camera motion lengthen and
                // turn the streaks.
                const Vector3f d = p.velocity - m_CameraVelocityScale * view.cameraVelocity;
                const float dd = SqrMagnitude(d);
                const float stretch =
                    dd <= 0.00001f ? 0.0f : m_VelocityScale + (1.0f / std::sqrt(dd)) * m_LengthScale * p.size;
                const Vector3f head = M.MultiplyPoint3(position);
                float px = 0.0f, py = 0.0f;
                Vector3f tail;
                if constexpr (kMode == kParticleStretch)
                {
                    tail = M.MultiplyPoint3(position + stretch * d);
                    float dx = tail.x - head.x, dy = tail.y - head.y;
                    // A streak seen end-on, or one of no length, has no direction on screen. A
                    // fixed one keeps the division below away from zero.
                    if (dx * dx + dy * dy < 0.00001f)
                    {
                        dx = 1.0f;
                        dy = 0.0f;
                    }
                    // Scales the perpendicular (-dy, dx) to half the width: for (3, 4) and size 1,
                    // s is 0.1 and the offset is (-0.4, 0.3), which is 0.5 long.
                    const float s = std::min(p.size, limit(tail.z)) * 0.5f / std::sqrt(dx * dx + dy * dy);
                    px = -dy * s;
                    py = dx * s;
                }
                else
                {
                    tail = M.MultiplyPoint3(position - stretch * d);
                    const Vector3f e = head - tail;
                    // The x and y of the cross product of head and streak. With the camera at the
                    // origin, that is the direction at right angles to both the streak and the
                    // line of sight.
                    const float a = head.y * e.z - head.z * e.y;
                    const float b = head.z * e.x - head.x * e.z;
                    const float ab = a * a + b * b;
                    // Zero when the streak has no length or points along the line of sight; the
                    // offsets then stay 0 and the quad has no width.
                    if (ab > 0.0f)
                    {
                        const float s = std::min(p.size, limit(tail.z)) * 0.5f * (1.0f / std::sqrt(ab));
                        px = a * s;
                        py = b * s;
                    }
                }
                // Head corners take the left edge of the frame and tail corners the right, so the
                // texture's u runs along the streak.
                q[0] = Vector3f(head.x + px, head.y + py, head.z);
                q[1] = Vector3f(tail.x + px, tail.y + py, tail.z);
                q[2] = Vector3f(tail.x - px, tail.y - py, tail.z);
                q[3] = Vector3f(head.x - px, head.y - py, head.z);
            }
            else if constexpr (kMode == 4)
            {
                // The camera-space centre serves only the size limit. The corners are laid out
                // along the view's axes in simulation space and transformed one by one, so the
                // quad tilts with the view.
                const Vector3f c = M.MultiplyPoint3(position);
                const float h = std::min(p.size, limit(c.z)) * 0.5f;
                const Vector3f r = h * view.right;
                const Vector3f u = h * view.up;
                q[0] = M.MultiplyPoint3(position - r + u);
                q[1] = M.MultiplyPoint3(position + r + u);
                q[2] = M.MultiplyPoint3(position + r - u);
                q[3] = M.MultiplyPoint3(position - r - u);
            }
            else // 1000 and 1001: shaped by the curves over the particle's age
            {
                // Age from 0 at the system's maximum energy to 1 when spent: 0.75 of 3 seconds
                // left gives 0.75. A particle born with less than the maximum starts part-way
                // along the curves.
                const float t = static_cast<float>(1.0 - p.energy * kSecondsPerEnergyTick * inverseMaxEnergy);
                float angle = 0.0f;
                if (m_RotationCurve.GetKeyCount() >= 2)
                {
                    const float value = m_RotationCurve.Evaluate(t);
                    // Degrees to radians: 90 gives 0.5 * pi.
                    angle = (value / 360.0f + value / 360.0f) * 3.1415927f;
                }
                const float sn = std::sin(angle), cs = std::cos(angle);
                constexpr bool multiplied = kMode == 1000;
                // Curves multiply the size in camera-facing mode and are added to it in the flat
                // ones: size 2 with a value of 0.5 gives 1 or 2.5. A missing width curve takes the
                // neutral 1 or 0, and a missing height follows the width.
                const float wf =
                    m_WidthCurve.GetKeyCount() >= 2 ? m_WidthCurve.Evaluate(t) : (multiplied ? 1.0f : 0.0f);
                const float hf = m_HeightCurve.GetKeyCount() >= 2 ? m_HeightCurve.Evaluate(t) : wf;
                const Vector3f c = M.MultiplyPoint3(position);
                const float l = limit(c.z);
                const float hw = std::min(multiplied ? wf * p.size : wf + p.size, l) * 0.5f;
                const float hh = std::min(multiplied ? hf * p.size : hf + p.size, l) * 0.5f;
                const float ox[4] = {-hw, hw, hw, -hw};
                const float oy[4] = {hh, hh, -hh, -hh};
                for (int k = 0; k < 4; ++k)
                {
                    // Positive angles turn the quad clockwise: at 90 degrees the offset (0, 1)
                    // becomes (1, 0).
                    const float a = ox[k] * cs + oy[k] * sn;
                    const float b = -ox[k] * sn + oy[k] * cs;
                    if constexpr (multiplied)
                        q[k] = Vector3f(c.x + a, c.y + b, c.z);
                    else
                        q[k] = M.MultiplyPoint3(position + a * view.right + b * view.up);
                }
            }

            float uMin = 0.0f, vMin = 0.0f, uMax = 1.0f, vMax = 1.0f;
            if (tileCount >= 1)
            {
                const long long step = ToWhole(frame.k * static_cast<double>(static_cast<float>(p.energy)));
                // Frames advance as energy falls. With a = 8 and 4 tiles, step 7 gives frame 0,
                // step 5 frame 2 and step 0 frame 3. If step reaches a, the negative difference
                // wraps as unsigned, and the remainder still lies inside the table.
                const UInt32 index = static_cast<UInt32>(frame.a - step - 1) % static_cast<UInt32>(tileCount);
                const Rectf& tile = m_UVTiles[index];
                uMin = tile.x;
                vMin = tile.y;
                uMax = tile.x + tile.width;
                vMax = tile.y + tile.height;
            }
            ParticleVertex* v = out + 4 * i;
            ColorRGBA32 color = p.color;
            if (swapRedBlue)
                std::swap(color.r, color.b);
            v[0] = ParticleVertex{q[0], normal, color, uMin, vMax};
            v[1] = ParticleVertex{q[1], normal, color, uMax, vMax};
            v[2] = ParticleVertex{q[2], normal, color, uMax, vMin};
            v[3] = ParticleVertex{q[3], normal, color, uMin, vMin};
        }
    };
    // The reduction above leaves only these values, so the default case is 1001.
    switch (mode)
    {
    case 0:
        build(std::integral_constant<int, 0>());
        break;
    case kParticleStretch:
        build(std::integral_constant<int, kParticleStretch>());
        break;
    case kParticleStretchAroundView:
        build(std::integral_constant<int, kParticleStretchAroundView>());
        break;
    case 4:
        build(std::integral_constant<int, 4>());
        break;
    case 1000:
        build(std::integral_constant<int, 1000>());
        break;
    default:
        build(std::integral_constant<int, 1001>());
        break;
    }
    return static_cast<int>(4 * count);
}

// Stops early without particles, a device or a current camera, before a chunk is requested. The
// subset index is ignored because all quads go out in one draw.
void ParticleRenderer::Render(int)
{
    ParticleEmitter* emitter = FindEmitter();
    if (emitter == nullptr || emitter->GetParticleCount() == 0 || gGfxDevice == nullptr)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    const ParticleSystemState& state = emitter->GetState();
    const ParticleView view = MakeView(*camera, state);
    // Has to precede BuildQuads, which writes quads in array order, so that order is also the
    // drawing order.
    if (m_StretchParticles == kParticleSortedBillboard)
        SortBackToFront(view.view, emitter->GetPositions(), emitter->GetParticleArray());

    const int count = emitter->GetParticleCount();
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    void* vertices = nullptr;
    if (!vbo.GetChunk(kParticleChannels, 4 * count, 0, DynamicVBO::kQuads, &vertices, nullptr))
        return;
    const int written = BuildQuads(view, emitter->GetPositions(), emitter->GetParticleArray(), state,
                                   static_cast<ParticleVertex*>(vertices));
    // Released before the zero check so that a chunk already obtained is given back even when the
    // mode wrote nothing.
    vbo.ReleaseChunk(written, 0);
    if (written == 0)
        return;
    // The vertices are already in camera space, so a further model or view transform would move
    // them twice.
    gGfxDevice->LoadIdentity();
    VertexChannelBindings bindings;
    if (Tintvault::gCurrentPass != nullptr)
        bindings = Tintvault::gCurrentPass->GetChannels();
    if (bindings.targetsMask == 0)
    {
        // A pass that binds nothing draws what the particles carry.
        bindings.Bind(kChannelVertex, kTargetPosition);
        bindings.Bind(kChannelNormal, kTargetNormal);
        bindings.Bind(kChannelColor, kTargetColor);
        bindings.Bind(kChannelTexCoord0, kTargetTexCoord0);
    }
    vbo.DrawChunk(bindings);
}
