#pragma once
// Render layers: behaviours beside a camera that hook into its rendering, once before it draws the scene
// (last registered first) and once after (first registered first). RenderLayer files itself with the
// camera of its game object while it is enabled; subclasses decide what the two hooks do.

#include "Runtime/BaseClasses/Behaviour.h"

#include <string>

class Shader;

/// A camera's hook pair; the shader and tag are those the camera renders with (null and empty without
/// replacement).
class CameraRenderable
{
public:
    virtual void PreRender(Shader* replacementShader, const std::string& replacementTag) = 0;
    virtual void PostRender(Shader* replacementShader, const std::string& replacementTag) = 0;

protected:
    ~CameraRenderable() = default;
};

class RenderLayer : public Behaviour, public CameraRenderable
{
    DECLARE_OBJECT_CLASS(RenderLayer, Behaviour)
public:
    explicit RenderLayer(int mode) : Behaviour(mode) {}

    /// Joins the render layers of the game object's camera (none without a camera).
    void AddToManager() override;
    void RemoveFromManager() override;

    void PreRender(Shader* replacementShader, const std::string& replacementTag) final
    {
        LayerPreRender(replacementShader, replacementTag);
    }
    void PostRender(Shader* replacementShader, const std::string& replacementTag) final
    {
        LayerPostRender(replacementShader, replacementTag);
    }

protected:
    virtual void LayerPreRender(Shader* replacementShader, const std::string& replacementTag) = 0;
    virtual void LayerPostRender(Shader* replacementShader, const std::string& replacementTag) = 0;
};

/// Marks a camera that draws halos; both hooks are empty.
class HaloLayer : public RenderLayer
{
    DECLARE_OBJECT_CLASS(HaloLayer, RenderLayer)
    DECLARE_OBJECT_SERIALIZE(HaloLayer)
public:
    explicit HaloLayer(int mode) : RenderLayer(mode) {}

protected:
    void LayerPreRender(Shader*, const std::string&) override {}
    void LayerPostRender(Shader*, const std::string&) override {}
};

template <class TransferFunction>
void HaloLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
