#pragma once
// What the flare, halo and immediate-mode drawers share: the vertex layout they write into the device's
// dynamic buffer and the bindings of the pass set last.

#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

namespace Zelvo
{
class Component;
}

/// Position, colour and one texture coordinate, interleaved in channel order.
struct EffectVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(EffectVertex) == 24);
inline constexpr int kEffectVertexChannels = 1 | 4 | 8;

/// The channel bindings of the pass applied last (position alone when none was).
VertexChannelBindings GetCurrentPassChannelBindings();
/// The colour as the device takes vertex colours (red and blue exchanged when it asks for that).
ColorRGBA32 ToDeviceVertexColor(ColorRGBA32 color);
/// 1 shifted left by the layer of the component's game object; 0 for layers of 32 and more.
uint32_t GetLayerMask(Zelvo::Component& component);
