/*
 * Builds the orthographic projections and device viewports for drawing in pixels or over the full
 * screen, and converts points between world space and viewport pixels. The drawing helpers read
 * the half-texel setting, the active render texture and the screen orientation when they are
 * called, so the target has to be activated first. The two point conversions depend on their
 * arguments alone and mirror each other: both measure z as the distance along the view direction.
 */
#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTargetHooks.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <cmath>
#include <cstdlib>

// Position and size are rounded separately, so the far edge is not itself rounded: x 0.4 with
// width 0.4 gives 0 and 0, although the edge at 0.8 is nearer to 1.
RectInt RoundRectToInts(const Rectf& rect)
{
    RectInt result;
    result.x = static_cast<int>(std::lround(rect.x));
    result.y = static_cast<int>(std::lround(rect.y));
    result.width = static_cast<int>(std::lround(rect.width));
    result.height = static_cast<int>(std::lround(rect.height));
    return result;
}

void SetOrthoFromRect(const Rectf& rect, Matrix4x4f& matrix)
{
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void GetHalfTexelOffset(float& x, float& y)
{
    x = 0.0f;
    y = 0.0f;
    if (gGfxDevice == nullptr || !gGfxDevice->m_HalfTexelOffset)
        return;
    x = 0.5f;
    y = GetActiveRenderTexture() == nullptr ? -0.5f : 0.5f;
}

void ApplyHalfTexelOffset(bool flipY, Matrix4x4f& matrix)
{
    float ox, oy;
    GetHalfTexelOffset(ox, oy);
    // Elements 0 and 5 are the x and y scales, 12 and 13 the translations, so this equals moving
    // the input by minus the offset. Over a 200 pixel width the scale is 0.01 and the shift 0.005,
    // half a pixel. It holds for matrices without rotation or perspective.
    matrix[12] -= matrix[0] * ox;
    if (flipY)
        oy = -oy;
    matrix[13] -= matrix[5] * oy;
}

void LoadFullScreenOrthoMatrix()
{
    if (gGfxDevice == nullptr)
        return;
    float ox = 0.0f, oy = 0.0f;
    if (gGfxDevice->m_HalfTexelOffset)
    {
        RenderManager* manager = GetRenderManagerPtr();
        const RectInt pixels = manager != nullptr ? manager->GetCurrentViewPort() : RectInt();
        // Half a pixel in units of the square: 0.00125 for a 400 pixel viewport. An empty viewport
        // gets no offset instead of a division by zero.
        ox = pixels.width != 0 ? 0.5f / static_cast<float>(pixels.width) : 0.0f;
        oy = pixels.height != 0 ? 0.5f / static_cast<float>(pixels.height) : 0.0f;
        if (GetActiveRenderTexture() == nullptr)
            oy = -oy;
    }
    Matrix4x4f projection;
    projection.SetOrtho(ox, ox + 1.0f, oy, oy + 1.0f, -1.0f, 100.0f);
    gGfxDevice->SetProjectionMatrix(projection.GetPtr());
    // The previous projection and model-view are overwritten; a caller that needs them back must
    // push them first.
    gGfxDevice->LoadIdentity();
}

void LoadPixelMatrix(const Rectf& rect, GfxDeviceGLES& device, bool loadIdentity, bool flipY)
{
    Matrix4x4f projection;
    SetOrthoFromRect(rect, projection);
    ApplyHalfTexelOffset(flipY, projection);
    device.SetProjectionMatrix(projection.GetPtr());
    if (loadIdentity)
        device.LoadIdentity();
}

namespace
{
// This device takes viewports in GL's own bottom-up convention, like the camera's pixel rectangles, so only
// a flipped render-target projection asks for the conversion.
constexpr bool kDeviceViewportIsTopDown = true;
} // namespace

RectInt FlipScreenRectForViewport(GfxDeviceGLES& device, const RectInt& rect)
{
    RectInt result = rect;
    if ((!kDeviceViewportIsTopDown || device.GetInvertProjection()) && GetActiveRenderTexture() == nullptr)
    {
        RenderManager* manager = GetRenderManagerPtr();
        const int windowHeight = manager != nullptr ? static_cast<int>(manager->GetWindowRect().height) : 0;
        // Measures y from the opposite window edge: in a 600 pixel window, y 100 with height 200
        // becomes 300. The minimum picks the lower edge when the height is negative too.
        result.y = std::min(windowHeight - rect.y, windowHeight - rect.y - rect.height);
        result.height = std::abs(rect.height);
    }
    const int orientation = GetScreenOrientation();
    if (orientation == kLandscapeLeft || orientation == kLandscapeRight)
    {
        // Swapped after the flip, because the flip needs y and the window height on the same axis.
        std::swap(result.x, result.y);
        std::swap(result.width, result.height);
    }
    return result;
}

void SetGLViewport(const Rectf& rect)
{
    if (gGfxDevice == nullptr)
        return;
    const RectInt viewport = FlipScreenRectForViewport(*gGfxDevice, RoundRectToInts(rect));
    gGfxDevice->SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

Vector3f GetMatrixAxisZ(const Matrix4x4f& matrix)
{
    return matrix.GetAxisZ();
}

bool ProjectPoint(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                  const RectInt& viewport, Vector3f& out)
{
    Vector3f clip;
    if (!worldToClip.MultiplyPointProjective(point, clip))
    {
        out = Vector3f::zero;
        return false;
    }
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f axis = GetMatrixAxisZ(cameraToWorld);
    // Maps -1..1 onto the viewport: for x 0 and width 800, clip 0 gives 400 and 0.5 gives 600.
    out.x = static_cast<float>(viewport.x) + (1.0f + clip.x) * static_cast<float>(viewport.width) * 0.5f;
    out.y = static_cast<float>(viewport.y) + (1.0f + clip.y) * static_cast<float>(viewport.height) * 0.5f;
    // The z axis points backwards out of the camera, hence the minus. A negative result means the
    // point lies behind the camera and is not treated as a failure here.
    out.z = -Dot(axis, point - position);
    return true;
}

bool UnprojectPoint(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                    const RectInt& viewport, Vector3f& out)
{
    // A viewport without area maps every pixel to infinity.
    if (viewport.width == 0 || viewport.height == 0)
    {
        out = Vector3f::zero;
        return false;
    }
    const float x =
        (screen.x - static_cast<float>(viewport.x)) * 2.0f / static_cast<float>(viewport.width) - 1.0f;
    const float y =
        (screen.y - static_cast<float>(viewport.y)) * 2.0f / static_cast<float>(viewport.height) - 1.0f;
    Vector3f q;
    // The depth 0.95 merely picks some point q on the line through the pixel; screen.z decides
    // below where on that line the result lies.
    if (!clipToWorld.MultiplyPointProjective(Vector3f(x, y, 0.95f), q))
    {
        out = Vector3f::zero;
        return false;
    }
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f axis = GetMatrixAxisZ(cameraToWorld);
    const float distance = -Dot(axis, q - position);
    // Guards the division by distance below.
    if (std::fabs(distance) < 1e-6f)
    {
        out = Vector3f::zero;
        return false;
    }
    // A last row of exactly 0, 0, 0, 1 leaves w at 1, so there is no perspective.
    const bool orthographic = clipToWorld.Get(3, 0) == 0.0f && clipToWorld.Get(3, 1) == 0.0f &&
                              clipToWorld.Get(3, 2) == 0.0f && clipToWorld.Get(3, 3) == 1.0f;
    if (orthographic)
        out = q + axis * (distance - screen.z);
    else
        out = position + (q - position) * (screen.z / distance);
    return true;
}
