/*
 * Feeds hand-written texture stages to the combiner code through the stage host interface. A test
 * fills an array of stages and passes it as an untyped pointer; the host casts it back, hands out
 * properties and combiner words, and binds the stage's GL texture when the stage is applied.
 * Construction registers the host and destruction clears it, so the host has to outlive the calls
 * that use it.
 */
#pragma once
// A stand-in for the shader library's texture stages: each stage names a GL texture directly.
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <cstring>

struct TestStage
{
    int textureProperty;
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
    float constantColor[4];
    int glTexture;
};

const int kTestLightTextureB0 = 99;
const int kTestUnsupportedProperty = 666;

class TestStageHost : public TextureStageHost
{
public:
    TestStageHost() { SetTextureStageHost(this); }
    ~TestStageHost() override { SetTextureStageHost(nullptr); }

    int GetPropertyID(const char* name) override
    {
        return std::strcmp(name, "_LightTextureB0") == 0 ? kTestLightTextureB0 : -1;
    }
    int GetStageTextureProperty(const void* stages, int i) override
    {
        return Stage(stages, i).textureProperty;
    }
    uint32_t GetStageColorCombiner(const void* stages, int i) override
    {
        return Stage(stages, i).colorCombiner;
    }
    uint32_t GetStageAlphaCombiner(const void* stages, int i) override
    {
        return Stage(stages, i).alphaCombiner;
    }
    int GetTextureStageDimension(int) override { return 2; }
    bool IsTexEnvSupported(int property, int) override { return property != kTestUnsupportedProperty; }
    // Binds the texture and sets its matrix on the given unit, then notes the stage index, so a
    // test can see which stages were applied and in what order. Needs a live gGfxDevice.
    void ApplyStageTexEnv(const void* stages, int i, int unit) override
    {
        gGfxDevice->SetTexture(unit, Stage(stages, i).glTexture, 2);
        gGfxDevice->SetTextureMatrix(unit, 2, 0, true, nullptr);
        appliedStages.push_back(i);
    }
    void ResolveStageColor(const void* stages, int i, float out[4]) override
    {
        std::memcpy(out, Stage(stages, i).constantColor, 4 * sizeof(float));
    }
    const void* GetCurrentPropertySheet() override { return sheet; }
    int GetOverrideTexture() override { return 0; }

    const void* sheet = nullptr;
    std::vector<int> appliedStages;

private:
    // The pointer has to be a TestStage array with more than i entries, as the cast cannot tell.
    static const TestStage& Stage(const void* stages, int i)
    {
        return static_cast<const TestStage*>(stages)[i];
    }
};

// Combiner words: (first op second) * scale, sources 0 previous, 1 texture, 2 constant, 3 primary;
// an argument's operand is 0 colour, 1 alpha, 2 one minus colour, 3 one minus alpha.
constexpr uint32_t CombineWord(uint32_t op, uint32_t firstSource, uint32_t secondSource, uint32_t scale = 1,
                               uint32_t firstOperand = 0, uint32_t secondOperand = 0)
{
    // CombineWord(0, 1, 0) gives 1 << 24 | 1 << 16 = 0x01010000: scale 1, first source texture.
    return (scale << 24) | (firstOperand << 18) | (firstSource << 16) | (op << 8) | (secondOperand << 2) |
           secondSource;
}
/// first * s + second * (1 - s), s the alpha of lerpSource.
constexpr uint32_t LerpWord(uint32_t firstSource, uint32_t secondSource, uint32_t lerpSource)
{
    // LerpWord(1, 0, 3) gives 0x01018700: texture over previous, weighted by the alpha of the
    // primary colour.
    return (1u << 24) | (firstSource << 16) | 0x8000 | (1u << 10) | (lerpSource << 8) | secondSource;
}
const uint32_t kReplaceTexture = CombineWord(0, 1, 0);
