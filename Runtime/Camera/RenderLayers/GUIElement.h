#pragma once
// GUI elements: flat screen-space images and texts drawn over a camera's picture by the camera's GUI
// layer, back to front by the z of their transforms. Enabled elements are kept by instance ID in one
// process-wide set, so destroyed ones are simply skipped.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/RenderLayers/RenderLayer.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <set>
#include <string>
#include <vector>

class Camera;
class Shader;

class GUIElement : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUIElement, Behaviour)
public:
    explicit GUIElement(int mode) : Behaviour(mode) {}

    void AddToManager() override;
    void RemoveFromManager() override;

    /// Draws the element; called by the camera's GUI layer.
    virtual void Render(Shader* replacementShader, const std::string& replacementTag) = 0;
    /// The element's rectangle in pixels of the camera (y up from the bottom edge).
    virtual Rectf GetScreenRect(Camera* camera) = 0;
    bool HitTest(const Vector2f& point, Camera* camera);
};

namespace GUIElementSet
{
void ApplyPendingChanges();
const std::set<int>& GetElements();
} // namespace GUIElementSet

class GUILayer : public RenderLayer
{
    DECLARE_OBJECT_CLASS(GUILayer, RenderLayer)
    DECLARE_OBJECT_SERIALIZE(GUILayer)
public:
    explicit GUILayer(int mode) : RenderLayer(mode) {}

    void DrawGUIElements(Shader* replacementShader, const std::string& replacementTag);
    /// The element with the largest z under the screen position, null when none.
    GUIElement* HitTest(const Vector2f& position);

protected:
    void LayerPreRender(Shader*, const std::string&) override {}
    void LayerPostRender(Shader* replacementShader, const std::string& replacementTag) override
    {
        DrawGUIElements(replacementShader, replacementTag);
    }
};

template <class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

/// The shader and subshader that draw shader under the camera's replacement settings; false when none.
bool ChooseReplacementShader(Shader* shader, Shader* replacement, const std::string& tag, Shader*& outShader,
                             int& outSubShader);
int GetSubShaderPassCount(Shader* shader, int subShader);
/// The vertex bindings a pass reads; a pass that binds nothing reads position, colour and texture
/// coordinates where the vertices have them.
VertexChannelBindings GetPassChannelBindings(Shader* shader, int subShader, int pass, int channelMask);
