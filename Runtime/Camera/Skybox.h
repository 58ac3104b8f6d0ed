#pragma once
// A per-camera sky material, and the sky drawing itself: a material drawn behind everything a camera
// renders, centred on the camera so that it never comes nearer. A six-pass material draws one pass per
// cube face; any other draws its first pass over the whole view.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/RenderLayer.h"

#include <string>

class Camera;
namespace Zelvo
{
class Material;
}

class Skybox : public RenderLayer
{
    DECLARE_OBJECT_CLASS(Skybox, RenderLayer)
    DECLARE_OBJECT_SERIALIZE(Skybox)
public:
    explicit Skybox(int mode);
    ~Skybox() override;

    /// A sky holder only: it never joins the camera's render layers.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    Zelvo::Material* GetMaterial() const;
    void SetMaterial(int materialID) { m_CustomSkybox.SetInstanceID(materialID); }
    int GetMaterialID() const { return m_CustomSkybox.GetInstanceID(); }

protected:
    void LayerPreRender(Shader*, const std::string&) override {}
    void LayerPostRender(Shader*, const std::string&) override {}

private:
    PPtr<Zelvo::Material> m_CustomSkybox;
};

/// The camera's own enabled Skybox material, else the render settings' one; null for none.
Zelvo::Material* GetCameraSkyboxMaterial(Camera& camera);

/// Draws the sky for the camera with the device matrices it set up. depthByDrawing: the depth buffer was
/// not cleared and the sky must lay down depth itself.
void RenderSkybox(Camera& camera, Zelvo::Material* material, bool depthByDrawing, Shader* replacementShader,
                  const std::string& replacementTag);

/// Puts the two functions above into the camera render hooks, leaving the other hooks as they are.
void InstallSkyboxRenderHooks();
