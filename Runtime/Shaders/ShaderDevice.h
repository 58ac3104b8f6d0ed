#pragma once
// What shaders need to know of the graphics device, filled in by the device at start-up. Until a device
// is there the defaults describe the fixed-function GL ES 1.1 device this engine targets.

struct CombinerSet;

namespace Tintvault
{
class TextureStage;

struct ShaderDeviceCaps
{
    bool hasConstantColorBlend = false;
    bool hasColorAsOwnFactorBlend = true;
    bool hasLightTextures = true;
    bool hasCubeMaps = false;
    bool has3DTextures = false;
    bool hasRectTextures = false;
    bool hasRenderTextures = true;
    bool hasGrab = true;
    /// Selects which sub-programs the parser skips (0 and 1 skip one platform, 2 both, 3 none).
    int rendererKind = 3;
    /// The bias the global "_RGBAEncodeBias" vector carries.
    float encodeBias = 0.0f;
    /// Clears inside render textures that ask for it through a pass instead of the device's clear.
    bool needsClearWorkaround = false;
};

ShaderDeviceCaps& GetShaderDeviceCaps();

/// Builds a combiner set for the stages of a pass, or null when the device cannot do them.
using CreateTextureCombinersFunc = CombinerSet* (*)(int stageCount, const TextureStage* stages,
                                                    bool primaryColorAvailable);
using DeleteTextureCombinersFunc = void (*)(CombinerSet* combiners);

/// Installed by the graphics device. Without it a pass's stages are only checked with IsStageSupported.
void SetTextureCombinerFunctions(CreateTextureCombinersFunc create, DeleteTextureCombinersFunc destroy);
CreateTextureCombinersFunc GetCreateTextureCombiners();
DeleteTextureCombinersFunc GetDeleteTextureCombiners();

/// Whether the active render texture asks for its clears to go through a pass; installed by the render
/// texture code (null: no render texture is active).
extern bool (*GetRenderTargetAsksForClearWorkaround)();

/// Takes the capabilities from the graphics device, answers its questions about texture stages and
/// builds pass combiners through it. Does nothing while there is no device.
void ConnectShadersToDevice();
} // namespace Tintvault
