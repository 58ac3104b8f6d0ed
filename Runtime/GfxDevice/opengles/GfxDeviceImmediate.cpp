// Immediate-mode drawing: vertices with the current colour and texture coordinates are gathered between
// ImmediateBegin and ImmediateEnd and drawn at the end with the state set on the device.
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Position, colour and two coordinate pairs at byte offsets 0, 12, 16 and 24. DrawLines spells
// these offsets out and ImmediateEnd copies the struct raw into the vertex buffer, so a change of
// layout has to be made there too.
struct ImmediateVertexData
{
    float x, y, z;
    uint8_t color[4];
    float uv0[2];
    float uv1[2];
};
static_assert(sizeof(ImmediateVertexData) == 32);
// Bits 0, 2, 3 and 4, the same slots that DrawLines fills in its data array.
constexpr int kImmediateChannels = 1 | 4 | 8 | 16;
constexpr int kPrimitiveLines = 3;
// Beyond this a begin-end block is cut short: quads index from a shared table of this many vertices.
constexpr size_t kMaxImmediateVertices = kMaxQuadChunkVertices;

struct ImmediateState
{
    bool inside = false;
    int primitive = 0;
    // ImmediateBegin does not reset this, so a colour or coordinate set before a block, or in an
    // earlier one, still applies.
    ImmediateVertexData current{};
    std::vector<ImmediateVertexData> vertices;
};

ImmediateState& State()
{
    static ImmediateState state;
    return state;
}

// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp keeps out-of-range colours
// from wrapping.
uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

VertexChannelBindings ImmediateBindings()
{
    VertexChannelBindings bindings;
    bindings.Bind(kChannelVertex, kTargetPosition);
    bindings.Bind(kChannelColor, kTargetColor);
    bindings.Bind(kChannelTexCoord0, kTargetTexCoord0);
    bindings.Bind(kChannelTexCoord1, kTargetTexCoord0 + 1);
    return bindings;
}

void DrawLines(const std::vector<ImmediateVertexData>& vertices, const VertexChannelBindings& bindings)
{
    auto* base = reinterpret_cast<uint8_t*>(const_cast<ImmediateVertexData*>(vertices.data()));
    void* data[kChannelCount] = {base, nullptr, base + 12, base + 16, base + 24, nullptr};
    const uint16_t stride[kChannelCount] = {32, 0, 32, 32, 32, 0};
    SetupVertexArrays(bindings, data, stride, 0);
    gGfxDevice->ApplyTextureMatrices();
    // An unpaired last vertex is dropped: 5 vertices draw 4, and a single one draws none.
    gGL.DrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size() & ~size_t(1)));
}
} // namespace

void GfxDeviceGLES::ImmediateBegin(int primitive)
{
    ImmediateState& state = State();
    state.inside = true;
    state.primitive = primitive;
    state.vertices.clear();
}

void GfxDeviceGLES::ImmediateVertex(float x, float y, float z)
{
    ImmediateState& state = State();
    // Vertices outside a block or past the limit are dropped without a message.
    if (!state.inside || state.vertices.size() >= kMaxImmediateVertices)
        return;
    // The copy fixes colour and coordinates at this moment; later changes affect only the vertices
    // that follow.
    ImmediateVertexData v = state.current;
    v.x = x;
    v.y = y;
    v.z = z;
    state.vertices.push_back(v);
}

void GfxDeviceGLES::ImmediateColor(const float color[4])
{
    uint8_t* out = State().current.color;
    for (int i = 0; i < 4; ++i)
        out[i] = ToByte(color[i]);
    // The swap is done on storing, so each vertex already holds the byte order the device wants.
    if (gDeviceCapabilities.swapVertexColorRedBlue)
        std::swap(out[0], out[2]);
}

void GfxDeviceGLES::ImmediateTexCoordAll(float x, float y, float)
{
    ImmediateVertexData& current = State().current;
    current.uv0[0] = current.uv1[0] = x;
    current.uv0[1] = current.uv1[1] = y;
}

void GfxDeviceGLES::ImmediateTexCoord(int unit, float x, float y, float)
{
    ImmediateVertexData& current = State().current;
    if (unit == 0)
    {
        current.uv0[0] = x;
        current.uv0[1] = y;
    }
    else if (unit == 1)
    {
        current.uv1[0] = x;
        current.uv1[1] = y;
    }
}

void GfxDeviceGLES::ImmediateEnd()
{
    ImmediateEnd(ImmediateBindings());
}

void GfxDeviceGLES::ImmediateEnd(const VertexChannelBindings& bindings)
{
    ImmediateState& state = State();
    if (!state.inside)
        return;
    // Cleared before the empty check, so an empty block is closed as well and a second end returns
    // at once.
    state.inside = false;
    const int count = static_cast<int>(state.vertices.size());
    if (count == 0)
        return;
    if (state.primitive == kPrimitiveLines)
    {
        DrawLines(state.vertices, bindings);
        state.vertices.clear();
        return;
    }
    DynamicVBO& vbo = GetDynamicVBO();
    const bool triangles = state.primitive == DynamicVBO::kIndexedTriangles;
    // Only whole triangles are indexed: 7 vertices give 6 indices. Other primitives ask for none.
    const int indexCount = triangles ? count - count % 3 : 0;
    void* data = nullptr;
    uint16_t* indices = nullptr;
    if (vbo.GetChunk(kImmediateChannels, count, indexCount, state.primitive, &data, &indices))
    {
        std::memcpy(data, state.vertices.data(), state.vertices.size() * sizeof(ImmediateVertexData));
        // Indices simply count up, since vertices are not shared. The 16-bit cast needs the vertex
        // limit to stay within 65536.
        for (int i = 0; i < indexCount; ++i)
            indices[i] = static_cast<uint16_t>(i);
        vbo.ReleaseChunk(count, indexCount);
        vbo.DrawChunk(bindings);
    }
    // Also reached when no chunk was granted; that block is then lost rather than drawn later.
    state.vertices.clear();
}
