/*
 * Holds the process-wide shader state and controls its lifetime. InitializeTintvaultGlobals
 * connects to the device, resets the base state and fills global sheet 0, and only then lets
 * textures write into that sheet; ShutdownTintvaultGlobals takes this down starting with the
 * texture hook. In between, parsing reads the base state, while passes compare the lightmap
 * version to learn whether their state is out of date. Nothing here takes a lock.
 */
#include "Runtime/Shaders/ShaderGlobals.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderState.h"

#include <climits>

namespace Tintvault
{
ParsedShader* gCurrentParsedShader = nullptr;
Pass* gCurrentPass = nullptr;
std::function<void()> gPendingPassCleanup;

namespace
{
ShaderState* gBaseShaderState = nullptr;
int gGlobalMaximumLOD = INT_MAX;
LightmapScaleOffset gLightmapScaleOffset;
Texture* gLightmap = nullptr;
// Changes with the lightmap, so that a pass applied under another one binds its lightmap stages again.
int gLightmapVersion = 0;
bool gGlobalsInitialized = false;

ShaderDeviceCaps gDeviceCaps;

// Textures that name themselves global properties (the built-in white, black, lightmap ...) land in the
// global sheet.
TexEnv* SetGlobalTextureProperty(int propertyName, Texture* texture)
{
    // Null tells the caller that there is no global sheet to write to. A null texture is stored as
    // instance ID 0.
    PropertySheet* global = GetGlobalPropertySheet(0);
    if (global == nullptr)
        return nullptr;
    return &global->SetTexture(propertyName, texture != nullptr ? texture->GetInstanceID() : 0);
}
CreateTextureCombinersFunc gCreateCombiners = nullptr;
DeleteTextureCombinersFunc gDeleteCombiners = nullptr;
} // namespace

ShaderState& GetBaseShaderState()
{
    if (gBaseShaderState == nullptr)
        gBaseShaderState = new ShaderState();
    return *gBaseShaderState;
}

// The copy is made before the old base is deleted, so state may be the current base itself.
// References obtained earlier from GetBaseShaderState are invalid afterwards.
void SetBaseShaderState(const ShaderState* state)
{
    ShaderState* replacement = state != nullptr ? new ShaderState(*state) : new ShaderState();
    replacement->channels.Clear();
    delete gBaseShaderState;
    gBaseShaderState = replacement;
}

void RunPassCleanupNow()
{
    if (!gPendingPassCleanup)
        return;
    // The callback may set a new cleanup, so it is taken out before it runs.
    std::function<void()> cleanup = std::move(gPendingPassCleanup);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly;
    // otherwise the cleanup could run twice.
    gPendingPassCleanup = nullptr;
    cleanup();
}

int GetGlobalMaximumLOD()
{
    return gGlobalMaximumLOD;
}

void SetGlobalMaximumLODValue(int lod)
{
    gGlobalMaximumLOD = lod;
}

void SetGlobalLightmap(const LightmapScaleOffset& scaleOffset, Texture* texture)
{
    // This refers to the stored value and is no copy, so the comparison must come before the
    // assignment below. Setting the same lightmap again leaves the version alone and spares passes
    // a second apply.
    const LightmapScaleOffset& old = gLightmapScaleOffset;
    if (texture != gLightmap || scaleOffset.scaleX != old.scaleX || scaleOffset.scaleY != old.scaleY ||
        scaleOffset.offsetX != old.offsetX || scaleOffset.offsetY != old.offsetY)
        ++gLightmapVersion;
    gLightmapScaleOffset = scaleOffset;
    gLightmap = texture;
}

int GetGlobalLightmapVersion()
{
    return gLightmapVersion;
}

const LightmapScaleOffset& GetGlobalLightmapScaleOffset()
{
    return gLightmapScaleOffset;
}

Texture* GetGlobalLightmap()
{
    return gLightmap;
}

void ResetGlobalLightmap()
{
    // Goes through the setter so that the version moves on if a lightmap was set.
    SetGlobalLightmap(LightmapScaleOffset(), nullptr);
}

ShaderDeviceCaps& GetShaderDeviceCaps()
{
    return gDeviceCaps;
}

void SetTextureCombinerFunctions(CreateTextureCombinersFunc create, DeleteTextureCombinersFunc destroy)
{
    gCreateCombiners = create;
    gDeleteCombiners = destroy;
}

CreateTextureCombinersFunc GetCreateTextureCombiners()
{
    return gCreateCombiners;
}

DeleteTextureCombinersFunc GetDeleteTextureCombiners()
{
    return gDeleteCombiners;
}

// Clearing the flag lets a later InitializeTintvaultGlobals do its full work again.
static void MarkGlobalsShutDown()
{
    delete gBaseShaderState;
    gBaseShaderState = nullptr;
    gGlobalsInitialized = false;
}

// Returns true for the first caller only, until MarkGlobalsShutDown resets the flag.
static bool BeginGlobalsInitialization()
{
    if (gGlobalsInitialized)
        return false;
    gGlobalsInitialized = true;
    return true;
}
} // namespace Tintvault

void InitializeTintvaultGlobals()
{
    // A shader asset may come first, before there is a device; graphics start-up calls again.
    Tintvault::ConnectShadersToDevice();
    if (!Tintvault::BeginGlobalsInitialization())
        return;
    Tintvault::SetGlobalMaximumLODValue(INT_MAX);
    Tintvault::SetBaseShaderState(nullptr);

    using namespace Tintvault;
    // Slot 0 takes this sheet over, and shutdown deletes it from there.
    PropertySheet* global = new PropertySheet();
    const int vectorSlots[] = {
        kBuiltinObjectSpaceCameraPos, kBuiltinPPLAmbient,   kBuiltinSceneAmbient, kBuiltinMultiModelAmbient,
        kBuiltinMultiAmbient,         kBuiltinModelAmbient, kBuiltinAddFog,       kBuiltinMultiplyFog};
    // The results are dropped here; the calls are made for their effect on the sheet.
    for (int slot : vectorSlots)
        global->GetBuiltinVector(slot);
    global->GetBuiltinMatrix(kBuiltinMatrixObject2World);
    global->GetBuiltinMatrix(kBuiltinMatrixWorld2Object);
    // The decode vector holds the float reciprocals of the encode vector.
    global->SetVectorXYZW(FastPropertyName("_RGBAEncodeDot").index, 1.0f, 255.0f, 65025.0f, 160581376.0f);
    global->SetVectorXYZW(FastPropertyName("_RGBADecodeDot").index, 1.0f, 0.00392156886f, 1.53787005e-05f,
                          6.2273724e-09f);
    const float bias = GetShaderDeviceCaps().encodeBias;
    global->SetVectorXYZW(FastPropertyName("_RGBAEncodeBias").index, bias, bias, bias, bias);
    SetGlobalPropertySheet(0, global);
    ResetGlobalLightmap();
    // Installed last, since SetGlobalTextureProperty needs the sheet in slot 0.
    SetGlobalTexturePropertyFunction(&SetGlobalTextureProperty);
}

void ShutdownTintvaultGlobals()
{
    // Removed first, so that no texture writes into a sheet that is being deleted.
    SetGlobalTexturePropertyFunction(nullptr);
    Tintvault::MarkGlobalsShutDown();
    // Both slots are released, though only slot 0 is filled here; deleting a null sheet does
    // nothing. Each slot is then nulled so that it does not hand out a deleted sheet.
    for (int slot = 0; slot < 2; ++slot)
    {
        delete Tintvault::GetGlobalPropertySheet(slot);
        Tintvault::SetGlobalPropertySheet(slot, nullptr);
    }
    ShaderPropertyIdRegistry::Cleanup();
    ShaderKeywordRegistry::Cleanup();
}
