/*
 * Picks a camera's sky material and draws it around the camera, as a cube when the sub-shader has
 * exactly six passes and otherwise as one quad over the screen. InstallSkyboxRenderHooks hands
 * both functions to the camera code, which reaches them through its hooks. RenderSkybox resolves
 * the shader, sets up the matrices and leaves each quad to DrawFace, which overrides the pass's
 * depth state while drawing. Matrix pushes and pops must stay paired along each path.
 */
#include "Runtime/Camera/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"

#include <cmath>
#include <cstring>

namespace
{
// Copied as raw bytes into the dynamic buffer, so the fields must match the chunk's layout of
// position followed by texture coordinates, without padding.
struct SkyVertex
{
    float x, y, z, u, v;
};

// On the far plane: a sky that lays down depth must leave the scene in front of it.
const SkyVertex kScreenQuad[4] = {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}};

// Pass i draws face i, so the order is fixed by the shader's passes: +z, -z, +x, -x, +y, -y.
const SkyVertex kFaces[6][4] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

// The sky cube's half size relative to the far plane: its corners (√3 · 0.576 ≈ 0.998) stay inside it.
constexpr float kSkyScale = 0.576f;
constexpr int kCompareLEqual = 4;
constexpr int kCompareAlways = 8;

// A pass that binds nothing draws the sky's positions and texture coordinates.
VertexChannelBindings DeviceBindings(const VertexChannelBindings& channels)
{
    VertexChannelBindings bindings = channels;
    if (bindings.targetsMask == 0)
    {
        bindings.Bind(kChannelVertex, kTargetPosition);
        bindings.Bind(kChannelTexCoord0, kTargetTexCoord0);
    }
    return bindings;
}

void DrawFace(Zelvo::Material& material, Shader* shader, int subShaderIndex, Tintvault::Pass& pass,
              int passIndex, const SkyVertex (&face)[4], bool depthByDrawing)
{
    // The pass belongs to the shader and is used by others too, so its depth state is changed only
    // for this draw. It must be changed before SetPassWithShader and is restored even when no
    // chunk could be had.
    const int savedFunc = pass.depthFunc;
    const int savedWrite = pass.depthWrite;
    // When the sky lays down depth it passes everywhere and writes; otherwise it is tested against
    // the scene and leaves the depth buffer alone.
    pass.depthFunc = depthByDrawing ? kCompareAlways : kCompareLEqual;
    pass.depthWrite = depthByDrawing ? 1 : 0;
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    void* vertices = nullptr;
    const int mask = (1 << kChannelVertex) | (1 << kChannelTexCoord0);
    if (vbo.GetChunk(mask, 4, 0, DynamicVBO::kQuads, &vertices, nullptr))
    {
        std::memcpy(vertices, face, sizeof(face));
        vbo.ReleaseChunk(4, 0);
        if (material.SetPassWithShader(passIndex, shader, subShaderIndex))
            vbo.DrawChunk(DeviceBindings(pass.GetChannels()));
    }
    pass.depthFunc = savedFunc;
    pass.depthWrite = savedWrite;
}
} // namespace

IMPLEMENT_OBJECT_CLASS(Skybox);
IMPLEMENT_OBJECT_SERIALIZE(Skybox)

Skybox::Skybox(int mode) : Super(mode) {}

Skybox::~Skybox() = default;

template <class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", 2048);
}

Zelvo::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox.Get();
}

Zelvo::Material* GetCameraSkyboxMaterial(Camera& camera)
{
    // The camera's own Skybox wins if it is enabled and has a material. In other cases the render
    // settings decide, and without them the result is null.
    if (Zelvo::GameObject* gameObject = camera.GetGameObjectPtr())
    {
        auto* skybox = static_cast<Skybox*>(gameObject->FindComponentByClass(ClassID(Skybox)));
        if (skybox != nullptr && skybox->GetEnabled())
            if (Zelvo::Material* material = skybox->GetMaterial())
                return material;
    }
    RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void RenderSkybox(Camera& camera, Zelvo::Material* material, bool depthByDrawing, Shader* replacementShader,
                  const std::string& replacementTag)
{
    if (material == nullptr || gGfxDevice == nullptr)
        return;
    // Stays -1 unless the replacement finds a sub-shader; the range check below then rejects it.
    int subShaderIndex = -1;
    Shader* shader =
        GetShaderReplacement(material->GetShader(), replacementShader, replacementTag, subShaderIndex);
    if (shader == nullptr)
        return;
    Tintvault::ParsedShader* parsed = shader->GetParsedShaderParsingIfNeeded();
    if (parsed == nullptr || subShaderIndex < 0 || subShaderIndex >= parsed->GetSubShaderCount())
        return;
    Tintvault::SubShader& subShader = parsed->GetSubShader(subShaderIndex);
    if (subShader.GetPassCount() == 0)
        return;
    GfxDeviceGLES& device = *gGfxDevice;

    // An oblique projection puts the far corners at different depths, which would cut through the sky:
    // draw it with the camera's ordinary projection instead.
    bool savedProjection = false;
    if (!camera.GetOrthographic())
    {
        // Takes the far corners of the clip volume back to view space. An ordinary perspective
        // gives them one common depth, while an oblique one tilts the far plane and spreads them.
        Matrix4x4f inverse;
        InvertMatrix4x4(camera.GetProjectionMatrix(), inverse);
        const Vector3f corners[4] = {Vector3f(-1, -1, 1), Vector3f(-1, 1, 1), Vector3f(1, -1, 1),
                                     Vector3f(1, 1, 1)};
        float z[4];
        for (int i = 0; i < 4; ++i)
        {
            Vector3f out;
            inverse.MultiplyPointProjective(corners[i], out);
            z[i] = out.z;
        }
        const float mean = (z[0] + z[1] + z[2] + z[3]) * 0.25f;
        // Written as a negated comparison so that a NaN from an unusable inverse also selects the
        // ordinary projection.
        if (!(std::fabs(z[0] - mean) < 1e-6f))
        {
            // Saves the projection along with the model-view matrix, whereas the other path saves
            // the model-view alone. savedProjection remembers which pop is due at the end.
            device.PushMatrices();
            Matrix4x4f implicit;
            camera.GetImplicitProjectionMatrix(camera.GetNear(), camera.GetFar(), implicit);
            device.SetProjectionMatrix(implicit.GetPtr());
            savedProjection = true;
        }
    }
    if (!savedProjection)
        device.PushModelViewMatrix();

    Matrix4x4f sky;
    // With a far plane at 1000 the half size is 576 and the corners lie about 998 away. Centred on
    // the camera, the cube does not shift as the camera moves.
    const float scale = kSkyScale * camera.GetFar();
    sky.SetScale(Vector3f(scale, scale, scale));
    sky.SetPosition(camera.GetPosition());
    device.MultModelViewMatrix(sky.GetPtr());

    // An offset left from earlier drawing would shift the sky's depth.
    device.m_PolygonOffsetFactorBias = 0.0f;
    device.m_PolygonOffsetUnitsBias = 0.0f;
    device.SetDefaultDepthWrite(depthByDrawing);

    if (subShader.GetPassCount() == 6)
    {
        for (int i = 0; i < 6; ++i)
            DrawFace(*material, shader, subShaderIndex, subShader.GetPass(i), i, kFaces[i], depthByDrawing);
    }
    else
    {
        // The quad's corners are already in clip space, so both matrices become identity. Only the
        // first pass is drawn, and this inner push is undone before the outer one.
        device.PushMatrices();
        const Matrix4x4f identity;
        device.SetProjectionMatrix(identity.GetPtr());
        device.LoadIdentity();
        DrawFace(*material, shader, subShaderIndex, subShader.GetPass(0), 0, kScreenQuad, depthByDrawing);
        device.PopMatrices();
    }

    if (savedProjection)
        device.PopMatrices();
    else
        device.PopModelViewMatrix();
}

void InstallSkyboxRenderHooks()
{
    // Starts from the hooks already set, so the ones not assigned here are kept.
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.getSkyboxMaterial = &GetCameraSkyboxMaterial;
    hooks.renderSkybox = &RenderSkybox;
    SetCameraRenderHooks(hooks);
}
