#pragma once
// Per-object light selection: which of the level's lights touch an object, which of them get the device's
// hardware lights and with what weight, and what is folded into an extra ambient term. The render loop
// calls SelectLights once per queued object and material and keeps the block's offset; while drawing it
// puts a block on the device with ApplyObjectAmbient, SetupVertexLights and DisableAllDeviceLights.
#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class AABB;
class Light;
class Matrix4x4f;
class RenderSettings;
struct CullNode;
struct SceneNode;

struct LightCandidate
{
    Light* light;
    /// 0 for "important" lights, 1 for automatic ones, 2 for lights never taken as pixel lights.
    int rank;
    /// 0 pixel light, 1 vertex light.
    int mode;
    float score;
    /// The share of the light applied in its slot.
    float weight;
};

/// Header of one object's block; pixelCount + vertexCount records follow it in the same buffer.
struct LightBlock
{
    /// Sum of weight · colour of the lights that got no slot.
    float foldedColor[4];
    int pixelCount;
    int vertexCount;

    const LightCandidate* GetRecords() const { return reinterpret_cast<const LightCandidate*>(this + 1); }
};

/// A byte buffer that grows by doubling (to twice the needed size when doubling is not enough). Records
/// are copied in by value; a position in it is an offset, since growth moves it.
class LightBuffer
{
public:
    std::size_t GetSize() const { return m_Size; }
    std::size_t GetCapacity() const { return m_Capacity; }
    std::uint8_t* GetData() { return m_Data.get(); }
    const std::uint8_t* GetData() const { return m_Data.get(); }
    /// Grows the used size by bytes and returns the offset of the new bytes (zeroed).
    std::size_t Append(std::size_t bytes);
    void Resize(std::size_t size);
    void Clear() { m_Size = 0; }

    template <class T>
    T& At(std::size_t offset)
    {
        return *reinterpret_cast<T*>(m_Data.get() + offset);
    }
    template <class T>
    const T& At(std::size_t offset) const
    {
        return *reinterpret_cast<const T*>(m_Data.get() + offset);
    }
    const LightBlock& GetBlock(std::size_t offset) const { return At<LightBlock>(offset); }

private:
    std::unique_ptr<std::uint8_t[]> m_Data;
    std::size_t m_Size = 0;
    std::size_t m_Capacity = 0;
};

/// Appends the candidates of the lights that touch the object to scratch, sorted by rank, then by score
/// (brightest first); returns how many it appended.
int GatherLights(const RenderSettings& settings, const AABB& worldBounds, const AABB& localBounds,
                 const Matrix4x4f& worldMatrix, std::uint32_t layerMask, LightBuffer& scratch);

/// Appends one object's block to blocks and returns its offset. The record supplies the world matrix
/// without scale and the object's bounds in that frame, the node's renderer the layer mask.
std::size_t SelectLights(const RenderSettings& settings, const SceneNode& node, const CullNode& record,
                         int pixelLightLimit, bool pixelLighting, LightBuffer& blocks, LightBuffer& scratch);

/// The block's vertex lights into device lights 0.., the remaining device lights off.
void SetupVertexLights(const RenderSettings& settings, const LightBlock& block);
void DisableAllDeviceLights();

/// The pixel light count of the current quality level (0 without quality settings).
int GetPixelLightCount();

/// The device's hardware light count (8 on this platform).
int GetMaxDeviceLights();

/// Puts light selection, device lights and object ambient into the render loop's lighting hooks.
void InstallRenderLoopLighting();
