#pragma once
// Camera-facing ribbons for lines and trails: GenerateLineStripVertices turns a polyline of world points
// into a triangle strip of two vertices per point, with the width and colour interpolated along it and u
// running from 0 to 1. DrawLineStrip feeds it through the device's dynamic vertex buffer.

#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

#include <vector>

/// The generator's input; line and trail renderers each embed one.
struct LineStripParams
{
    /// Output: 2 x count strip vertices.
    void* vertices = nullptr;
    /// Grown by every input point.
    MinMaxAABB* bounds = nullptr;
    /// Five colours from the first point to the last, or null for the two colours below.
    const ColorRGBA32* gradient = nullptr;
    ColorRGBA32 startColor{255, 255, 255, 255};
    ColorRGBA32 endColor{255, 255, 255, 255};
    Matrix4x4f worldToCamera;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
};

/// One strip vertex (channels vertex, colour and UV0: mask 13), its position in camera space.
struct LineStripVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LineStripVertex) == 24);

inline constexpr int kLineStripChannelMask = 13;

/// Writes 2 x count vertices into params.vertices and grows params.bounds; count must be at least 2.
void GenerateLineStripVertices(LineStripParams& params, const Vector3f* points, int count);

/// a blended toward b by weight / 256, two channels at a time.
ColorRGBA32 LerpLineColor(ColorRGBA32 a, ColorRGBA32 b, int weight);

/// The current camera's strip of the points drawn in camera space with the current pass's bindings;
/// bounds receives the box of the points. False (nothing drawn) without a camera, a device or a chunk.
bool DrawLineStrip(LineStripParams& params, const Vector3f* points, int count, MinMaxAABB& bounds);

/// Shared by every line and trail for one Render call.
std::vector<Vector3f>& LineScratchPoints();

/// The source channels (mask bits) of the pass set last; position alone without one.
int CurrentPassChannelMask();
