/*
 * Turns a list of points into a camera-facing ribbon and draws it as one triangle strip.
 * DrawLineStrip gets room for two vertices per point from the dynamic vertex buffer, has
 * GenerateLineStripVertices fill it in camera space, releases it and draws with an identity
 * model-view matrix. The chunk must be released with its final vertex count before it is drawn.
 */
#include "Runtime/Camera/LineBuilder.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <cmath>
#include <cstring>

// Blends two channels per multiplication, red with blue and green with alpha. For weights from 0
// to 256 each sum stays within 16 bits, so no channel spills into its neighbour. Going from 0 to
// 255 at weight 128 gives 127.
ColorRGBA32 LerpLineColor(ColorRGBA32 a, ColorRGBA32 b, int weight)
{
    const UInt32 x = a.r | (a.g << 8) | (a.b << 16) | (static_cast<UInt32>(a.a) << 24);
    const UInt32 y = b.r | (b.g << 8) | (b.b << 16) | (static_cast<UInt32>(b.a) << 24);
    const UInt32 w = static_cast<UInt32>(weight);
    const UInt32 lo = (((x & 0x00FF00FFu) * (256 - w) + (y & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const UInt32 hi = ((((x >> 8) & 0x00FF00FFu) * (256 - w) + ((y >> 8) & 0x00FF00FFu) * w)) & 0xFF00FF00u;
    const UInt32 blended = lo | hi;
    return ColorRGBA32(static_cast<UInt8>(blended), static_cast<UInt8>(blended >> 8),
                       static_cast<UInt8>(blended >> 16), static_cast<UInt8>(blended >> 24));
}

void GenerateLineStripVertices(LineStripParams& params, const Vector3f* points, int count)
{
    // Needs at least two points, which DrawLineStrip checks: one would divide by zero here and
    // read past the end at points[1].
    const float step = 1.0f / static_cast<float>(count - 1);
    float width = params.startWidth;
    const float widthStep = step * (params.endWidth - params.startWidth);
    const ColorRGBA32 pair[2] = {params.startColor, params.endColor};
    const ColorRGBA32* table = params.gradient != nullptr ? params.gradient : pair;
    // 16.16 fixed point over the table; three short of a full span, so the last colour is never reached.
    const float span = params.gradient != nullptr ? 262143.0f : 65535.0f;
    // The upper bits of t pick a table entry and the next 8 bits the blend. A two-point gradient
    // line ends at 262140, which is entry 3 blended with entry 4, so a gradient must hold five
    // colours.
    const int colorStep = static_cast<int>(std::floor(span * step - 3.0f));
    const bool swap = gDeviceCapabilities.swapVertexColorRedBlue != 0;
    const Matrix4x4f& m = params.worldToCamera;
    auto* out = static_cast<LineStripVertex*>(params.vertices);

    Vector3f next = m.MultiplyPoint3(points[0]);
    Vector3f d = next - m.MultiplyPoint3(points[1]);
    int t = 0;
    float u = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = next;
        // The last point has no segment of its own and reuses the direction of the one before.
        if (i != count - 1)
        {
            next = m.MultiplyPoint3(points[i + 1]);
            d = p - next;
        }
        const float half = width * 0.5f;
        width += widthStep;
        // The camera sits at the origin, so crossing p with the segment gives a sideways direction
        // on screen. For p (0, 0, -5), d (-1, 0, 0) and width 0.2 the offset is (0, 0.1). Repeated
        // points give length 0, and both vertices then fall on p.
        float ox = p.y * d.z - p.z * d.y;
        float oy = p.z * d.x - p.x * d.z;
        const float length = std::sqrt(ox * ox + oy * oy);
        if (length > 0.0f)
        {
            ox *= half / length;
            oy *= half / length;
        }
        else
            ox = oy = 0.0f;
        ColorRGBA32 color = LerpLineColor(table[t >> 16], table[(t >> 16) + 1], (t >> 8) & 255);
        if (swap)
            std::swap(color.r, color.b);
        out[2 * i] = {Vector3f(p.x - ox, p.y - oy, p.z), color, u, 1.0f};
        out[2 * i + 1] = {Vector3f(p.x + ox, p.y + oy, p.z), color, u, 0.0f};
        t += colorStep;
        // The bounds take the points as passed in, before the camera transform and without the
        // line's width.
        params.bounds->Encapsulate(points[i]);
        u += step;
    }
    params.bounds->Encapsulate(points[count - 1]);
}

std::vector<Vector3f>& LineScratchPoints()
{
    // One vector is shared by all callers, so its contents last only until the next one fills it.
    static std::vector<Vector3f> points;
    return points;
}

int CurrentPassChannelMask()
{
    if (Tintvault::gCurrentPass == nullptr)
        return 1 << kChannelVertex;
    return static_cast<int>(Tintvault::gCurrentPass->GetChannels().sourcesMask & 0x3F);
}

bool DrawLineStrip(LineStripParams& params, const Vector3f* points, int count, MinMaxAABB& bounds)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // Returning false here or when no chunk is to be had leaves params and bounds untouched.
    if (gGfxDevice == nullptr || camera == nullptr || count < 2)
        return false;
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    void* vertices = nullptr;
    if (!vbo.GetChunk(kLineStripChannelMask, 2 * count, 0, DynamicVBO::kTriangleStrip, &vertices, nullptr))
        return false;
    params.vertices = vertices;
    params.bounds = &bounds;
    params.worldToCamera = camera->GetWorldToCameraMatrix();
    GenerateLineStripVertices(params, points, count);
    vbo.ReleaseChunk(2 * count, 0);
    VertexChannelBindings bindings;
    if (Tintvault::gCurrentPass != nullptr)
        bindings = Tintvault::gCurrentPass->GetChannels();
    else
    {
        bindings.Bind(kChannelVertex, kTargetPosition);
        bindings.Bind(kChannelColor, kTargetColor);
        bindings.Bind(kChannelTexCoord0, kTargetTexCoord0);
    }
    // The vertices are in camera space already.
    gGfxDevice->PushModelViewMatrix();
    gGfxDevice->LoadIdentity();
    vbo.DrawChunk(bindings);
    gGfxDevice->PopModelViewMatrix();
    return true;
}
