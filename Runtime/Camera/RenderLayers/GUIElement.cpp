/*
 * Queues the enabling and disabling of GUI elements, and lets a camera's layer draw the enabled
 * ones or find the one under a point. DrawGUIElements applies the queued changes to the shared set
 * of instance IDs, then draws in order of rising local z what the camera's culling mask lets
 * through. GUILayer::HitTest walks the same set but keeps the greatest z, so the element drawn
 * last wins. The free functions at the end choose the shader, pass count and vertex bindings for
 * drawing an element.
 */
#include "Runtime/Camera/RenderLayers/GUIElement.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"

#include <algorithm>
#include <limits>

IMPLEMENT_OBJECT_CLASS(GUIElement);
IMPLEMENT_OBJECT_CLASS(GUILayer);
IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

namespace
{
struct PendingChange
{
    bool add;
    int instanceID;
};

std::set<int>& Elements()
{
    static std::set<int> elements;
    return elements;
}

// Changes wait here in call order until ApplyPendingChanges, so an element enabled and then
// disabled between two draws ends up outside the set.
std::vector<PendingChange>& Pending()
{
    static std::vector<PendingChange> pending;
    return pending;
}

// Elements on this layer are still drawn; only GUILayer::HitTest takes its bit out of the mask.
constexpr int kIgnoreRaycastLayer = 2;

float LocalZ(GUIElement& element)
{
    Zelvo::GameObject* go = element.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

// Layer 5 tests bit 32 of the mask. An element without a game object fails for every mask, so it
// is neither drawn nor hit.
bool InLayerMask(GUIElement& element, uint32_t mask)
{
    Zelvo::GameObject* go = element.GetGameObjectPtr();
    return go != nullptr && (mask & (1u << go->GetLayer())) != 0;
}
} // namespace

void GUIElement::AddToManager()
{
    Pending().push_back({true, GetInstanceID()});
}

void GUIElement::RemoveFromManager()
{
    Pending().push_back({false, GetInstanceID()});
}

bool GUIElement::HitTest(const Vector2f& point, Camera* camera)
{
    const Rectf r = GetScreenRect(camera);
    // The far edges are excluded: x = 10 with width 5 takes 10 up to but not including 15, so two
    // adjoining elements never both claim their shared edge, and an empty rectangle contains
    // nothing.
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

void GUIElementSet::ApplyPendingChanges()
{
    for (const PendingChange& change : Pending())
    {
        if (change.add)
            Elements().insert(change.instanceID);
        else
            Elements().erase(change.instanceID);
    }
    Pending().clear();
}

const std::set<int>& GUIElementSet::GetElements()
{
    return Elements();
}

void GUILayer::DrawGUIElements(Shader* replacementShader, const std::string& replacementTag)
{
    Zelvo::GameObject* go = GetGameObjectPtr();
    Camera* camera = go != nullptr ? go->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return;
    const uint32_t mask = camera->GetCullingMask().m_Bits;
    GUIElementSet::ApplyPendingChanges();
    std::vector<std::pair<float, GUIElement*>> elements;
    for (int id : Elements())
    {
        if (GUIElement* element = dynamic_cast<GUIElement*>(Object::LookupInstanceID(id)))
            elements.push_back({LocalZ(*element), element});
    }
    // Smallest z goes first and is painted over by later ones; elements of equal z have no
    // guaranteed order.
    std::sort(elements.begin(), elements.end(),
              [](const std::pair<float, GUIElement*>& a, const std::pair<float, GUIElement*>& b)
              { return a.first < b.first; });
    // Drawing may destroy objects (a script's render hook): look each element up again before it draws.
    for (const std::pair<float, GUIElement*>& entry : elements)
    {
        const int id = entry.second->GetInstanceID();
        GUIElement* element = dynamic_cast<GUIElement*>(Object::LookupInstanceID(id));
        if (element != nullptr && InLayerMask(*element, mask))
            element->Render(replacementShader, replacementTag);
    }
}

GUIElement* GUILayer::HitTest(const Vector2f& position)
{
    Zelvo::GameObject* go = GetGameObjectPtr();
    Camera* camera = go != nullptr ? go->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    const Vector3f v = camera->ScreenToViewportPoint(Vector3f(position.x, position.y, 0.0f));
    if (v.x < 0.0f || v.x >= 1.0f || v.y < 0.0f || v.y >= 1.0f)
        return nullptr;
    const Rectf& window = GetRenderManager().GetWindowRect();
    // Scales the viewport fraction by the window size: 0.25 across an 800 pixel wide window gives
    // x = 200.
    const Vector2f point(v.x * window.width, v.y * window.height);
    const uint32_t mask = camera->GetCullingMask().m_Bits & ~(1u << kIgnoreRaycastLayer);
    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    for (int id : Elements())
    {
        GUIElement* element = dynamic_cast<GUIElement*>(Object::LookupInstanceID(id));
        if (element == nullptr || !InLayerMask(*element, mask))
            continue;
        const float z = LocalZ(*element);
        // The strict comparison keeps the first of several elements with equal z, which is the one
        // with the lowest instance ID because the set is ordered.
        if (element->HitTest(point, camera) && z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

// A null shader leaves both outputs untouched, but later failures may have written them already,
// so callers must use them only when the result is true.
bool ChooseReplacementShader(Shader* shader, Shader* replacement, const std::string& tag, Shader*& outShader,
                             int& outSubShader)
{
    if (shader == nullptr)
        return false;
    outShader = GetShaderReplacement(shader, replacement, tag, outSubShader);
    if (outShader == nullptr)
        return false;
    Tintvault::ParsedShader* parsed = outShader->GetParsedShader();
    return parsed != nullptr && outSubShader >= 0 && outSubShader < parsed->GetSubShaderCount();
}

int GetSubShaderPassCount(Shader* shader, int subShader)
{
    Tintvault::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || subShader < 0 || subShader >= parsed->GetSubShaderCount())
        return 0;
    return parsed->GetSubShader(subShader).GetPassCount();
}

VertexChannelBindings GetPassChannelBindings(Shader* shader, int subShader, int pass, int channelMask)
{
    VertexChannelBindings bindings;
    Tintvault::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed != nullptr && pass < GetSubShaderPassCount(shader, subShader))
    {
        const VertexChannelBindings& channels = parsed->GetSubShader(subShader).GetPass(pass).GetChannels();
        // A pass with its own bindings keeps just those whose source is in channelMask: a colour
        // binding is dropped for vertices without colour. The defaults below are not added even if
        // nothing remains.
        if (channels.targetsMask != 0)
        {
            for (int target = 0; target < kTargetCount; ++target)
            {
                const int source = channels.slots[target];
                if (source >= 0 && (channelMask & (1 << source)) != 0)
                    bindings.Bind(source, target);
            }
            return bindings;
        }
    }
    bindings.Bind(kChannelVertex, kTargetPosition);
    if (channelMask & (1 << kChannelColor))
        bindings.Bind(kChannelColor, kTargetColor);
    if (channelMask & (1 << kChannelTexCoord0))
        bindings.Bind(kChannelTexCoord0, kTargetTexCoord0);
    return bindings;
}
