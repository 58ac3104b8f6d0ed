// Where shaders meet the graphics device: render states pushed in their fixed order, the device's
// questions about texture stages, and the capabilities the support tests read.
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Shaders/ShaderTextures.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Shaders/Tintvault/ShaderParser.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Tintvault
{
bool (*GetRenderTargetAsksForClearWorkaround)() = nullptr;

namespace
{
// Turns a fog mode read from a property into an integer, dropping the fraction: 2.9 gives 2.
// ApplyState treats the fallback of 0 as fog off.
int TruncateFogMode(float value)
{
    // Casting NaN or a value outside the int range is undefined in C++, so such values are caught
    // first. 2147483520 is the largest float below 2^31, and the test turns it away as well.
    if (std::isnan(value) || value >= 2147483520.0f || value <= -2147483648.0f)
        return 0;
    return static_cast<int>(value);
}

// The device handles stages as an untyped array and hands it back with an index. The pointer must
// address TextureStage objects, and the index is not checked here.
const TextureStage& StageAt(const void* stages, int index)
{
    return static_cast<const TextureStage*>(stages)[index];
}

// Answers the device's questions while it builds or applies combiners. It holds no state:
// textures, dimensions and sheets are looked up through gCurrentParsedShader, which must therefore
// point at the shader being parsed or applied.
class ShaderTextureStageHost : public TextureStageHost
{
public:
    int GetPropertyID(const char* name) override { return FastPropertyName(name).index; }
    int GetStageTextureProperty(const void* stages, int index) override
    {
        return StageAt(stages, index).textureProperty;
    }
    uint32_t GetStageColorCombiner(const void* stages, int index) override
    {
        return StageAt(stages, index).colorCombiner;
    }
    uint32_t GetStageAlphaCombiner(const void* stages, int index) override
    {
        return StageAt(stages, index).alphaCombiner;
    }
    int GetTextureStageDimension(int propertyName) override
    {
        // Without a current shader the dimension is unknown, which is reported as -1.
        return gCurrentParsedShader != nullptr ? gCurrentParsedShader->FindTextureInfo(propertyName).dimension
                                               : -1;
    }
    bool IsTexEnvSupported(int propertyName, int dimension) override
    {
        // Only the texture property is filled in, so the answer concerns the texture and its
        // dimension, with everything else in the stage at its default.
        TextureStage stage;
        stage.textureProperty = propertyName;
        return IsStageSupported(stage, dimension);
    }
    void ApplyStageTexEnv(const void* stages, int index, int unit) override
    {
        ApplyTexEnv(StageAt(stages, index), unit);
    }
    void ResolveStageColor(const void* stages, int index, float outColor[4]) override
    {
        StageAt(stages, index).constantColor.ResolveInto(outColor);
    }
    // Does in one call what ApplyStageTexEnv, ResolveStageColor and the two combiner getters do
    // one at a time, so a change to any of those belongs here too.
    void ApplyStage(const void* stages, int index, int unit, StageValues& out) override
    {
        const TextureStage& stage = StageAt(stages, index);
        ApplyTexEnv(stage, unit);
        stage.constantColor.ResolveInto(out.constantColor);
        out.colorCombiner = stage.colorCombiner;
        out.alphaCombiner = stage.alphaCombiner;
    }
    const void* GetCurrentPropertySheet() override
    {
        return gCurrentParsedShader != nullptr ? gCurrentParsedShader->GetActiveSheet() : nullptr;
    }
    int GetOverrideTexture() override { return 0; }

private:
    static void ApplyTexEnv(const TextureStage& stage, int unit)
    {
        // Property names mean nothing without a shader to resolve them, so the unit keeps whatever
        // it had.
        if (gCurrentParsedShader == nullptr)
            return;
        TexEnv& texEnv = gCurrentParsedShader->FindTexEnv(stage.textureProperty);
        // A stage that names its own matrix hands it to the environment before Apply reads it; -1
        // means it names none. The environment is held by reference, so the value stays in it
        // after this call.
        if (stage.matrixProperty != -1)
            texEnv.matrixProperty = stage.matrixProperty;
        texEnv.Apply(unit, stage.textureProperty);
    }
};

CombinerSet* CreateDeviceCombiners(int stageCount, const TextureStage* stages, bool primaryColorAvailable)
{
    if (gGfxDevice != nullptr)
        return gGfxDevice->CreateTextureCombiners(stageCount, stages, primaryColorAvailable);
    // Shaders parsed while no device is up (tools, or between two devices) keep every stage the device
    // described last can show; the set is plain data, valid for the next device too.
    if (stageCount > 8)
        return nullptr;
    // The set keeps the pointer to the stages and not a copy, so the array has to outlive the set.
    CombinerSet* set = new CombinerSet();
    set->stages = stages;
    set->stageCount = 0;
    for (int i = 0; i < stageCount; ++i)
    {
        // One unsupported stage rejects the whole set, so a finished set lists each stage in
        // order: three stages give the indices 0, 1, 2.
        if (!IsStageSupported(stages[i],
                              gCurrentParsedShader != nullptr
                                  ? gCurrentParsedShader->FindTextureInfo(stages[i].textureProperty).dimension
                                  : -1))
        {
            delete set;
            return nullptr;
        }
        set->stageIndices[set->stageCount++] = i;
    }
    return set;
}

// The branch depends on whether a device exists now, not on whether one existed when the set was
// created.
void DeleteDeviceCombiners(CombinerSet* combiners)
{
    if (gGfxDevice != nullptr)
        gGfxDevice->DeleteTextureCombiners(combiners);
    else
        delete combiners;
}
} // namespace

void ConnectShadersToDevice()
{
    // Leaves the capabilities and the installed functions as they were, so the defaults or the
    // last device's values go on applying.
    if (gGfxDevice == nullptr)
        return;
    // Static because the device code is given its address and uses it after this function has
    // returned.
    static ShaderTextureStageHost host;
    const DeviceCapabilities& device = gDeviceCapabilities;
    ShaderDeviceCaps& caps = GetShaderDeviceCaps();
    caps.hasConstantColorBlend = device.shaderStateFlags[0] != 0;
    caps.hasColorAsOwnFactorBlend = device.shaderStateFlags[1] != 0;
    caps.hasLightTextures = device.hasAttenuationTextures != 0;
    caps.hasCubeMaps = device.hasCubeMaps != 0;
    caps.has3DTextures = device.has3DTextures != 0;
    caps.hasRectTextures = device.hasRectTextures != 0;
    caps.hasRenderTextures = device.renderTexturesSupported != 0;
    caps.hasGrab = device.hasRenderToTexture != 0;
    caps.rendererKind = gGfxDevice->m_RendererType;
    caps.needsClearWorkaround = device.needsClearWorkaround != 0;
    SetTextureStageHost(&host);
    SetTextureCombinerFunctions(&CreateDeviceCombiners, &DeleteDeviceCombiners);
}

// Sends the whole render state to the device, resolving property references to their current
// values on the way. Without a device there is nothing to send, and that counts as success.
bool ShaderState::ApplyState() const
{
    GfxDeviceGLES* device = gGfxDevice;
    if (device == nullptr)
        return true;
    float color[4];

    // A fogMode of -1 means the mode comes from a property, so it is known only now: a property
    // value of 2.7 selects mode 2.
    int mode = fogMode == -1 ? TruncateFogMode(fogModeValue.Resolve()) : fogMode;
    // Only modes 1 to 3 reach SetFog. Zero, negative and larger values switch fog off, and the
    // other fog values are then not even resolved.
    if (mode <= 0 || mode > 3)
    {
        device->DisableFog();
    }
    else
    {
        fogColor.ResolveInto(color);
        device->SetFog(mode, fogStart.Resolve(), fogEnd.Resolve(), fogDensity.Resolve(), color);
    }
    device->SetDepthState(depthWrite, depthFunc);
    device->SetPolygonOffset(offsetFactor.Resolve(), offsetUnits.Resolve());
    device->SetColorMask(colorMask);
    device->SetAlphaTest(alphaFunc, alphaRef.Resolve(), alphaToMask);
    device->SetCullMode(cullMode);
    device->SetBlendFunc(blendSrc, blendDst);
    device->SetLighting(lighting, separateSpecular);
    device->SetColorMaterial(colorMaterial);
    // Material colors are resolved and sent only for lit passes; an unlit pass leaves the device's
    // material untouched.
    if (lighting)
    {
        float ambientColor[4], diffuseColor[4], specularColor[4], emissionColor[4];
        ambient.ResolveInto(ambientColor);
        diffuse.ResolveInto(diffuseColor);
        specular.ResolveInto(specularColor);
        emission.ResolveInto(emissionColor);
        device->SetMaterial(ambientColor, diffuseColor, specularColor, emissionColor, shininess.Resolve());
    }
    // The local array hides the member of the same name, hence the explicit this. The array held
    // the fog color before and is refilled for the blend color next.
    this->color.ResolveInto(color);
    device->SetColor(color);
    blendColor.ResolveInto(color);
    device->SetBlendColor(color);
    return true;
}

namespace
{
// The property sheet, the lightmap and the device state version (0: no device) that were current when
// gCurrentPass was applied.
const PropertySheet* gCurrentPassSheet = nullptr;
int gCurrentPassLightmap = 0;
int gCurrentPassDeviceState = 0;
} // namespace

// Applies the render state only if the pass, sheet, lightmap or device state differs from the last
// time, then applies the combiners on every call. The sheet is compared by address, not by
// content.
bool Pass::ApplyPass()
{
    const PropertySheet* sheet =
        gCurrentParsedShader != nullptr ? gCurrentParsedShader->GetActiveSheet() : nullptr;
    const int lightmap = GetGlobalLightmapVersion();
    // A device made since, or one that forgot its state, has not seen the pass even if it was applied last.
    const int deviceState = gGfxDevice != nullptr ? gGfxDevice->GetStateVersion() : 0;
    if (gCurrentPass != this || gCurrentPassSheet != sheet || gCurrentPassLightmap != lightmap ||
        gCurrentPassDeviceState != deviceState)
    {
        // The device skips combiners it has just set; their lightmap stages must bind the new lightmap.
        if (gCurrentPassLightmap != lightmap && gGfxDevice != nullptr)
            gGfxDevice->InvalidateTextureCombinerCache();
        gCurrentPass = this;
        gCurrentPassSheet = sheet;
        gCurrentPassLightmap = lightmap;
        gCurrentPassDeviceState = deviceState;
        ApplyState();
    }
    // Stays outside the test above because textures and matrices can change while the pass stays
    // the same; TexEnv::Apply does its own check per unit.
    if (gGfxDevice != nullptr)
        gGfxDevice->ApplyTextureCombiners(combiners, 0);
    return true;
}

// Binds the texture of this environment to a unit and sends its matrix and LOD bias. The binding
// is made on each call, while the rest is skipped if the unit's cache entry shows that this
// environment was sent there unchanged.
void TexEnv::Apply(int unit, int propertyID)
{
    // An environment without a texture takes the default one for its declared dimension and keeps
    // it, so this runs once. Raising changeCount makes older cache entries miss.
    if (texture == 0)
    {
        texture = GetDefaultTextureName(declaredDimension);
        if (dimension == kTexDimNone || dimension == kTexDimAny)
            dimension = kTexDim2D;
        changeCount++;
    }
    GfxDeviceGLES* device = gGfxDevice;
    // Units 0 to 7 are accepted; others are ignored, which also keeps the index into the cache
    // below in range.
    if (device == nullptr || unit < 0 || unit >= 8)
        return;

    // The global lightmap replaces the texture only in this local value. If it cannot be
    // described, the environment's own texture is bound.
    unsigned int bound = texture;
    if (lightmapMode && GetGlobalLightmap() != nullptr)
    {
        ShaderTextureInfo lightmap;
        if (DescribeShaderTexture(GetGlobalLightmap(), lightmap))
            bound = lightmap.glName;
    }
    device->SetTexture(unit, static_cast<int>(bound), dimension);

    GfxDeviceGLES::StageCacheEntry& cache = device->m_TextureStageCache[unit];
    const uintptr_t identity = static_cast<uintptr_t>(uniqueID);
    // Both parts must match: the identity tells environments apart, and the count tells whether
    // this one changed since it was sent to the unit.
    if (cache.identity == identity && cache.changeCount == changeCount)
    {
        device->SetActiveTextureUnit(unit);
        device->UpdateTexturePropertyValue(propertyID, appliedScaleOffset);
        return;
    }
    cache.identity = identity;
    // Stored before the increments below, on purpose for environments with a matrix property or in
    // lightmap mode. With a count of 5, the entry keeps 5 while the environment moves on to 6, so
    // the next call misses and sends the matrix again.
    cache.changeCount = changeCount;

    // The matrix is sent from where it lives; only a scaled or lightmapped one is copied first.
    static const Matrix4x4f kIdentity;
    const float* source = matrix.m;
    bool identityFlag = isIdentity;
    if (matrixProperty != -1)
    {
        source = gCurrentParsedShader != nullptr ? gCurrentParsedShader->FindMatrix(matrixProperty).m_Data
                                                 : kIdentity.m_Data;
        // The contents of a property's matrix are not inspected, so it cannot be declared an
        // identity.
        identityFlag = false;
        // A matrix from a property may change without this environment knowing.
        changeCount++;
    }

    float v[4] = {scale[0], scale[1], offset[0], offset[1]};
    const bool uvScaled = uvScaleX != 1.0f || uvScaleY != 1.0f;
    // Null outside lightmap mode; the test below checks that before reading through it. A scale of
    // 1 and an offset of 0 count as no adjustment.
    const LightmapScaleOffset* lm = lightmapMode ? &GetGlobalLightmapScaleOffset() : nullptr;
    const bool lightmapped = lm != nullptr && (lm->scaleX != 1.0f || lm->scaleY != 1.0f ||
                                               lm->offsetX != 0.0f || lm->offsetY != 0.0f);
    float adjusted[16];
    // The matrix is stored column by column: row 0 of column 3, the x translation, is element 12.
    auto at = [&adjusted](int row, int column) -> float& { return adjusted[column * 4 + row]; };
    if (uvScaled || lightmapped)
    {
        // Scaling works on a copy, so the environment's matrix or the one in the property sheet
        // keeps its values and is not scaled again on the next call.
        std::copy(source, source + 16, adjusted);
        source = adjusted;
    }
    if (uvScaled)
    {
        // All four columns are scaled, so the translation grows along: an x translation of 0.5
        // with uvScaleX 2 becomes 1.
        for (int column = 0; column < 4; ++column)
        {
            at(0, column) *= uvScaleX;
            at(1, column) *= uvScaleY;
        }
        v[0] *= uvScaleX;
        v[1] *= uvScaleY;
        identityFlag = false;
    }
    if (lightmapped)
    {
        // Column 3 is left out because the two lines after the loop scale it and add the offset.
        // This comes after the uv scale and so works on its result.
        for (int column = 0; column < 3; ++column)
        {
            at(0, column) *= lm->scaleX;
            at(1, column) *= lm->scaleY;
        }
        // A translation of 0.5 with scaleX 0.25 and offsetX 0.1 becomes 0.125 + 0.1 = 0.225.
        at(0, 3) = lm->offsetX + lm->scaleX * at(0, 3);
        at(1, 3) = lm->offsetY + lm->scaleY * at(1, 3);
        v[0] *= lm->scaleX;
        v[1] *= lm->scaleY;
        v[2] += lm->offsetX;
        v[3] += lm->offsetY;
        identityFlag = false;
    }
    // The lightmap can change without this environment being edited, so its next use must not hit
    // the cache.
    if (lightmapMode)
        changeCount++;

    device->SetActiveTextureUnit(unit);
    device->SetTextureMatrix(unit, dimension, texGen, identityFlag, source);
    // Kept for the cache hit above, which sends these values without working them out again.
    std::copy(v, v + 4, appliedScaleOffset);
    device->SetTextureLodBias(unit, lodBias);
}

void ClearWithWorkaround(bool clearColor, bool clearDepth, const float color[4], float depth)
{
    GfxDeviceGLES* device = gGfxDevice;
    if (device == nullptr)
        return;
    // The hook may be uninstalled, which counts as a target that does not ask.
    const bool targetAsks =
        GetRenderTargetAsksForClearWorkaround != nullptr && GetRenderTargetAsksForClearWorkaround();
    if (!GetShaderDeviceCaps().needsClearWorkaround || !targetAsks)
    {
        device->Clear(clearColor, clearDepth, color, depth);
        return;
    }
    // Each shader is parsed when first needed and then kept. A parse that returned null is tried
    // again on the next call.
    static ParsedShader* shaders[2] = {nullptr, nullptr};
    static const char* const kTexts[2] = {"Shader \"__ClearColorWorkaround\" {\n SubShader { ZWrite On Cull "
                                          "Off ZTest Always Fog { Mode Off } Pass { } }\n}",
                                          "Shader \"__ClearColorWorkaround\" {\n SubShader { ZWrite Off Cull "
                                          "Off ZTest Always Fog { Mode Off } Pass { } }\n}"};
    // The two texts differ only in ZWrite: the first writes depth, the second leaves it alone.
    const int which = clearDepth ? 0 : 1;
    if (shaders[which] == nullptr)
        shaders[which] = ParseShader(kTexts[which]);
    ParsedShader* shader = shaders[which];
    if (shader == nullptr || shader->GetSubShaderCount() == 0)
        return;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->PushMatrices();
    device->SetProjectionMatrix(identity);
    device->SetModelViewMatrix(identity);
    gCurrentParsedShader = shader;
    RunPendingPassCleanup();
    shader->GetSubShader(0).GetPass(0).ApplyPass();
    // Has to follow ApplyPass, whose ApplyState sets the pass's own color mask and would overwrite
    // this one.
    device->SetColorMask(clearColor ? 15 : 0);
    device->PopMatrices();
}
} // namespace Tintvault
