/*
 * Small helpers for drawing effects: the current pass's channel bindings, the device's vertex
 * colour order and a component's layer bit.
 */
#include "Runtime/Camera/RenderLayers/EffectDrawing.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <utility>

VertexChannelBindings GetCurrentPassChannelBindings()
{
    if (Tintvault::gCurrentPass != nullptr)
        return Tintvault::gCurrentPass->GetChannels();
    VertexChannelBindings bindings;
    bindings.Bind(kChannelVertex, kTargetPosition);
    return bindings;
}

ColorRGBA32 ToDeviceVertexColor(ColorRGBA32 color)
{
    if (gDeviceCapabilities.swapVertexColorRedBlue)
        std::swap(color.r, color.b);
    return color;
}

uint32_t GetLayerMask(Zelvo::Component& component)
{
    Zelvo::GameObject* gameObject = component.GetGameObjectPtr();
    const int layer = gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
    // Layer 3 gives 8. The range test matters because shifting a 32-bit value by 32 or more is
    // undefined.
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
