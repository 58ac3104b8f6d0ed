#pragma once
// Texture combiners: a stage's two 32-bit combiner words (colour and alpha) turned into GL_COMBINE
// texture-environment state on the active texture unit.
//
// Word layout (bit 0 least significant): 0-1 source of the second argument, 2-7 its operand, 8-15 the
// operation byte, 16-17 source of the first argument, 18-23 its operand, 24-31 the scale (1, 2 or 4).
// With bit 15 set the word is a three-argument form: bits 8-9 source of the third argument, 10-12 its
// operand (always in alpha form), 13-14 the function, of which only 0 (lerp) exists in GL ES 1.1.
#include <cstdint>

/// A pass's validated texture stages; the stage array stays the pass's. Unit i draws stage
/// stageIndices[i] of that array.
struct CombinerSet
{
    int stageCount;
    const void* stages;
    int stageIndices[8];
};

/// What the shader library supplies about a pass's texture stages and the shader being applied. The
/// stage array is opaque to the device; every question about one of its entries goes through here.
class TextureStageHost
{
public:
    virtual ~TextureStageHost() = default;
    /// Interns a shader property name (the device asks for "_LightTextureB0" once).
    virtual int GetPropertyID(const char* name) = 0;
    virtual int GetStageTextureProperty(const void* stages, int index) = 0;
    virtual uint32_t GetStageColorCombiner(const void* stages, int index) = 0;
    virtual uint32_t GetStageAlphaCombiner(const void* stages, int index) = 0;
    /// The texture dimension the current shader records for a property.
    virtual int GetTextureStageDimension(int propertyName) = 0;
    /// Whether a texture environment of that property and dimension can be used on this device.
    virtual bool IsTexEnvSupported(int propertyName, int dimension) = 0;
    /// Applies the stage's texture environment to the unit: selects it, binds the texture, sets the
    /// texture matrix, LOD bias and coordinate generation through the device.
    virtual void ApplyStageTexEnv(const void* stages, int index, int unit) = 0;
    /// The stage's constant colour, resolved against the current property sheet.
    virtual void ResolveStageColor(const void* stages, int index, float outColor[4]) = 0;

    /// What a unit takes from one stage after its texture environment is applied.
    struct StageValues
    {
        float constantColor[4];
        uint32_t colorCombiner;
        uint32_t alphaCombiner;
    };
    /// ApplyStageTexEnv, then the stage's constant colour and combiner words: one call per unit for
    /// hosts that can answer them together.
    virtual void ApplyStage(const void* stages, int index, int unit, StageValues& out)
    {
        ApplyStageTexEnv(stages, index, unit);
        ResolveStageColor(stages, index, out.constantColor);
        out.colorCombiner = GetStageColorCombiner(stages, index);
        out.alphaCombiner = GetStageAlphaCombiner(stages, index);
    }
    /// The current shader's property sheet (null when no shader is current).
    virtual const void* GetCurrentPropertySheet() = 0;
    /// GL name of the global override texture, 0 when none.
    virtual int GetOverrideTexture() = 0;
};

void SetTextureStageHost(TextureStageHost* host);
TextureStageHost* GetTextureStageHost();

/// Applies whichever of the two words differ from the unit's caches, on the active unit.
void ApplyCombiners(int& rgbCache, int& alphaCache, int rgbWord, int alphaWord);
void SetColorCombiner(int word);
void SetAlphaCombiner(int word);

/// The property ID of "_LightTextureB0" (-1 until a stage host is set).
int GetLightTextureB0Property();
