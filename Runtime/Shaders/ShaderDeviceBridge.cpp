// Where shaders meet the graphics device: render states pushed in their fixed order, the device's
// questions about texture stages, and the capabilities the support tests read.
#include "External/tintvault/ParsedShader.h"
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Shaders/TexEnv.h"

#include <climits>
#include <cmath>

namespace Tintvault
{
namespace
{
void Resolve(const VectorOrProperty& value, float out[4])
{
    ShaderVector v = value.Resolve();
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

int TruncateFogMode(float value)
{
    if (std::isnan(value) || value >= 2147483520.0f || value <= -2147483648.0f)
        return 0;
    return static_cast<int>(value);
}

const TextureStage& StageAt(const void* stages, int index)
{
    return static_cast<const TextureStage*>(stages)[index];
}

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
        return gCurrentParsedShader != nullptr ? gCurrentParsedShader->FindTextureInfo(propertyName).dimension
                                               : -1;
    }
    bool IsTexEnvSupported(int propertyName, int dimension) override
    {
        TextureStage stage;
        stage.textureProperty = propertyName;
        return IsStageSupported(stage, dimension);
    }
    // The texture environments live in property sheets, which bring their own application to the unit.
    void ApplyStageTexEnv(const void*, int, int) override {}
    void ResolveStageColor(const void* stages, int index, float outColor[4]) override
    {
        Resolve(StageAt(stages, index).constantColor, outColor);
    }
    const void* GetCurrentPropertySheet() override
    {
        return gCurrentParsedShader != nullptr ? gCurrentParsedShader->GetActiveSheet() : nullptr;
    }
    int GetOverrideTexture() override { return 0; }
};

CombinerSet* CreateDeviceCombiners(int stageCount, const TextureStage* stages, bool primaryColorAvailable)
{
    return gGfxDevice != nullptr
               ? gGfxDevice->CreateTextureCombiners(stageCount, stages, primaryColorAvailable)
               : nullptr;
}

void DeleteDeviceCombiners(CombinerSet* combiners)
{
    if (gGfxDevice != nullptr)
        gGfxDevice->DeleteTextureCombiners(combiners);
}
} // namespace

void ConnectShadersToDevice()
{
    if (gGfxDevice == nullptr)
        return;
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
    SetTextureStageHost(&host);
    SetTextureCombinerFunctions(&CreateDeviceCombiners, &DeleteDeviceCombiners);
}

bool ShaderState::ApplyState() const
{
    GfxDeviceGLES* device = gGfxDevice;
    if (device == nullptr)
        return true;
    float color[4];

    int mode = fogMode == -1 ? TruncateFogMode(fogModeValue.Resolve()) : fogMode;
    if (mode <= 0 || mode > 3)
    {
        device->DisableFog();
    }
    else
    {
        Resolve(fogColor, color);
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
    if (lighting)
    {
        float ambientColor[4], diffuseColor[4], specularColor[4], emissionColor[4];
        Resolve(ambient, ambientColor);
        Resolve(diffuse, diffuseColor);
        Resolve(specular, specularColor);
        Resolve(emission, emissionColor);
        device->SetMaterial(ambientColor, diffuseColor, specularColor, emissionColor, shininess.Resolve());
    }
    Resolve(this->color, color);
    device->SetColor(color);
    Resolve(blendColor, color);
    device->SetBlendColor(color);
    return true;
}

namespace
{
// The property sheet that was active when gCurrentPass was applied.
const PropertySheet* gCurrentPassSheet = nullptr;
} // namespace

bool Pass::ApplyPass()
{
    const PropertySheet* sheet =
        gCurrentParsedShader != nullptr ? gCurrentParsedShader->GetActiveSheet() : nullptr;
    if (gCurrentPass != this || gCurrentPassSheet != sheet)
    {
        gCurrentPass = this;
        gCurrentPassSheet = sheet;
        ApplyState();
    }
    if (gGfxDevice != nullptr)
        gGfxDevice->ApplyTextureCombiners(combiners, 0);
    return true;
}
} // namespace Tintvault
