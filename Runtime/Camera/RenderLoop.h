#pragma once
// The forward render loop of one camera: every material slot of every visible renderer becomes a render
// object, the shader passes its lighting allows become pass entries, the entries are sorted (render queue;
// back to front outside the opaque band 1500..2500; then first pass, static batch, sub-mesh, material,
// pass and object, so frames repeat exactly) and drawn with the render manager's Renderables at their
// queues. Also the scene culling of a camera and the pass lighting shared with Material.SetPass.

#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Camera;
class Shader;
struct CullNode;
struct SceneNode;
namespace Zelvo
{
class Material;
}

/// How the loop lights objects. Every hook is optional; without them objects have no vertex lights (their
/// unlit passes draw), the ambient is black and device lights are left alone.
struct RenderLoopLightingHooks
{
    /// Gathering, once per render object: choose the object's vertex lights, append an opaque block
    /// describing them to `lights` and return how many vertex lights it holds (0 for none).
    int (*selectLights)(SceneNode& node, CullNode& record, std::vector<uint8_t>& lights) = nullptr;
    /// Drawing, for every pass entry: set the object's ambient from its block (`size` bytes at `block`) and
    /// its material's "_Color".
    void (*setupObjectAmbient)(const uint8_t* block, size_t size, const ColorRGBAf& materialColor) = nullptr;
    /// Drawing a vertex-lit pass: set the device lights from the object's block.
    void (*setupVertexLights)(const uint8_t* block, size_t size) = nullptr;
    /// Drawing an unlit pass after a lit one: switch every device light off.
    void (*disableAllDeviceLights)() = nullptr;
    /// The scene's ambient light and fog colour (the first pass's ambient and fog properties).
    void (*getAmbientAndFog)(ColorRGBAf& ambient, ColorRGBAf& fogColor) = nullptr;
};
void SetRenderLoopLightingHooks(const RenderLoopLightingHooks& hooks);
const RenderLoopLightingHooks& GetRenderLoopLightingHooks();

/// The storage a camera's renders reuse: made with the camera, freed with it (null does nothing).
struct RenderLoop;
RenderLoop* CreateRenderLoop();
void DeleteRenderLoop(RenderLoop* loop);

/// Installs the culling and the render loop into the camera's render hooks.
void InstallSceneRenderHooks();

/// Culls the scene for the camera into its visible list and sends the visibility messages.
void CullCameraScene(Camera& camera, bool useVisibilityData);
/// Sorts and draws the camera's visible list.
void DoRenderLoop(Camera& camera, Shader* replacementShader, const std::string& replacementTag);

/// The shader (and sub-shader) an object drawn with `shader` uses under the replacement; null when the
/// object is not drawn.
Shader* GetShaderReplacement(Shader* shader, Shader* replacementShader, const std::string& replacementTag,
                             int& subShaderIndex);
/// The state of a first or an additional pass: blending aliases, depth writes, polygon-offset biases,
/// ambient and fog properties.
void SetupPassLighting(bool firstPass, const ColorRGBAf& materialColor);
void SetPassLightingForMaterial(int passIndex, Zelvo::Material& material);
/// The record the render loop is drawing (null outside it).
CullNode* GetCurrentRenderRecord();

/// Queues the materials among `objects` (instance IDs: what a level's load read) for their first draw. The
/// GL driver builds what a pass's state needs the first time the pass draws; a queued material gets that
/// draw before anything shows it, in a frame the level's screen does not wait on (a material a script
/// first puts on an object it makes in a later frame then costs that frame nothing).
void QueueMaterialsForFirstDraw(const std::set<int>& objects);
/// Draws the passes of the next queued material once, every vertex outside the view, so that no pixel
/// changes; nothing in the frame that queued them, nor without a device. Answers whether it drew.
bool DrawNextQueuedMaterial();
/// Materials queued and not yet drawn.
size_t GetQueuedMaterialCount();

/// One pass entry's sort keys, as the sorter compares them (exposed for tests).
struct RenderSortKey
{
    int16_t queue;
    float distance;
    bool firstPass;
    int staticBatchKey;
    uint16_t subset;
    int materialID;
    int passIndex;
    uint32_t objectIndex;
};
/// True when a is drawn before b.
bool RenderSortKeyLess(const RenderSortKey& a, const RenderSortKey& b);
/// The light-mode table: whether a pass of that mode is taken for an object with that many vertex lights,
/// and its kind (1 vertex-lit, 2 unlit).
bool SelectPassForLightMode(int lightMode, int vertexLightCount, int& kind);
