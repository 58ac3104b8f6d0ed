#pragma once
// Vertex buffers over client-side arrays (no GL buffer objects): GLESVBO keeps an interleaved copy of a
// mesh's vertices, DynamicGLESVBO hands out per-chunk blocks for geometry built every frame, and dynamic
// batching retains mesh draws to merge small ones into one draw.
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <cstdint>
#include <vector>

/// Bytes of each source channel (VERTEX 12, NORMAL 12, COLOR 4, TEXCOORD 8, TEXCOORD1 8, TANGENT 16).
int GetChannelSize(int channel);

/// The stream description a mesh hands to its VBO.
struct VertexStreams
{
    void* channelData[kChannelCount] = {};
    uint16_t channelStride[kChannelCount] = {}; // 0 means the channel's own size
    void* indexData = nullptr;
    int indexSize = 2;
    int vertexCount = 0;
    int indexCount = 0;
};

class VBO
{
public:
    virtual ~VBO() = default;
    virtual void UpdateVertexData(const VertexStreams& streams) = 0;
    virtual void UpdateIndexData(const VertexStreams& streams) = 0;
    virtual void DrawVBO(const VertexChannelBindings& bindings, int firstIndexByte, int indexCount,
                         bool strip, int triangles, int firstVertex, int vertexCount, int missingChannels,
                         int channelMask) = 0;
    virtual bool LockStreams(VertexStreams& out) = 0;
    virtual void UnlockStreams() = 0;
    virtual bool IsUsingStrips() const = 0;
};

class DynamicVBO
{
public:
    enum PrimitiveKind
    {
        kIndexedTriangles = 0,
        kTriangleStrip = 1,
        kQuads = 2
    };
    virtual ~DynamicVBO() = default;
    virtual bool GetChunk(int channelMask, int maxVertices, int maxIndices, int primitiveKind,
                          void** vertices, uint16_t** indices) = 0;
    virtual void ReleaseChunk(int actualVertices, int actualIndices) = 0;
    virtual void DrawChunk(const VertexChannelBindings& bindings) = 0;

    int channelMask = 0;
    int stride = 0;
    int vertexCount = 0;
    int indexCount = 0;
    uint8_t locked = 0;
};

class GLESVBO : public VBO
{
public:
    GLESVBO();
    ~GLESVBO() override;
    void UpdateVertexData(const VertexStreams& streams) override;
    void UpdateIndexData(const VertexStreams& streams) override;
    void DrawVBO(const VertexChannelBindings& bindings, int firstIndexByte, int indexCount, bool strip,
                 int triangles, int firstVertex, int vertexCount, int missingChannels,
                 int channelMask) override;
    bool LockStreams(VertexStreams& out) override;
    void UnlockStreams() override { m_Locked = 0; }
    bool IsUsingStrips() const override { return false; }

    const VertexStreams& GetStreams() const { return m_Streams; }
    int GetInterleavedStride() const { return m_InterleavedStride; }

private:
    uint8_t m_Locked = 0;
    VertexStreams m_Streams;
    void* m_Buffer = nullptr;
    int m_BufferSize = 0;
    uint16_t m_InterleavedStride = 0;
    // 32-bit mesh indices narrowed for GL ES, which draws only 16-bit ones.
    std::vector<uint16_t> m_NarrowedIndices;
    int m_IndexByteDivisor = 1;
};

/// Quads are indexed from one shared table covering vertices 0..65519.
const int kMaxQuadChunkVertices = 65520;

class DynamicGLESVBO : public DynamicVBO
{
public:
    DynamicGLESVBO() = default;
    ~DynamicGLESVBO() override;
    bool GetChunk(int channelMask, int maxVertices, int maxIndices, int primitiveKind, void** vertices,
                  uint16_t** indices) override;
    void ReleaseChunk(int actualVertices, int actualIndices) override;
    void DrawChunk(const VertexChannelBindings& bindings) override;

private:
    void* m_ChannelData[kChannelCount] = {};
    uint16_t m_ChannelStride[kChannelCount] = {};
    uint16_t* m_QuadIndices = nullptr;
    void* m_VertexBlock = nullptr;
    uint16_t* m_IndexBlock = nullptr;
    int m_MaxVertices = 0;
    int m_MaxIndices = 0;
    int m_PrimitiveKind = 0;
};

/// Interleaves the present channels of src, packed in channel order, into dst. Returns the stride, or 0
/// (copying nothing) for a channel combination without a copy routine.
int CopyInterleavedStreams(const VertexStreams& src, void* dst);
/// Sum of the present channels' sizes times the vertex count.
int ComputeStreamsBufferSize(const VertexStreams& streams);
/// Points GL's client arrays at the channels the bindings use; only arrays whose use changes are switched.
void SetupVertexArrays(const VertexChannelBindings& bindings, void* const data[kChannelCount],
                       const uint16_t stride[kChannelCount], int missingChannels);
/// Forgets (and disables) the client arrays enabled by earlier draws.
void ResetVertexArrayState();
void DrawIndexedStreams(const VertexStreams& s, const VertexChannelBindings& bindings, int firstIndexByte,
                        int indexCount, bool strip, int triangles, int firstVertex, int vertexCount,
                        int missingChannels, int batchedVertices, int batchedDrawCalls, uint64_t batchTime);

// Dynamic batching.
void EnableDynamicBatching();
void EndDynamicBatching();
bool IsDynamicBatchingEnabled();
void SetCurrentDrawMatrix(const float m[16]);
void SetCurrentDrawTag(int tag);
void FlushRetainedDrawCalls(const float viewMatrix[16]);
void SetDynamicBatchingThreshold(int threshold);
int GetDynamicBatchingThreshold();
void SetHideBatchedGeometry(int mode);
int GetHideBatchedGeometry();

/// One retained mesh draw, with a copy of everything needed to draw it later.
struct RetainedDrawCall
{
    VertexStreams streams;
    VertexChannelBindings bindings;
    int channelMask;
    int firstIndexByte, indexCount;
    int strip;
    int triangles;
    int firstVertex, vertexCount;
    int stride;
    int missingChannels;
    int tag;
    float matrix[16];
    uint8_t usesPositionTexGen;
};

extern std::vector<RetainedDrawCall> gRetainedVBODrawCalls;

/// The shared merge buffers' capacities in bytes.
const int kBatchVertexCapacity = 180240;
const int kBatchIndexCapacity = 24576;
