// The render loop's lighting: per-object light selection from the level's render settings, the device
// lights and the ambient of a block. The loop keeps each object's block as bytes in its own buffer; they are
// copied into an aligned buffer before they are read as a LightBlock.
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"

#include <cstring>

namespace
{
LightBuffer& SelectionBlocks()
{
    static LightBuffer blocks;
    return blocks;
}

LightBuffer& SelectionScratch()
{
    static LightBuffer scratch;
    return scratch;
}

std::size_t BlockBytes(const LightBlock& block)
{
    return sizeof(LightBlock) +
           static_cast<std::size_t>(block.pixelCount + block.vertexCount) * sizeof(LightCandidate);
}

int SelectObjectLights(SceneNode& node, CullNode& record, std::vector<uint8_t>& lights)
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return 0;
    LightBuffer& blocks = SelectionBlocks();
    blocks.Clear();
    const std::size_t offset =
        SelectLights(*settings, node, record, GetPixelLightCount(), false, blocks, SelectionScratch());
    const LightBlock& block = blocks.At<LightBlock>(offset);
    const uint8_t* bytes = blocks.GetData() + offset;
    lights.insert(lights.end(), bytes, bytes + BlockBytes(block));
    return block.vertexCount;
}

/// The block the loop kept, in an aligned copy; null when it is too short to be one.
const LightBlock* ReadBlock(const uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size < sizeof(LightBlock))
        return nullptr;
    static LightBuffer copy;
    copy.Resize(size);
    std::memcpy(copy.GetData(), bytes, size);
    const LightBlock& block = copy.At<LightBlock>(0);
    return BlockBytes(block) <= size ? &block : nullptr;
}

void SetupObjectAmbient(const uint8_t* bytes, std::size_t size, const ColorRGBAf& materialColor)
{
    const RenderSettings* settings = GetRenderSettings();
    const LightBlock* block = ReadBlock(bytes, size);
    if (settings != nullptr && block != nullptr)
        settings->ApplyObjectAmbient(*block, materialColor);
}

void SetupObjectVertexLights(const uint8_t* bytes, std::size_t size)
{
    const RenderSettings* settings = GetRenderSettings();
    const LightBlock* block = ReadBlock(bytes, size);
    if (settings != nullptr && block != nullptr)
        SetupVertexLights(*settings, *block);
    else
        DisableAllDeviceLights();
}

void GetAmbientAndFog(ColorRGBAf& ambient, ColorRGBAf& fogColor)
{
    if (const RenderSettings* settings = GetRenderSettings())
    {
        ambient = settings->GetAmbientLight();
        fogColor = settings->GetFogColor();
    }
}
} // namespace

void InstallRenderLoopLighting()
{
    RenderLoopLightingHooks hooks;
    hooks.selectLights = &SelectObjectLights;
    hooks.setupObjectAmbient = &SetupObjectAmbient;
    hooks.setupVertexLights = &SetupObjectVertexLights;
    hooks.disableAllDeviceLights = &DisableAllDeviceLights;
    hooks.getAmbientAndFog = &GetAmbientAndFog;
    SetRenderLoopLightingHooks(hooks);
}
