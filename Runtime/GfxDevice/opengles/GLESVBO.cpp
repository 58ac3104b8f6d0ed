/*
 * Draws stored meshes and short-lived vertex chunks through OpenGL ES 1.1 client arrays, and joins
 * small mesh draws into larger ones. A GLESVBO interleaves its vertices once and then draws them
 * at once or, while batching is enabled, only records the draw with its matrix and tag.
 * FlushRetainedDrawCalls later walks those records in order, splits them into runs and either
 * merges them into the shared batch buffers or draws them singly. Mesh draws end in
 * DrawIndexedStreams, chunks in DrawChunk, and both set up arrays through SetupVertexArrays, which
 * tracks what GL has enabled in file-wide state. Recorded draws hold pointers, so the flush has to
 * come before their meshes are updated or destroyed.
 */
#include "Runtime/GfxDevice/opengles/GLESVBO.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Bytes per channel, indexed by channel number, which is also the order channels take inside an
// interleaved vertex. TransformVerts steps through vertices with these sizes written out as
// literals, so a change here must be made there too.
const int kChannelSizes[kChannelCount] = {12, 12, 4, 8, 8, 16};
const int kChannelComponents[kChannelCount] = {3, 3, 4, 2, 2, 4};
const GLenum kChannelTypes[kChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE,
                                             GL_FLOAT, GL_FLOAT, GL_FLOAT};

// Client arrays enabled at the last draw, as target bits; shared by every draw path.
uint32_t gEnabledArrays = 0;
// Texture unit last selected for client arrays; -1 means unknown, which forces the next
// SelectClientUnit to call GL.
int gClientActiveUnit = -1;

const uint32_t kPositionBit = 1u << kTargetPosition;
const uint32_t kColorBit = 1u << kTargetColor;
const uint32_t kNormalBit = 1u << kTargetNormal;
const uint32_t kTexCoordBits = 0xFFu << kTargetTexCoord0;

// A stride of 0 stands for tightly packed data, so it becomes the channel's own size: a
// texture-coordinate channel with stride 0 steps by 8 bytes.
int ChannelStride(const uint16_t stride[kChannelCount], int channel)
{
    return stride[channel] != 0 ? stride[channel] : kChannelSizes[channel];
}

void SelectClientUnit(int unit)
{
    if (unit == gClientActiveUnit)
        return;
    gGL.ClientActiveTexture(GL_TEXTURE0 + unit);
    gClientActiveUnit = unit;
}

// Expects exactly one target bit. Texture-coordinate arrays are enabled per unit, so their unit
// must be selected before the array is switched. The caller updates gEnabledArrays itself.
void SwitchArray(uint32_t bit, bool enable)
{
    GLenum array;
    if (bit == kPositionBit)
        array = GL_VERTEX_ARRAY;
    else if (bit == kColorBit)
        array = GL_COLOR_ARRAY;
    else if (bit == kNormalBit)
        array = GL_NORMAL_ARRAY;
    else
    {
        int unit = 0;
        // Finds the unit by shifting until only the lowest bit is left; a bit below
        // kTargetTexCoord0 would never shift to 1 and the loop would not end.
        while ((bit >> (kTargetTexCoord0 + unit)) != 1u)
            ++unit;
        SelectClientUnit(unit);
        array = GL_TEXTURE_COORD_ARRAY;
    }
    if (enable)
        gGL.EnableClientState(array);
    else
        gGL.DisableClientState(array);
}

int TexCoordSetsDrawn()
{
    return std::clamp(gDeviceCapabilities.maxTextureUnits, 0, 8);
}

// Column-major product a * b, so b is applied to a point first. The result is written while the
// inputs are still being read, so out must not overlap a or b.
void MultiplyMatrices4x4(const float a[16], const float b[16], float out[16])
{
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            out[c * 4 + r] = a[0 * 4 + r] * b[c * 4 + 0] + a[1 * 4 + r] * b[c * 4 + 1] +
                             a[2 * 4 + r] * b[c * 4 + 2] + a[3 * 4 + r] * b[c * 4 + 3];
        }
    }
}

void AddDrawStats(int indexCount, bool strip, int triangles, int vertexCount, uint64_t elapsed,
                  int batchedVertices, int batchedDrawCalls, uint64_t batchTime)
{
    DeviceFrameStats& stats = gGfxDevice->GetFrameStats();
    // For joined strips this includes the degenerate triangles: two strips of 4 indices become 4 +
    // 2 + 4 = 10 indices and 8 primitives, while the triangles argument still says 4.
    int primitives = strip ? indexCount - 2 : indexCount / 3;
    stats.drawCalls++;
    stats.triangles += triangles;
    stats.vertices += vertexCount;
    stats.drawTime += elapsed;
    stats.primitives += primitives > 0 ? primitives : triangles;
    // Single draws pass 0 or 1 here, so only real merges reach the batch counters.
    if (batchedDrawCalls > 1)
    {
        stats.batches++;
        stats.batchedDrawCalls += batchedDrawCalls;
        stats.batchedTriangles += primitives;
        stats.batchedVertices += batchedVertices;
        stats.batchTime += batchTime;
    }
}
} // namespace

int GetChannelSize(int channel)
{
    return (channel >= 0 && channel < kChannelCount) ? kChannelSizes[channel] : 0;
}

// Counts packed sizes, not source strides: positions, normals and one texture-coordinate set take
// 12 + 12 + 8 = 32 bytes, so 100 vertices need 3200. CopyInterleavedStreams writes the same
// amount.
int ComputeStreamsBufferSize(const VertexStreams& streams)
{
    int size = 0;
    for (int c = 0; c < kChannelCount; ++c)
    {
        if (streams.channelData[c] != nullptr)
            size += kChannelSizes[c];
    }
    return size * streams.vertexCount;
}

// Packs the present channels vertex by vertex in channel order and returns the resulting stride. A
// return of 0 means the layout was refused and dst was not touched. The caller must supply a
// buffer of at least ComputeStreamsBufferSize bytes.
int CopyInterleavedStreams(const VertexStreams& src, void* dst)
{
    // Copy routines exist for every sequence of channel sizes that starts with a 12-byte channel, except
    // both texture-coordinate sets with tangents and no normals.
    int sizes[kChannelCount];
    int present[kChannelCount];
    int count = 0;
    int stride = 0;
    for (int c = 0; c < kChannelCount; ++c)
    {
        if (src.channelData[c] != nullptr)
        {
            present[count] = c;
            sizes[count++] = kChannelSizes[c];
            stride += kChannelSizes[c];
        }
    }
    if (count == 0 || sizes[0] != 12)
        return 0;
    // Matches sizes ending in 8, 8, 16, unless there are five or more channels and the second is
    // 12 bytes. So 12, 8, 8, 16 and 12, 4, 8, 8, 16 are refused, while 12, 12, 8, 8, 16 is
    // accepted.
    const bool texTexTangentTail = count >= 4 && sizes[count - 3] == 8 && sizes[count - 2] == 8 &&
                                   sizes[count - 1] == 16 && !(count >= 5 && sizes[1] == 12);
    if (texTexTangentTail)
        return 0;

    uint8_t* out = static_cast<uint8_t*>(dst);
    const uint8_t* in[kChannelCount];
    int inStride[kChannelCount];
    for (int i = 0; i < count; ++i)
    {
        in[i] = static_cast<const uint8_t*>(src.channelData[present[i]]);
        inStride[i] = ChannelStride(src.channelStride, present[i]);
    }
    for (int v = 0; v < src.vertexCount; ++v)
    {
        for (int i = 0; i < count; ++i)
        {
            std::memcpy(out, in[i], sizes[i]);
            out += sizes[i];
            in[i] += inStride[i];
        }
    }
    return stride;
}

// Turns off what the tracking says is enabled and forgets the selected unit, so the next draw
// states everything to GL again instead of relying on what it left behind.
void ResetVertexArrayState()
{
    for (uint32_t bit = 1; bit != 0; bit <<= 1)
    {
        if (gEnabledArrays & bit)
            SwitchArray(bit, false);
    }
    gEnabledArrays = 0;
    gClientActiveUnit = -1;
}

// Works out which arrays this draw can feed, switches only those that differ from the previous
// draw, then sets the pointers. The missing argument holds source channel bits, and a target
// dropped here is disabled rather than left pointing at an earlier draw's memory.
void SetupVertexArrays(const VertexChannelBindings& b, void* const data[kChannelCount],
                       const uint16_t stride[kChannelCount], int missing)
{
    const int sets = TexCoordSetsDrawn();
    // Texture-coordinate targets beyond the usable units are cut off: with 2 sets the shift keeps
    // only the two lowest texture-coordinate bits.
    uint32_t targets = b.targetsMask & (kPositionBit | kColorBit | kNormalBit |
                                        (kTexCoordBits & ~(~0u << (kTargetTexCoord0 + sets))));
    if (missing & (1 << kChannelVertex))
        targets &= ~kPositionBit;
    if (missing & (1 << kChannelNormal))
        targets &= ~kNormalBit;
    if (missing & (1 << kChannelColor))
        targets &= ~kColorBit;
    if (missing & (1 << kChannelTexCoord0))
        targets &= ~(1u << kTargetTexCoord0);
    if (missing & (1 << kChannelTexCoord1))
        targets &= ~(1u << (kTargetTexCoord0 + 1));
    // A target whose source has no data would send GL a null array.
    for (int t = kTargetPosition; t < kTargetTexCoord0 + 8; ++t)
    {
        const int source = b.slots[t];
        if ((targets & (1u << t)) && (source < 0 || source >= kChannelCount || data[source] == nullptr))
            targets &= ~(1u << t);
    }

    // Units generating coordinates from positions or normals are fed those channels as coordinates.
    uint32_t texGenTargets = 0;
    int texGenSource[8];
    for (int u = 0; u < sets; ++u)
    {
        texGenSource[u] = -1;
        // Positions win over normals when a unit asks for both, and either one replaces the unit's
        // ordinary coordinates when the pointers are set below.
        if ((b.sourcesMask & (1u << kChannelVertex)) && data[kChannelVertex] &&
            gGfxDevice->UnitUsesPositionTexGen(u))
            texGenSource[u] = kChannelVertex;
        else if ((b.sourcesMask & (1u << kChannelNormal)) && data[kChannelNormal] &&
                 gGfxDevice->UnitUsesNormalTexGen(u))
            texGenSource[u] = kChannelNormal;
        if (texGenSource[u] >= 0)
            texGenTargets |= 1u << (kTargetTexCoord0 + u);
    }
    const uint32_t wanted = targets | texGenTargets;

    // The exclusive-or leaves only the arrays to toggle. Going from position and color to position
    // and normal, color is switched off, normal on, and position is left alone.
    const uint32_t changed = wanted ^ gEnabledArrays;
    for (uint32_t bit = 1; bit != 0 && bit <= changed; bit <<= 1)
    {
        if (changed & bit)
            SwitchArray(bit, (wanted & bit) != 0);
    }

    // Pointers are set on every draw, even when no array was toggled, because the data address and
    // stride can differ from the last draw.
    if (targets & kPositionBit)
    {
        const int c = b.slots[kTargetPosition];
        gGL.VertexPointer(kChannelComponents[c], kChannelTypes[c], ChannelStride(stride, c), data[c]);
    }
    if (targets & kColorBit)
    {
        const int c = b.slots[kTargetColor];
        gGL.ColorPointer(kChannelComponents[c], kChannelTypes[c], ChannelStride(stride, c), data[c]);
    }
    if (targets & kNormalBit)
    {
        const int c = b.slots[kTargetNormal];
        gGL.NormalPointer(kChannelTypes[c], ChannelStride(stride, c), data[c]);
    }
    for (int u = 0; u < sets; ++u)
    {
        int c = -1;
        int components = 0;
        if (texGenSource[u] >= 0)
        {
            c = texGenSource[u];
            // Positions and normals both have three floats, so generated coordinates are sent with
            // three components instead of the usual two.
            components = 3;
        }
        else if (targets & (1u << (kTargetTexCoord0 + u)))
        {
            c = b.slots[kTargetTexCoord0 + u];
            components = kChannelComponents[c];
        }
        if (c < 0)
            continue;
        SelectClientUnit(u);
        gGL.TexCoordPointer(components, kChannelTypes[c], ChannelStride(stride, c), data[c]);
    }
    gEnabledArrays = wanted;
}

// Sets up arrays and texture matrices, then draws; only the DrawElements call itself is timed. The
// first vertex is ignored because the indices already count from the start of the streams, and the
// vertex count serves only the statistics. Null index data, which UpdateIndexData leaves for
// indices it cannot use, makes this a no-op.
void DrawIndexedStreams(const VertexStreams& s, const VertexChannelBindings& b, int firstIndexByte,
                        int indexCount, bool strip, int triangles, int, int vertexCount, int missing,
                        int batchedVertices, int batchedDrawCalls, uint64_t batchTime)
{
    if (s.indexData == nullptr)
        return;
    SetupVertexArrays(b, s.channelData, s.channelStride, missing);
    gGfxDevice->ApplyTextureMatrices();
    const uint64_t t0 = GetGfxTicks();
    gGL.DrawElements(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT,
                     static_cast<const uint8_t*>(s.indexData) + firstIndexByte);
    const uint64_t t1 = GetGfxTicks();
    AddDrawStats(indexCount, strip, triangles, vertexCount, t1 - t0, batchedVertices, batchedDrawCalls,
                 batchTime);
}

// ---------------------------------------------------------------------------------------------------------
// GLESVBO

static void AllocateBatchBuffers();

GLESVBO::GLESVBO()
{
    AllocateBatchBuffers();
}

GLESVBO::~GLESVBO()
{
    std::free(m_Buffer);
}

// Copies the caller's channels into one interleaved buffer owned by this object, after which the
// stored stream pointers refer to that buffer and no longer to the caller's memory. The buffer is
// reallocated only when the total size changes. If allocation fails, the channels become null and
// the vertex count 0.
void GLESVBO::UpdateVertexData(const VertexStreams& streams)
{
    VertexStreams copy = streams;
    // Tangents are never drawn.
    copy.channelData[kChannelTangent] = nullptr;
    const int size = ComputeStreamsBufferSize(copy);
    if (size != m_BufferSize)
    {
        std::free(m_Buffer);
        m_Buffer = size > 0 ? std::malloc(size) : nullptr;
        m_BufferSize = m_Buffer ? size : 0;
        if (size > 0 && m_Buffer == nullptr)
        {
            ErrorString(Format("Could not allocate %d bytes of vertex data", size));
            copy.vertexCount = 0;
        }
    }
    // The index description stays as UpdateIndexData left it.
    copy.indexData = m_Streams.indexData;
    copy.indexSize = m_Streams.indexSize;
    copy.indexCount = m_Streams.indexCount;
    m_Streams = copy;
    m_InterleavedStride = static_cast<uint16_t>(m_Buffer ? CopyInterleavedStreams(copy, m_Buffer) : 0);
    // Repeats the order used by CopyInterleavedStreams so each pointer lands on its channel inside
    // the first vertex. Positions, normals and one coordinate set start at bytes 0, 12 and 24 and
    // share a stride of 32.
    int offset = 0;
    for (int c = 0; c < kChannelCount; ++c)
    {
        if (copy.channelData[c] != nullptr && m_Buffer != nullptr)
        {
            m_Streams.channelData[c] = static_cast<uint8_t*>(m_Buffer) + offset;
            m_Streams.channelStride[c] = m_InterleavedStride;
            offset += kChannelSizes[c];
        }
        else
        {
            m_Streams.channelData[c] = nullptr;
            m_Streams.channelStride[c] = 0;
        }
    }
}

// Keeps the caller's pointer for 16-bit indices, so that array must stay alive as long as it may
// be drawn. Narrowed 32-bit indices live in m_NarrowedIndices instead and are replaced by the next
// call.
void GLESVBO::UpdateIndexData(const VertexStreams& streams)
{
    m_NarrowedIndices.clear();
    m_IndexByteDivisor = 1;
    m_Streams.indexData = streams.indexData;
    m_Streams.indexSize = streams.indexSize;
    m_Streams.indexCount = streams.indexCount;
    if (streams.indexData == nullptr || streams.indexSize == 2)
        return;
    // GL ES 1.1 draws 16-bit indices only: 32-bit ones are narrowed into a copy when they all fit.
    if (streams.indexSize == 4 && streams.indexCount >= 0)
    {
        const uint32_t* wide = static_cast<const uint32_t*>(streams.indexData);
        bool fits = true;
        for (int i = 0; i < streams.indexCount && fits; ++i)
            fits = wide[i] <= 0xFFFF;
        if (fits)
        {
            m_NarrowedIndices.assign(wide, wide + streams.indexCount);
            m_Streams.indexData = m_NarrowedIndices.data();
            m_Streams.indexSize = 2;
            // Draw calls give their start in bytes of the original index data. Byte 24 is index 6
            // in 32-bit data and byte 12 in the narrowed copy, hence the division by 2 in DrawVBO.
            m_IndexByteDivisor = 2;
            return;
        }
        ErrorString("Mesh indices above 65535 cannot be drawn by OpenGLES: the mesh is not drawn");
    }
    else
        ErrorString(Format("Unsupported index size %d: the mesh is not drawn", streams.indexSize));
    // Null index data is what the draw paths test, so a mesh with unusable indices is skipped
    // instead of being drawn with a wrong index type.
    m_Streams.indexData = nullptr;
    m_Streams.indexSize = 2;
    m_Streams.indexCount = 0;
}

// Hands out the stored pointers themselves, so writes through the channel pointers change the
// vertices that later draws read.
bool GLESVBO::LockStreams(VertexStreams& out)
{
    m_Locked = 1;
    out = m_Streams;
    return true;
}

static void RetainDrawCall(const VertexStreams& streams, int stride, const VertexChannelBindings& bindings,
                           int firstIndexByte, int indexCount, bool strip, int triangles, int firstVertex,
                           int vertexCount, int missingChannels, int channelMask);

// While batching is enabled nothing reaches GL here: the call is recorded and appears only at
// FlushRetainedDrawCalls. Otherwise it is drawn at once, with zeros for the batch figures.
void GLESVBO::DrawVBO(const VertexChannelBindings& bindings, int firstIndexByte, int indexCount, bool strip,
                      int triangles, int firstVertex, int vertexCount, int missingChannels, int channelMask)
{
    firstIndexByte /= m_IndexByteDivisor;
    if (IsDynamicBatchingEnabled())
    {
        if (m_Streams.indexData != nullptr)
            RetainDrawCall(m_Streams, m_InterleavedStride, bindings, firstIndexByte, indexCount, strip,
                           triangles, firstVertex, vertexCount, missingChannels, channelMask);
        return;
    }
    DrawIndexedStreams(m_Streams, bindings, firstIndexByte, indexCount, strip, triangles, firstVertex,
                       vertexCount, missingChannels, 0, 0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// DynamicGLESVBO

DynamicGLESVBO::~DynamicGLESVBO()
{
    std::free(m_VertexBlock);
    std::free(m_IndexBlock);
    delete[] m_QuadIndices;
}

// Starts a chunk: the caller fills the returned memory, then calls ReleaseChunk with the real
// counts, then DrawChunk. The mask fixes the interleaved layout, with channels in channel order.
// Passing 0 for maxIndices asks for vertices only and leaves the indices output untouched.
bool DynamicGLESVBO::GetChunk(int mask, int maxVertices, int maxIndices, int kind, void** vertices,
                              uint16_t** indices)
{
    locked = 1;
    m_PrimitiveKind = kind;
    channelMask = mask;
    stride = 0;
    for (int c = 0; c < kChannelCount; ++c)
    {
        if (mask & (1 << c))
            stride += kChannelSizes[c];
    }
    // Quads are drawn through a prebuilt index table that covers kMaxQuadChunkVertices vertices,
    // so a larger quad chunk has no indices to use.
    if (maxVertices < 0 || maxIndices < 0 || (kind == kQuads && maxVertices > kMaxQuadChunkVertices))
    {
        ErrorString(
            Format("Dynamic vertex chunk of %d vertices and %d indices cannot be drawn (quads take at "
                   "most %d vertices)",
                   maxVertices, maxIndices, kMaxQuadChunkVertices));
        locked = 0;
        channelMask = 0;
        return false;
    }
    if (m_VertexBlock != nullptr)
    {
        // The old block goes to the device instead of being freed here, and the pointer is cleared
        // so that the destructor cannot free it a second time.
        gGfxDevice->RetirePendingBuffer(m_VertexBlock);
        m_VertexBlock = nullptr;
    }
    m_MaxVertices = maxVertices != 0 ? maxVertices : 8;
    // An empty mask gives a stride of 0. One byte is requested then, because malloc(0) may return
    // null and would look like a failed allocation.
    m_VertexBlock = std::malloc(static_cast<size_t>(stride) * m_MaxVertices + (stride == 0 ? 1 : 0));
    if (m_VertexBlock == nullptr)
    {
        m_MaxVertices = 0;
        return false;
    }
    *vertices = m_VertexBlock;
    if (maxIndices == 0)
        return true;
    if (m_IndexBlock != nullptr)
        gGfxDevice->RetirePendingBuffer(m_IndexBlock);
    m_IndexBlock = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * maxIndices));
    m_MaxIndices = m_IndexBlock ? maxIndices : 0;
    if (indices != nullptr)
        *indices = m_IndexBlock;
    return m_IndexBlock != nullptr;
}

// Ends the filling step and records how much was really written. Until it has run, the channel
// pointers used by DrawChunk do not describe the new block.
void DynamicGLESVBO::ReleaseChunk(int actualVertices, int actualIndices)
{
    locked = 0;
    // Counts beyond what the chunk was given would make the draw read past its blocks.
    if (actualVertices > m_MaxVertices || actualIndices > m_MaxIndices || actualVertices < 0 ||
        actualIndices < 0)
    {
        ErrorString(
            Format("Dynamic vertex chunk released with %d vertices and %d indices but holds %d and %d",
                   actualVertices, actualIndices, m_MaxVertices, m_MaxIndices));
        actualVertices = std::clamp(actualVertices, 0, m_MaxVertices);
        actualIndices = std::clamp(actualIndices, 0, m_MaxIndices);
    }
    vertexCount = actualVertices;
    indexCount = actualIndices;
    if (actualVertices == 0 || (m_PrimitiveKind == kIndexedTriangles && actualIndices == 0))
    {
        // DrawChunk treats an empty mask as nothing to draw, so a chunk released without content
        // is skipped there.
        channelMask = 0;
        return;
    }
    int offset = 0;
    for (int c = 0; c < kChannelCount; ++c)
    {
        if (channelMask & (1 << c))
        {
            m_ChannelData[c] = static_cast<uint8_t*>(m_VertexBlock) + offset;
            offset += kChannelSizes[c];
        }
        else
            m_ChannelData[c] = nullptr;
        m_ChannelStride[c] = static_cast<uint16_t>(stride);
    }
}

// Draws the released chunk immediately, even while batching is enabled. Channels the pass reads
// but the chunk lacks are passed on as missing, so their arrays are switched off.
void DynamicGLESVBO::DrawChunk(const VertexChannelBindings& b)
{
    if (channelMask == 0)
        return;
    SetupVertexArrays(b, m_ChannelData, m_ChannelStride, static_cast<int>(b.sourcesMask) & ~channelMask);
    gGfxDevice->ApplyTextureMatrices();
    int triangles = 0;
    const uint64_t t0 = GetGfxTicks();
    switch (m_PrimitiveKind)
    {
    case kTriangleStrip:
        gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, vertexCount);
        triangles = vertexCount - 2;
        break;
    case kQuads:
    {
        // Built on first use and kept for later chunks. The quad starting at vertex 4 becomes
        // triangles 5, 6, 4 and 6, 7, 4, which share an edge and have the same winding.
        if (m_QuadIndices == nullptr)
        {
            const int quads = kMaxQuadChunkVertices / 4;
            m_QuadIndices = new uint16_t[quads * 6];
            for (int q = 0; q < quads; ++q)
            {
                const uint16_t v = static_cast<uint16_t>(q * 4);
                uint16_t* i = m_QuadIndices + q * 6;
                i[0] = v + 1;
                i[1] = v + 2;
                i[2] = v;
                i[3] = v + 2;
                i[4] = v + 3;
                i[5] = v;
            }
        }
        // Whole quads only: a trailing partial quad would index vertices that were never written.
        const int quads = vertexCount / 4;
        gGL.DrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, m_QuadIndices);
        triangles = quads * 2;
        break;
    }
    case kIndexedTriangles:
        gGL.DrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, m_IndexBlock);
        triangles = indexCount / 3;
        break;
    default:
        return;
    }
    const uint64_t t1 = GetGfxTicks();
    DeviceFrameStats& stats = gGfxDevice->GetFrameStats();
    stats.drawCalls++;
    stats.triangles += triangles;
    stats.primitives += triangles;
    stats.vertices += vertexCount;
    stats.drawTime += t1 - t0;
}

// ---------------------------------------------------------------------------------------------------------
// Dynamic batching

std::vector<RetainedDrawCall> gRetainedVBODrawCalls;

namespace
{
// Scratch memory shared by all batches. Capacities are in bytes while the counts are in vertices
// and indices, so comparisons have to multiply by the stride or by 2.
struct DynamicBatchBuffers
{
    uint8_t* vertexBuffer = nullptr;
    int vertexCapacity = 0;
    uint16_t* indexBuffer = nullptr;
    int indexCapacity = 0;
    int vertexCount = 0;
    int indexCount = 0;
    int stride = 0;
};

DynamicBatchBuffers gBatch;
bool gBatchingEnabled = false;
// Matrix and tag are copied into each recorded draw, so they must be set before the DrawVBO call
// they belong to.
float gCurrentDrawMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
int gCurrentDrawTag = 0;
// Largest vertex count a draw may have and still be merged by copying its vertices. A value of 1
// also turns off the joining of tagged draws.
int gDynamicBatchingThreshold = 300;
// 1 skips tagged groups and merged runs altogether; 2 still builds the batches and counts them but
// does not send them to GL.
int gHideBatchedGeometry = 0;

// Decides whether a draw may have its vertices transformed and copied. Tagged draws are left to
// FlushTagGroups, and coordinates generated from positions would change once the positions are
// transformed. The stride is the one left by the last merged run, so FlushMergedRun repeats the
// size test with its own.
bool IsBatchable(const RetainedDrawCall& r)
{
    return r.tag == 0 && r.missingChannels == 0 && r.vertexCount <= gDynamicBatchingThreshold &&
           !r.usesPositionTexGen && r.indexCount * 2 < gBatch.indexCapacity &&
           r.vertexCount * gBatch.stride < gBatch.vertexCapacity;
}

/// 2 when the pass uses the source channel, 1 when only the mesh has it, 0 when neither.
int GetBatchChannelState(const VertexChannelBindings& bindings, int channelMask, int sourceBit)
{
    const bool used = (bindings.sourcesMask & sourceBit) != 0;
    const bool present = (channelMask & sourceBit) != 0;
    if (used && present)
        return 2;
    if (used)
    {
        ConsolePrintf("chns: %d src: %d dst: %d\n", sourceBit, channelMask, bindings.sourcesMask);
        return 0;
    }
    return present ? 1 : 0;
}

void TransformPoint(const float m[16], const float* p, float* out)
{
    const float x = p[0], y = p[1], z = p[2];
    out[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
    out[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
    out[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
}

void TransformDirection(const float m[16], const float* p, float* out)
{
    const float x = p[0], y = p[1], z = p[2];
    out[0] = m[0] * x + m[4] * y + m[8] * z;
    out[1] = m[1] * x + m[5] * y + m[9] * z;
    out[2] = m[2] * x + m[6] * y + m[10] * z;
}

/// Writes positions transformed by the matrix, normals (state 2) by its upper 3x3 part, and copies every
/// other channel the pass uses; channels only the mesh has are skipped.
template <int NormalState>
void TransformVerts(const float m[16], const uint8_t* src, const uint8_t* srcEnd, int srcStride, uint8_t* dst,
                    int colorState, int uv0State, int uv1State)
{
    // Reads in interleaving order and steps past channels only the mesh has. For a mesh with
    // position, normal, color and one coordinate set, a pass using just position and coordinates
    // reads 36 bytes per vertex and writes 12 + 8 = 20.
    for (; src < srcEnd; src += srcStride)
    {
        const uint8_t* in = src;
        float position[3];
        std::memcpy(position, in, 12);
        TransformPoint(m, position, reinterpret_cast<float*>(dst));
        in += 12;
        dst += 12;
        if (NormalState != 0)
        {
            if (NormalState == 2)
            {
                float normal[3];
                std::memcpy(normal, in, 12);
                float transformed[3];
                TransformDirection(m, normal, transformed);
                std::memcpy(dst, transformed, 12);
                dst += 12;
            }
            in += 12;
        }
        if (colorState != 0)
        {
            if (colorState == 2)
            {
                std::memcpy(dst, in, 4);
                dst += 4;
            }
            in += 4;
        }
        if (uv0State != 0)
        {
            if (uv0State == 2)
            {
                std::memcpy(dst, in, 8);
                dst += 8;
            }
            in += 8;
        }
        // No skip is needed for an unused second set: nothing is read after it, and the next
        // vertex is reached through the source stride.
        if (uv1State == 2)
        {
            std::memcpy(dst, in, 8);
            dst += 8;
        }
    }
}

void TransformBatchVertices(const uint8_t* srcBegin, const uint8_t* srcEnd, uint8_t* dst, const float m[16],
                            const RetainedDrawCall& r)
{
    const int color = GetBatchChannelState(r.bindings, r.channelMask, 1 << kChannelColor);
    const int uv0 = GetBatchChannelState(r.bindings, r.channelMask, 1 << kChannelTexCoord0);
    const int uv1 = GetBatchChannelState(r.bindings, r.channelMask, 1 << kChannelTexCoord1);
    // The normal state is a template argument, so its test is settled at compile time instead of
    // once per vertex.
    switch (GetBatchChannelState(r.bindings, r.channelMask, 1 << kChannelNormal))
    {
    case 0:
        TransformVerts<0>(m, srcBegin, srcEnd, r.stride, dst, color, uv0, uv1);
        break;
    case 1:
        TransformVerts<1>(m, srcBegin, srcEnd, r.stride, dst, color, uv0, uv1);
        break;
    default:
        TransformVerts<2>(m, srcBegin, srcEnd, r.stride, dst, color, uv0, uv1);
        break;
    }
}

/// Appends r's indices (rebased when its vertices are merged) to the batch, joining strips with
/// degenerate triangles.
void AppendIndices(const RetainedDrawCall& r, bool rebase)
{
    const uint16_t* src = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(r.streams.indexData) +
                                                            r.firstIndexByte);
    uint16_t* d = gBatch.indexBuffer + gBatch.indexCount;
    // Moves indices from the mesh's numbering to the batch's. With 100 vertices already in the
    // batch and a first vertex of 20, the offset is 80 and index 25 becomes 105. The batch vertex
    // count must therefore not be advanced until the indices are appended.
    const int offset = rebase ? gBatch.vertexCount - r.firstVertex : 0;
    if (r.indexCount <= 0)
        return;
    if (r.strip && gBatch.indexCount > 0)
    {
        // Repeats the last index and the new first one, giving triangles without area between the
        // strips. Strips 4 5 6 7 and 8 9 10 11 are stored as 4 5 6 7 7 8 8 9 10 11.
        d[0] = d[-1];
        d[1] = static_cast<uint16_t>(src[0] + offset);
        d += 2;
        gBatch.indexCount += 2;
    }
    for (int i = 0; i < r.indexCount; ++i)
        d[i] = static_cast<uint16_t>(src[i] + offset);
    gBatch.indexCount += r.indexCount;
    // Winding alternates along a strip, so the next one must begin at an even position. A strip of
    // 5 is padded to 6, and after the 2 joining indices the next begins at 8. A draw thus adds at
    // most 3 extra indices.
    if (r.strip && (r.indexCount & 1))
    {
        d[r.indexCount] = d[r.indexCount - 1];
        gBatch.indexCount += 1;
    }
}

int AppendBatchedDraw(const RetainedDrawCall& r)
{
    // Comes first because the rebasing offset is the batch vertex count from before this draw's
    // vertices are added.
    AppendIndices(r, true);
    const uint8_t* src = static_cast<const uint8_t*>(r.streams.channelData[kChannelVertex]) +
                         static_cast<size_t>(r.stride) * r.firstVertex;
    TransformBatchVertices(src, src + static_cast<size_t>(r.stride) * r.vertexCount,
                           gBatch.vertexBuffer + static_cast<size_t>(gBatch.vertexCount) * gBatch.stride,
                           r.matrix, r);
    gBatch.vertexCount += r.vertexCount;
    return r.vertexCount;
}

// Adds only indices and leaves them unshifted, since grouped draws read the first draw's own
// vertex data.
int AppendBatchedIndices(const RetainedDrawCall& r)
{
    AppendIndices(r, false);
    return r.vertexCount;
}

// Draws one record on its own. Its vertices are still in object space, so the recorded matrix is
// combined with the view.
void DrawRetained(const RetainedDrawCall& r, const float view[16])
{
    float modelView[16];
    MultiplyMatrices4x4(view, r.matrix, modelView);
    gGfxDevice->SetModelViewMatrix(modelView);
    DrawIndexedStreams(r.streams, r.bindings, r.firstIndexByte, r.indexCount, r.strip != 0, r.triangles,
                       r.firstVertex, r.vertexCount, r.missingChannels, 0, 0, 0);
}

void AddBatchStatsOnly(int groupSize, bool strip, int summedVertices, uint64_t time)
{
    DeviceFrameStats& stats = gGfxDevice->GetFrameStats();
    stats.batches++;
    stats.batchedDrawCalls += groupSize;
    stats.batchTime += time;
    stats.batchedTriangles += strip ? gBatch.indexCount - 2 : gBatch.indexCount / 3;
    stats.batchedVertices += summedVertices;
}

// Joins neighbouring draws that carry the same nonzero tag into one index list. Vertices, bindings
// and matrix are taken from the first draw, so draws sharing a tag must agree on all of them.
// Untagged draws in the run go out singly.
void FlushTagGroups(const RetainedDrawCall* run, int n, const float view[16])
{
    if (gHideBatchedGeometry == 1)
        return;
    int u = 0;
    while (u < n)
    {
        const RetainedDrawCall& first = run[u];
        int end = u + 1;
        int gathered = first.indexCount;
        // Reserves 3 extra indices for each draw already in the group and 6 bytes for the
        // candidate, the most that AppendIndices can add. With zero capacity the test fails at
        // once and the draws go out singly.
        while (end < n && first.tag != 0 && run[end].tag == first.tag &&
               (gathered + run[end].indexCount + 3 * (end - u)) * 2 + 6 < gBatch.indexCapacity)
        {
            gathered += run[end].indexCount;
            ++end;
        }
        const int groupSize = end - u;
        if (groupSize == 1)
        {
            DrawRetained(first, view);
            u = end;
            continue;
        }
        gBatch.vertexCount = 0;
        gBatch.indexCount = 0;
        VertexStreams streams = first.streams;
        streams.indexData = gBatch.indexBuffer;
        const uint64_t t0 = GetGfxTicks();
        int triangles = 0;
        int vertices = 0;
        for (int i = u; i < end; ++i)
        {
            vertices += AppendBatchedIndices(run[i]);
            triangles += run[i].triangles;
        }
        const uint64_t gatherTime = GetGfxTicks() - t0;
        float modelView[16];
        MultiplyMatrices4x4(view, first.matrix, modelView);
        gGfxDevice->SetModelViewMatrix(modelView);
        if (gHideBatchedGeometry == 2)
            AddBatchStatsOnly(groupSize, first.strip != 0, vertices, gatherTime);
        else
            DrawIndexedStreams(streams, first.bindings, 0, gBatch.indexCount, first.strip != 0, triangles, 0,
                               vertices, first.missingChannels, vertices, groupSize, gatherTime);
        u = end;
    }
}

// Transforms the vertices of untagged draws into a common space and draws them together, starting
// a new batch when the buffers would overflow. Bindings and channel layout come from the first
// draw, so the run relies on its draws sharing them.
void FlushMergedRun(const RetainedDrawCall* run, int n, const float view[16])
{
    if (gHideBatchedGeometry == 1)
        return;
    // Each draw's own matrix is applied to the vertices as they are copied, which leaves only the
    // view for GL.
    gGfxDevice->SetModelViewMatrix(view);
    const RetainedDrawCall& f = run[0];
    VertexStreams streams;
    // Lays out just the channels the pass uses, in the order TransformVerts writes them. The final
    // size is the batch stride and must be stored before vertices are appended.
    int size = 12;
    streams.channelData[kChannelVertex] = gBatch.vertexBuffer;
    const int channels[4] = {kChannelNormal, kChannelColor, kChannelTexCoord0, kChannelTexCoord1};
    for (int channel : channels)
    {
        if (GetBatchChannelState(f.bindings, f.channelMask, 1 << channel) == 2)
        {
            streams.channelData[channel] = gBatch.vertexBuffer + size;
            size += kChannelSizes[channel];
        }
    }
    // A target fed from the second coordinate set then reads the first one instead of being
    // dropped for lack of data.
    if (streams.channelData[kChannelTexCoord1] == nullptr)
        streams.channelData[kChannelTexCoord1] = streams.channelData[kChannelTexCoord0];
    for (int c = 0; c < kChannelCount; ++c)
        streams.channelStride[c] = static_cast<uint16_t>(size);
    gBatch.stride = size;
    streams.indexData = gBatch.indexBuffer;

    gBatch.vertexCount = 0;
    gBatch.indexCount = 0;
    int groupSize = 0;
    int triangles = 0;
    int vertices = 0;
    uint64_t start = GetGfxTicks();
    // Sends what has been gathered so far and does nothing for an empty group. It resets no
    // counters, so the caller clears them before gathering again.
    auto finish = [&]()
    {
        if (groupSize == 0)
            return;
        const uint64_t elapsed = GetGfxTicks() - start;
        if (gHideBatchedGeometry == 2)
        {
            if (groupSize >= 2)
                AddBatchStatsOnly(groupSize, f.strip != 0, vertices, elapsed);
        }
        else
            DrawIndexedStreams(streams, f.bindings, 0, gBatch.indexCount, f.strip != 0, triangles, 0,
                               gBatch.vertexCount, f.missingChannels, vertices, groupSize, elapsed);
    };
    for (int i = 0; i < n; ++i)
    {
        const RetainedDrawCall& s = run[i];
        if (s.indexCount * 2 >= gBatch.indexCapacity ||
            s.vertexCount * gBatch.stride >= gBatch.vertexCapacity)
        {
            // Too large for even an empty batch (possible only with a raised threshold): drawn alone.
            DrawRetained(s, view);
            // DrawRetained loaded a matrix that includes the object's own, which would transform
            // the already transformed batch vertices twice.
            gGfxDevice->SetModelViewMatrix(view);
            continue;
        }
        // Indices gathered so far already include their joins, so only the new draw's 3 possible
        // extras, 6 bytes, are added.
        if ((gBatch.indexCount + s.indexCount) * 2 + 6 >= gBatch.indexCapacity ||
            (gBatch.vertexCount + s.vertexCount) * gBatch.stride >= gBatch.vertexCapacity)
        {
            finish();
            gBatch.vertexCount = 0;
            gBatch.indexCount = 0;
            groupSize = 0;
            triangles = 0;
            vertices = 0;
            start = GetGfxTicks();
        }
        ++groupSize;
        vertices += AppendBatchedDraw(s);
        triangles += s.triangles;
    }
    finish();
}
} // namespace

// Allocates once and does nothing afterwards. A failed allocation leaves capacity 0, which no draw
// passes in IsBatchable, so drawing continues without merged vertices.
static void AllocateBatchBuffers()
{
    if (gBatch.vertexBuffer != nullptr)
        return;
    gBatch.vertexBuffer = static_cast<uint8_t*>(std::malloc(kBatchVertexCapacity));
    gBatch.indexBuffer = static_cast<uint16_t*>(std::malloc(kBatchIndexCapacity));
    gBatch.vertexCapacity = gBatch.vertexBuffer ? kBatchVertexCapacity : 0;
    gBatch.indexCapacity = gBatch.indexBuffer ? kBatchIndexCapacity : 0;
}

// Saves the matrix, the tag and whether positions feed texture coordinates, as these may change
// before the flush. Stream pointers are copied but not the data behind them. Texture matrices and
// unit setup are read again at the flush, so it must run before they change.
static void RetainDrawCall(const VertexStreams& streams, int stride, const VertexChannelBindings& bindings,
                           int firstIndexByte, int indexCount, bool strip, int triangles, int firstVertex,
                           int vertexCount, int missingChannels, int channelMask)
{
    RetainedDrawCall r;
    r.streams = streams;
    r.bindings = bindings;
    r.channelMask = channelMask;
    r.firstIndexByte = firstIndexByte;
    r.indexCount = indexCount;
    r.strip = strip ? 1 : 0;
    r.triangles = triangles;
    r.firstVertex = firstVertex;
    r.vertexCount = vertexCount;
    r.stride = stride;
    r.missingChannels = missingChannels;
    r.tag = gCurrentDrawTag;
    std::memcpy(r.matrix, gCurrentDrawMatrix, sizeof(r.matrix));
    r.usesPositionTexGen = 0;
    const int units = std::min(gDeviceCapabilities.maxTextureUnits, 8);
    for (int u = 0; u < units; ++u)
    {
        if (gGfxDevice->UnitUsesPositionTexGen(u))
            r.usesPositionTexGen = 1;
    }
    gRetainedVBODrawCalls.push_back(r);
}

void EnableDynamicBatching()
{
    gBatchingEnabled = true;
}

bool IsDynamicBatchingEnabled()
{
    return gBatchingEnabled;
}

// Expects the recorded draws to have been flushed already; leftovers raise the assert and are
// dropped without being drawn.
void EndDynamicBatching()
{
    if (!gRetainedVBODrawCalls.empty())
        AssertString("!gRetainedVBODrawCalls.empty()");
    gRetainedVBODrawCalls.clear();
    gBatchingEnabled = false;
}

void SetCurrentDrawMatrix(const float m[16])
{
    std::memcpy(gCurrentDrawMatrix, m, sizeof(gCurrentDrawMatrix));
}

void SetCurrentDrawTag(int tag)
{
    gCurrentDrawTag = tag;
}

void SetDynamicBatchingThreshold(int threshold)
{
    gDynamicBatchingThreshold = threshold;
}

int GetDynamicBatchingThreshold()
{
    return gDynamicBatchingThreshold;
}

void SetHideBatchedGeometry(int mode)
{
    gHideBatchedGeometry = mode;
}

int GetHideBatchedGeometry()
{
    return gHideBatchedGeometry;
}

// Draws all recorded calls with the given view matrix and empties the list. Consecutive records
// form a run while they agree on being batchable and on strip or list, since one GL draw takes a
// single primitive type. Two small lists, a strip and a tagged list give three runs: the lists are
// merged and the other two drawn singly.
void FlushRetainedDrawCalls(const float view[16])
{
    if (gRetainedVBODrawCalls.empty())
        return;
    // A process without a device (a tool, a headless check) has nothing to draw them with.
    if (gGfxDevice == nullptr)
    {
        gRetainedVBODrawCalls.clear();
        return;
    }
    AllocateBatchBuffers();
    // This pointer is held through the whole loop, so nothing called from it may record a new
    // draw, as growing the vector could move the records.
    const RetainedDrawCall* calls = gRetainedVBODrawCalls.data();
    const int count = static_cast<int>(gRetainedVBODrawCalls.size());
    int begin = 0;
    while (begin < count)
    {
        const bool batchable = IsBatchable(calls[begin]);
        int end = begin + 1;
        while (end < count && IsBatchable(calls[end]) == batchable && calls[end].strip == calls[begin].strip)
            ++end;
        const int n = end - begin;
        if (gDynamicBatchingThreshold != 1 && !batchable && n >= 2)
            FlushTagGroups(calls + begin, n, view);
        else if (batchable && n >= 2)
            FlushMergedRun(calls + begin, n, view);
        else
        {
            for (int i = begin; i < end; ++i)
                DrawRetained(calls[i], view);
        }
        begin = end;
    }
    gRetainedVBODrawCalls.clear();
}
