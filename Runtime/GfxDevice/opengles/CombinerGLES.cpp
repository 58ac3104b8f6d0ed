/*
 * Decodes packed combiner words into texture-environment calls on the active unit. ApplyCombiners
 * compares a stage's two words with the unit's caches and sends only changed ones through
 * SetColorCombiner and SetAlphaCombiner, which share one decoder and differ in their GL names and
 * operand form. The caches must belong to the unit that is active, or needed state would be
 * skipped.
 */
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

static TextureStageHost* gTextureStageHost = nullptr;
static int gLightTextureB0Property = -1;

void SetTextureStageHost(TextureStageHost* host)
{
    gTextureStageHost = host;
    gLightTextureB0Property = host ? host->GetPropertyID("_LightTextureB0") : -1;
}

TextureStageHost* GetTextureStageHost()
{
    return gTextureStageHost;
}

int GetLightTextureB0Property()
{
    return gLightTextureB0Property;
}

// These tables are indexed directly by word fields, so their order is part of the word format.
static const GLenum kCombineSources[4] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
static const GLenum kCombineOperands[4] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR,
                                           GL_ONE_MINUS_SRC_ALPHA};
static const GLenum kCombineOperations[8] = {GL_REPLACE,  GL_MODULATE,    GL_ADD,      GL_ADD_SIGNED,
                                             GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};

struct CombineTargets
{
    GLenum combine, src0, operand0, src1, operand1, src2, operand2, scale;
};
static const CombineTargets kColorTargets = {GL_COMBINE_RGB,  GL_SRC0_RGB, GL_OPERAND0_RGB, GL_SRC1_RGB,
                                             GL_OPERAND1_RGB, GL_SRC2_RGB, GL_OPERAND2_RGB, GL_RGB_SCALE};
static const CombineTargets kAlphaTargets = {GL_COMBINE_ALPHA,  GL_SRC0_ALPHA,     GL_OPERAND0_ALPHA,
                                             GL_SRC1_ALPHA,     GL_OPERAND1_ALPHA, GL_SRC2_ALPHA,
                                             GL_OPERAND2_ALPHA, GL_ALPHA_SCALE};

static GLenum Operand(uint32_t operand, bool alphaForm)
{
    // Odd entries are the alpha variants, so setting bit 0 turns GL_ONE_MINUS_SRC_COLOR (2) into
    // GL_ONE_MINUS_SRC_ALPHA (3).
    if (alphaForm)
        operand |= 1;
    return kCombineOperands[operand & 3];
}

// For example, colour word 0x01010100 has operation 1, first source 1, second source 0 and scale
// 1: it modulates the texture with the previous stage's result.
static void SetCombiner(uint32_t w, const CombineTargets& t, bool alphaForm)
{
    const bool threeArguments = (w & 0x8000) != 0;
    const uint32_t function = (w >> 13) & 3;
    // 0xA000 is such a word: bit 15 is set and bits 13-14 give function 1.
    if (threeArguments && function != 0)
    {
        ErrorString("Advanced 3 arguments combiner functions are not supported by OpenGLES (only LERP is "
                    "supported)!");
    }
    else
    {
        const GLenum operation = threeArguments ? GL_INTERPOLATE : kCombineOperations[(w >> 8) & 7];
        gGL.TexEnvi(GL_TEXTURE_ENV, t.combine, operation);
        gGL.TexEnvi(GL_TEXTURE_ENV, t.src0, kCombineSources[(w >> 16) & 3]);
        gGL.TexEnvi(GL_TEXTURE_ENV, t.operand0, Operand((w >> 18) & 0x3F, alphaForm));
        gGL.TexEnvi(GL_TEXTURE_ENV, t.src1, kCombineSources[w & 3]);
        gGL.TexEnvi(GL_TEXTURE_ENV, t.operand1, Operand((w >> 2) & 0x3F, alphaForm));
        if (threeArguments)
        {
            // In the lerp form bits 8-9 pick this source, which is why the operation table is not
            // consulted for such words.
            gGL.TexEnvi(GL_TEXTURE_ENV, t.src2, kCombineSources[(w >> 8) & 3]);
            gGL.TexEnvi(GL_TEXTURE_ENV, t.operand2, Operand((w >> 10) & 7, true));
        }
    }
    // Also reached after a rejected function, when the operation and arguments set earlier stay in
    // place.
    gGL.TexEnvf(GL_TEXTURE_ENV, t.scale, static_cast<float>(w >> 24));
}

void SetColorCombiner(int word)
{
    // The combine mode is set only here; SetAlphaCombiner relies on it being in effect on the
    // unit.
    gGL.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    SetCombiner(static_cast<uint32_t>(word), kColorTargets, false);
}

void SetAlphaCombiner(int word)
{
    SetCombiner(static_cast<uint32_t>(word), kAlphaTargets, true);
}

void ApplyCombiners(int& rgbCache, int& alphaCache, int rgbWord, int alphaWord)
{
    if (rgbWord != rgbCache)
    {
        SetColorCombiner(rgbWord);
        rgbCache = rgbWord;
        // The dot-product operations write alpha themselves: the alpha word is only remembered. Only a
        // two-argument word names an operation; in the lerp form these bits are the third source.
        const bool dotProduct = (rgbWord & 0x8000) == 0 && ((rgbWord >> 8) & 7) > 5;
        // Operations 6 and 7 qualify: 0x0600 does, while 0x8600 is a lerp and does not.
        if (dotProduct)
        {
            // Remembering the word lets a repeat of the same pair return without any GL call.
            alphaCache = alphaWord;
            return;
        }
    }
    if (alphaWord == alphaCache)
        return;
    SetAlphaCombiner(alphaWord);
    alphaCache = alphaWord;
}
