#pragma once
// Small meshes in separate channel arrays, the way a mesh hands them to its vertex buffer.
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <cstdint>
#include <vector>

struct TestMesh
{
    std::vector<float> positions; // 3 per vertex
    std::vector<float> normals;   // 3 per vertex, or empty
    std::vector<uint8_t> colors;  // 4 per vertex, or empty
    std::vector<float> uvs;       // 2 per vertex, or empty
    std::vector<uint16_t> indices;

    int VertexCount() const { return static_cast<int>(positions.size() / 3); }

    VertexStreams Streams()
    {
        VertexStreams s;
        s.channelData[kChannelVertex] = positions.data();
        s.channelData[kChannelNormal] = normals.empty() ? nullptr : normals.data();
        s.channelData[kChannelColor] = colors.empty() ? nullptr : colors.data();
        s.channelData[kChannelTexCoord0] = uvs.empty() ? nullptr : uvs.data();
        s.indexData = indices.data();
        s.indexSize = 2;
        s.vertexCount = VertexCount();
        s.indexCount = static_cast<int>(indices.size());
        return s;
    }
    int ChannelMask() const
    {
        return 1 | (normals.empty() ? 0 : 2) | (colors.empty() ? 0 : 4) | (uvs.empty() ? 0 : 8);
    }
    /// The VBO holding this mesh; the caller deletes it through the device.
    VBO* MakeVBO()
    {
        VBO* vbo = gGfxDevice->CreateVBO();
        const VertexStreams s = Streams();
        vbo->UpdateVertexData(s);
        vbo->UpdateIndexData(s);
        return vbo;
    }
};

/// A quad from (x0, y0) to (x1, y1) at z 0 in one colour, as a triangle list.
inline TestMesh MakeQuadMesh(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b)
{
    TestMesh m;
    m.positions = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
    for (int i = 0; i < 4; ++i)
        m.colors.insert(m.colors.end(), {r, g, b, 255});
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

/// A list mesh of n vertices (all at the origin) and the given number of indices cycling through them.
inline TestMesh MakeListMesh(int vertices, int indexCount, bool withNormalsAndUVs)
{
    TestMesh m;
    m.positions.assign(static_cast<size_t>(vertices) * 3, 0.0f);
    if (withNormalsAndUVs)
    {
        m.normals.assign(static_cast<size_t>(vertices) * 3, 0.0f);
        m.uvs.assign(static_cast<size_t>(vertices) * 2, 0.0f);
    }
    for (int i = 0; i < indexCount; ++i)
        m.indices.push_back(static_cast<uint16_t>(i % vertices));
    return m;
}

inline VertexChannelBindings PositionColorBindings()
{
    VertexChannelBindings b;
    b.Bind(kChannelVertex, kTargetPosition);
    b.Bind(kChannelColor, kTargetColor);
    return b;
}
