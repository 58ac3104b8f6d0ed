#pragma once
// What the render-to-texture passes (grab and off-screen) share: the "_BorderSize" value, the projection
// that lets later passes sample their texture at each pixel's screen position, and the list of pass
// textures emptied at level cleanup.
#include <vector>

class RenderTexture;

/// The pass textures by index; grown by the passes, not owning the textures.
extern std::vector<RenderTexture*> gPassTextures;

/// What the helpers need of textures, properties, the camera and the renderer being drawn; filled by the
/// shader and rendering code.
class ScreenProjectionHost
{
public:
    virtual ~ScreenProjectionHost() = default;
    virtual int GetPropertyID(const char* name) = 0;
    /// Sets a float property of the global property sheet.
    virtual void SetGlobalFloat(int propertyName, float value) = 0;
    /// Makes the texture the global texture property (its environment's matrix reset) and returns that
    /// texture environment.
    virtual void* SetGlobalTextureProperty(RenderTexture* texture, int propertyName) = 0;
    virtual void GetTextureSize(RenderTexture* texture, int& width, int& height) = 0;
    /// The current camera's projection and world-to-camera matrices (column-major).
    virtual void GetCameraMatrices(float projection[16], float worldToCamera[16]) = 0;
    /// The translation-rotation world matrix of the renderer being drawn.
    virtual void GetCurrentRendererWorldMatrixNoScale(float out[16]) = 0;
    /// On the texture environment, in this order: UV scale, texture matrix, coordinate generation mode.
    virtual void SetTexEnvProjection(void* texEnv, float uScale, float vScale, const float matrix[16],
                                     int texGenMode) = 0;
};

void SetScreenProjectionHost(ScreenProjectionHost* host);

/// (borderSize x target width) x 0.1, in 32-bit floats in this order.
float ComputeBorderSize(float borderSize, int targetWidth);
/// Publishes "_BorderSize" for a pass texture of the given width.
void SetBorderSizeProperty(float resolvedBorderSize, int targetWidth);

/// M = ((B x projection) x worldToCamera) x rendererWorld, B mapping clip space -1..1 to 0..1. Fed object
/// positions (coordinate generation mode 2), M gives each pixel its own screen position in the texture.
void BuildScreenProjectionMatrix(const float projection[16], const float worldToCamera[16],
                                 const float rendererWorld[16], float out[16]);
/// Makes texture the global texture property and projects it onto the renderer being drawn; nothing
/// happens while no renderer is drawn (gCurrentCullNode null).
void SetupScreenProjectedTexture(RenderTexture* texture, int propertyName);
/// Empties gPassTextures; the textures are not touched.
void ClearPassTextures();
