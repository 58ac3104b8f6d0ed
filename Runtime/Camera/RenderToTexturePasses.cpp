// The render-to-texture passes as the rendering code runs them: a grab pass copies the picture drawn so
// far into its pass texture (once per frame and camera) and projects it onto the renderer being drawn;
// an off-screen pass renders the object into its pass texture and projects that for the passes after it.
// On a device whose render textures cannot get a surface the pass texture never becomes the target: the
// copy and the off-screen clears are then left out, so the screen keeps its pixels.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/GfxDevice/ScreenProjectedTexture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/TexEnv.h"

#include <cmath>
#include <cstring>

namespace
{
// Depth testing and culling are off because the copy clears only the colour of its target:
// whatever depth is left there, and whichever way the quad winds, every pixel must be written.
const char* const kGrabCopyShader =
    "Shader \"_GrabTexture\" {\n  SubShader {\n    Pass {\n\t   ZWrite Off Cull Off "
    "ZTest Always\n      SetTexture [_GrabTexture] { combine texture }\n    }\n  "
    "}\n}\n";

Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

int FrameCount()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Finds or creates the texture of the pass's slot in gPassTextures; passes with the same slot
// share it. With textureSize 0 the size follows the target active at the time of the call, so call
// this before switching targets: a 1024 x 768 target at scale 0.5 gives 512 x 384. Any other
// textureSize gives a square of that size.
RenderTexture* GetPassTexture(Tintvault::R2TPass& pass)
{
    if (pass.slot < 0)
        return nullptr;
    if (gPassTextures.size() <= static_cast<size_t>(pass.slot))
        gPassTextures.resize(static_cast<size_t>(pass.slot) + 1, nullptr);
    int width = pass.textureSize, height = pass.textureSize;
    if (pass.textureSize == 0)
    {
        RenderTexture* active = RenderTexture::GetActive();
        const int w = active != nullptr ? active->GetWidth() : GetScreenManager().GetWidth();
        const int h = active != nullptr ? active->GetHeight() : GetScreenManager().GetHeight();
        width = static_cast<int>(std::round(static_cast<float>(w) * pass.textureScale));
        height = static_cast<int>(std::round(static_cast<float>(h) * pass.textureScale));
    }
    // Taken by reference so that a new buffer lands in the table, and only after the resize above,
    // which could move the elements.
    RenderTexture*& slot = gPassTextures[static_cast<size_t>(pass.slot)];
    if (slot != nullptr && slot->GetWidth() == width && slot->GetHeight() == height)
        return slot;
    // The size no longer fits, so the old buffer goes back to the manager before another is
    // requested.
    GetRenderBufferManager().ReleaseTempBuffer(slot);
    slot = GetRenderBufferManager().GetTempBuffer(width, height, 2, 0, false, false);
    return slot;
}

/// Makes the texture the target; false (the screen target kept) when it cannot get a surface.
bool MakeActive(RenderTexture* texture)
{
    if (texture == nullptr)
        return false;
    RenderTexture::SetActive(texture, -1);
    return RenderTexture::GetActive() == texture;
}

void BindProjected(RenderTexture* texture, int property)
{
    SetupScreenProjectedTexture(texture, property);
}

// Returns false on every path; what it leaves behind is the filled texture, projected and bound to
// the pass's texture property. The copy is skipped while frame and camera stay the same, but the
// binding is not.
bool ApplyGrabPass(Tintvault::GrabPass& pass)
{
    if (gCurrentCullNode == nullptr)
        return false;
    static Zelvo::Material* copy = nullptr;
    // Only the latest pair is remembered. If cameras 12, 12 and 15 draw in frame 7, the first call
    // copies, the second reuses the picture and the third copies again. Starting at -1 makes the
    // first call copy even when the frame count is 0.
    static int lastFrame = -1;
    static int lastCamera = 0;
    if (copy == nullptr)
        copy = Zelvo::Material::CreateMaterialFromShaderText(kGrabCopyShader, 13);
    RenderTexture* texture = GetPassTexture(pass);
    if (texture == nullptr)
        return false;
    Camera* camera = CurrentCamera();
    const int cameraID = camera != nullptr ? camera->GetInstanceID() : 0;
    if (gGfxDevice != nullptr && (FrameCount() != lastFrame || cameraID != lastCamera))
    {
        GfxDeviceGLES& device = *gGfxDevice;
        device.PushMatrices();
        // Read before the switch, since this target is both the source of the copy and the one to
        // return to.
        RenderTexture* previous = RenderTexture::GetActive();
        const int previousFace = RenderTexture::GetActiveFace();
        if (MakeActive(texture))
        {
            static const FastPropertyName kGrabTexture("_GrabTexture");
            const float green[4] = {0, 1, 0, 0};
            Tintvault::ClearWithWorkaround(true, false, green, 1.0f);
            if (previous != nullptr)
                previous->SetGlobalShaderProperty(kGrabTexture.index);
            LoadFullScreenOrthoMatrix();
            if (copy != nullptr && copy->SetPass(0))
            {
                device.ImmediateBegin(2);
                // Each corner's position doubles as its texture coordinate, so the picture is
                // stretched once over the whole target.
                const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (const auto& c : corners)
                {
                    device.ImmediateTexCoordAll(c[0], c[1], 0.0f);
                    device.ImmediateVertex(c[0], c[1], 0.0f);
                }
                device.ImmediateEnd();
            }
            RenderTexture::SetActive(previous, previousFace);
        }
        // Outside the inner test, so the push above is matched even when the texture could not
        // become the target.
        device.PopMatrices();
        // Recorded after a failed switch too, so the copy is not tried again until the frame or
        // the camera changes.
        lastFrame = FrameCount();
        lastCamera = cameraID;
    }
    // Done on every call, since the projection depends on the renderer being drawn and not just on
    // the picture.
    SetBorderSizeProperty(pass.borderScale.Resolve(), texture->GetWidth());
    BindProjected(texture, pass.textureName);
    return false;
}

// Redirects drawing into the pass texture, applies the pass and returns its result. The target
// stays switched on return, so that the object can be drawn into it; the stored cleanup switches
// back later.
bool ApplyOffScreenPass(Tintvault::OffScreenPass& pass)
{
    RenderTexture* previous = RenderTexture::GetActive();
    const int previousFace = RenderTexture::GetActiveFace();
    RenderTexture* texture = GetPassTexture(pass);
    // Without a surface the object would be drawn (and the clears made) on the screen instead.
    if (!MakeActive(texture))
        return false;
    // Clears colour and depth whatever the pass asks for, so a reused texture shows nothing of its
    // last use. The pass's own clear follows on top; with its colour clear off, the background
    // stays at (1, 1, 0, 0).
    const float yellow[4] = {1, 1, 0, 0};
    Tintvault::ClearWithWorkaround(true, true, yellow, 1.0f);
    if (Camera* camera = CurrentCamera(); camera != nullptr && gGfxDevice != nullptr)
    {
        gGfxDevice->SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr());
        gGfxDevice->SetModelViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    }
    const Tintvault::ShaderVector clear = pass.clearColor.Resolve();
    const float color[4] = {clear.x, clear.y, clear.z, clear.w};
    Tintvault::ClearWithWorkaround(pass.clearColorEnabled, pass.clearDepthEnabled, color, 1.0f);
    // Captures by value because it runs after this function has returned. It is set only once the
    // switch has succeeded, so a failed pass leaves no cleanup of its own.
    Tintvault::gPendingPassCleanup = [previous, previousFace, texture]
    {
        static const FastPropertyName kOffScreenTexture("_OffScreenTexture");
        // The old target comes back first, so the texture is no longer being drawn into when it is
        // bound for reading.
        RenderTexture::SetActive(previous, previousFace);
        BindProjected(texture, kOffScreenTexture.index);
    };
    // The qualified name calls the base class's version directly, whatever OffScreenPass itself
    // overrides.
    return pass.Pass::ApplyPass();
}

// What the projection helpers need, from the shader library, the textures and the current camera.
class RenderingProjectionHost : public ScreenProjectionHost
{
public:
    int GetPropertyID(const char* name) override { return FastPropertyName(name).index; }
    void SetGlobalFloat(int propertyName, float value) override
    {
        if (Tintvault::PropertySheet* sheet = Tintvault::GetGlobalPropertySheet(0))
            sheet->SetFloat(propertyName, value);
    }
    void* SetGlobalTextureProperty(RenderTexture* texture, int propertyName) override
    {
        return texture->SetGlobalShaderProperty(propertyName);
    }
    void GetTextureSize(RenderTexture* texture, int& width, int& height) override
    {
        width = texture->GetWidth();
        height = texture->GetHeight();
    }
    void GetCameraMatrices(float projection[16], float worldToCamera[16]) override
    {
        Camera* camera = CurrentCamera();
        // Without a current camera, default-constructed matrices are handed out, so the output
        // arrays are filled either way.
        const Matrix4x4f p = camera != nullptr ? camera->GetProjectionMatrix() : Matrix4x4f();
        const Matrix4x4f v = camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f();
        std::memcpy(projection, p.GetPtr(), sizeof(float) * 16);
        std::memcpy(worldToCamera, v.GetPtr(), sizeof(float) * 16);
    }
    void GetCurrentRendererWorldMatrixNoScale(float out[16]) override
    {
        // Keeps its default-constructed value when no renderer is being drawn.
        Matrix4x4f world;
        if (gCurrentCullNode != nullptr && gCurrentCullNode->node != nullptr &&
            gCurrentCullNode->node->renderer != nullptr)
            gCurrentCullNode->node->renderer->GetWorldMatrixNoScale(world);
        std::memcpy(out, world.GetPtr(), sizeof(float) * 16);
    }
    void SetTexEnvProjection(void* texEnv, float uScale, float vScale, const float matrix[16],
                             int texGenMode) override
    {
        // The cast is unchecked: callers must pass a Tintvault::TexEnv or null.
        auto* env = static_cast<Tintvault::TexEnv*>(texEnv);
        if (env == nullptr)
            return;
        env->SetScale(uScale, vScale);
        Tintvault::TextureMatrix m;
        std::memcpy(m.m, matrix, sizeof(m.m));
        env->SetMatrix(m);
        env->SetTexGenMode(texGenMode);
    }
};

const bool gInstalled = []
{
    // Static so that the pointer handed over stays valid after the lambda returns. The lambda runs
    // during static initialization, so no other code has to call it.
    static RenderingProjectionHost host;
    SetScreenProjectionHost(&host);
    Tintvault::RenderToTexturePassHooks hooks;
    hooks.applyGrabPass = &ApplyGrabPass;
    hooks.applyOffScreenPass = &ApplyOffScreenPass;
    Tintvault::SetRenderToTexturePassHooks(hooks);
    return true;
}();
} // namespace
