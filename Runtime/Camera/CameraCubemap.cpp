// A camera rendered from its position into the six faces of a cube map, by a script.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Per face, the rows (right, up, back) of the view rotation; the camera looks along minus the third.
const float kFaceRows[6][9] = {
    {0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0},  {1, 0, 0, 0, 0, 1, 0, -1, 0},
    {1, 0, 0, 0, 0, -1, 0, 1, 0},   {1, 0, 0, 0, -1, 0, 0, 0, -1}, {-1, 0, 0, 0, -1, 0, 0, 0, 1},
};

void LogCubemapError(const char* message, int line, const Object* context)
{
    LogMessageWithLocation(message, 0, "Runtime/Camera/Camera", line, 1,
                           context != nullptr ? context->GetInstanceID() : 0, 0);
}

// Creates the surface on demand, so a render texture that has not been used yet passes if the
// device can make one.
bool HasSurface(RenderTexture& texture)
{
    return texture.IsCreated() || texture.Create();
}
} // namespace

// Each face is rendered into one temporary square as wide as the cube map, then read back into the
// map. The checks come before the buffer is requested, so their early returns have nothing to
// release.
bool Camera::RenderToCubemap(Cubemap* cubemap, int faceMask)
{
    if (RefusedInsideRender())
        return false;
    if (cubemap == nullptr)
    {
        LogCubemapError("Cubemap is null", 828, this);
        return false;
    }
    const int format = cubemap->GetTextureFormat();
    if (format != kTexFormatARGB32 && format != kTexFormatRGB24)
    {
        LogCubemapError("Unsupported cubemap format - needs to be ARGB32 or RGB24", 833, this);
        return false;
    }
    if (!gDeviceCapabilities.hasCubeMaps || !gDeviceCapabilities.hasRenderToTexture)
        return false;
    const int size = cubemap->GetDataWidth();
    RenderBufferManager& buffers = GetRenderBufferManager();
    RenderTexture* square = buffers.GetTempBuffer(size, size, 1, 0, false, true);
    // A texture the device cannot make a surface for is no more use than none.
    if (square == nullptr || !HasSurface(*square))
    {
        buffers.ReleaseTempBuffer(square);
        LogCubemapError("Error while rendering to cubemap - failed to get temporary render texture", 847,
                        this);
        return false;
    }
    RenderCubeFaces(*square, cubemap, faceMask);
    buffers.ReleaseTempBuffer(square);
    // Applied once, after the last face has been read back.
    cubemap->Apply();
    return true;
}

bool Camera::RenderToCubemapRT(RenderTexture* cubemap, int faceMask)
{
    if (RefusedInsideRender())
        return false;
    if (cubemap == nullptr || !cubemap->GetIsCubemap())
    {
        LogCubemapError("Render texture must be a cubemap", 771, this);
        return false;
    }
    if (!gDeviceCapabilities.renderTexturesSupported || !gDeviceCapabilities.hasRenderToTexture ||
        !gDeviceCapabilities.hasCubeMaps || !HasSurface(*cubemap))
        return false;
    RenderCubeFaces(*cubemap, nullptr, faceMask);
    return true;
}

// With copyInto set, target is a flat square that is activated once and reused by the faces;
// without it, target is the cube texture and its faces are activated in turn. The camera's own
// target and matrices are replaced during the loop, so the steps after it must run before the
// camera renders normally again.
void Camera::RenderCubeFaces(RenderTexture& target, Cubemap* copyInto, int faceMask)
{
    SaveRenderState();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    const RenderTexturePPtr savedTarget = m_TargetTexture;
    m_TargetTexture = RenderTexturePPtr::FromInstanceID(target.GetInstanceID());
    Matrix4x4f projection;
    // A 90 degree view with aspect 1 makes the six views meet at their edges: at distance 10 a
    // face covers exactly 20 by 20 units.
    projection.SetPerspective(90.0f, 1.0f, m_NearClip, m_FarClip);
    SetProjectionMatrix(projection);
    const Vector3f position = GetPosition();
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    if (copyInto != nullptr)
    {
        SetActiveRenderTexture(&target);
        // The usual camera matrix negates its z row and so mirrors, while the face rotations do
        // not. Triangles therefore wind the other way, and the culled side has to be swapped.
        gGfxDevice->SetRevertBackfacing(true);
    }
    for (int face = 0; face < 6; ++face)
    {
        // Bit n selects face n: mask 5 renders faces 0 and 2. Bits above the sixth are ignored.
        if ((faceMask & (1 << face)) == 0)
            continue;
        if (copyInto == nullptr)
        {
            m_CurrentTargetFace = face;
            SetActiveRenderTexture(&target, face);
            gGfxDevice->SetRevertBackfacing(true);
        }
        const float* r = kFaceRows[face];
        Matrix4x4f rotation;
        rotation.SetFromRows(Vector3f(r[0], r[1], r[2]), Vector3f(r[3], r[4], r[5]),
                             Vector3f(r[6], r[7], r[8]));
        Matrix4x4f view;
        // Translation applies first, then rotation. For face 0, a point 2 units along +x from the
        // camera becomes (0, 0, -2), straight ahead in camera space.
        MultiplyMatrices4x4(rotation, translation, view);
        SetWorldToCameraMatrix(view);
        Cull(true, position, true);
        // The set-render-target flag is left out, so the render keeps the target and face
        // activated here. Cull comes first because the render draws what it found.
        Render(kRenderFlagExplicit, nullptr, std::string());
        if (copyInto != nullptr)
        {
            // Must happen before the next face draws over the same square.
            const int size = copyInto->GetDataWidth();
            copyInto->ReadPixels(face, 0, 0, size, size, 0, 0, gGfxDevice->GetInvertProjection(), false);
        }
    }
    // Drops the last face's view and the square projection; marked implicit and stale, both are
    // derived again from the camera's own settings.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_ImplicitWorldToCameraMatrix = m_ImplicitProjectionMatrix = true;
    m_TargetTexture = savedTarget;
    RestoreRenderState();
    gGfxDevice->SetRevertBackfacing(false);
}
