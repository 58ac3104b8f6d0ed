#pragma once
// Process-wide shader state: the base render state every parse starts from, the global level of detail,
// the global lightmap, the current parsed shader and pass, and the pending pass cleanup.
#include <functional>

class Texture;

namespace Tintvault
{
class ShaderState;
class ParsedShader;
class Pass;

/// The state every parse starts from; a default state until SetBaseShaderState gives another.
ShaderState& GetBaseShaderState();
/// The base becomes a copy of state without its channel bindings; null restores the default state.
void SetBaseShaderState(const ShaderState* state);

/// The shader against which property references of states and stages resolve.
extern ParsedShader* gCurrentParsedShader;
/// The pass whose state was applied last.
extern Pass* gCurrentPass;
/// A one-shot callback run before the next pass is set up.
extern std::function<void()> gPendingPassCleanup;
/// Runs and clears the pending cleanup, if any; RunPendingPassCleanup is the inline test for it.
void RunPassCleanupNow();
inline void RunPendingPassCleanup()
{
    if (gPendingPassCleanup)
        RunPassCleanupNow();
}

int GetGlobalMaximumLOD();
void SetGlobalMaximumLODValue(int lod);

struct LightmapScaleOffset
{
    float scaleX = 1.0f, scaleY = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
};
void SetGlobalLightmap(const LightmapScaleOffset& scaleOffset, Texture* texture);
const LightmapScaleOffset& GetGlobalLightmapScaleOffset();
Texture* GetGlobalLightmap();
void ResetGlobalLightmap();
/// Changes whenever the current lightmap (texture, scale or offset) does.
int GetGlobalLightmapVersion();

/// Clears through the device, or, on a device that needs it inside a render texture that asks for it,
/// through a built-in pass.
void ClearWithWorkaround(bool clearColor, bool clearDepth, const float color[4], float depth);
} // namespace Tintvault

/// Sets the process-wide shader state up; only the first call does anything.
void InitializeTintvaultGlobals();
/// Releases the base state, the property-name and keyword registries.
void ShutdownTintvaultGlobals();
