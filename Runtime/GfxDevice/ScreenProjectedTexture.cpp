/*
 * Projects a pass texture onto the renderer being drawn so that each pixel samples its own screen
 * position, and publishes the border size. Both setters work through the installed host and do
 * nothing without one. The projection also needs gCurrentCullNode, the record of the renderer in
 * progress.
 */
#include "Runtime/GfxDevice/ScreenProjectedTexture.h"

#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/Utilities/LogAssert.h"

std::vector<RenderTexture*> gPassTextures;

static ScreenProjectionHost* gScreenProjectionHost = nullptr;
static int gBorderSizeProperty = -1;

void SetScreenProjectionHost(ScreenProjectionHost* host)
{
    gScreenProjectionHost = host;
    // Looked up once per host; removing the host resets the ID to -1.
    gBorderSizeProperty = host ? host->GetPropertyID("_BorderSize") : -1;
}

float ComputeBorderSize(float borderSize, int targetWidth)
{
    // A border of 0.5 on a target 200 wide gives 100, then 10.
    const float scaled = borderSize * static_cast<float>(targetWidth);
    return scaled * 0.1f;
}

void SetBorderSizeProperty(float resolvedBorderSize, int targetWidth)
{
    if (gScreenProjectionHost == nullptr)
        return;
    gScreenProjectionHost->SetGlobalFloat(gBorderSizeProperty,
                                          ComputeBorderSize(resolvedBorderSize, targetWidth));
}

// Column-major a x b. The output must not overlap an input, because elements are written while the
// inputs are still being read.
static void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c * 4 + r] = a[r] * b[c * 4] + a[4 + r] * b[c * 4 + 1] + a[8 + r] * b[c * 4 + 2] +
                             a[12 + r] * b[c * 4 + 3];
}

void BuildScreenProjectionMatrix(const float projection[16], const float worldToCamera[16],
                                 const float rendererWorld[16], float out[16])
{
    // Halves x, y and z and adds half of w, so after the divide -1 becomes 0 and 1 becomes 1.
    static const float kBias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    float biasProjection[16];
    float eye[16];
    Multiply(kBias, projection, biasProjection);
    Multiply(biasProjection, worldToCamera, eye);
    Multiply(eye, rendererWorld, out);
}

void SetupScreenProjectedTexture(RenderTexture* texture, int propertyName)
{
    if (gCurrentCullNode == nullptr || gScreenProjectionHost == nullptr || texture == nullptr)
        return;
    ScreenProjectionHost& host = *gScreenProjectionHost;
    // Has to precede SetTexEnvProjection, since it resets the environment's matrix and would wipe
    // the projection.
    void* env = host.SetGlobalTextureProperty(texture, propertyName);
    if (env == nullptr)
        return;
    float projection[16], worldToCamera[16], world[16], m[16];
    host.GetCameraMatrices(projection, worldToCamera);
    host.GetCurrentRendererWorldMatrixNoScale(world);
    BuildScreenProjectionMatrix(projection, worldToCamera, world, m);
    int width = 0, height = 0;
    host.GetTextureSize(texture, width, height);
    host.SetTexEnvProjection(env, static_cast<float>(width), static_cast<float>(height), m, 2);
}

void ClearPassTextures()
{
    gPassTextures.clear();
}
