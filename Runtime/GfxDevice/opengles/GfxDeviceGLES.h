#pragma once
// The one graphics device: a state cache over the OpenGL ES 1.1 fixed-function pipeline. Every drawing
// subsystem reaches it through gGfxDevice; it translates the engine's small render-state codes through
// fixed tables and calls GL (through gGL) only when a value differs from the one it sent last.
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"

#include <cstdint>
#include <string>
#include <vector>

class DynamicVBO;
class DynamicGLESVBO;
class VBO;
struct VertexChannelBindings;

/// The process-wide capability record; fields without a known reader keep neutral names.
struct DeviceCapabilities
{
    std::string deviceName;
    std::string deviceVendor;
    std::string rendererName;
    std::string deviceVersion;
    std::string extraDescription;
    uint8_t hasVertexPrograms = 0;
    uint8_t hasFragmentPrograms = 0;
    int maxLights = 0;
    uint8_t hasAnisoFilter = 0;
    int maxAnisoLevel = 0;
    uint8_t flagsAfterAniso[2] = {}; // the second is read by camera set-up
    uint8_t hasAlphaToCoverage = 0;
    uint8_t shaderStateFlags[2] = {}; // read by the shader-state support test
    uint8_t unusedFlags[3] = {};
    uint8_t hasAttenuationTextures = 0;
    uint8_t renderTextureMipMapsSupported = 0;
    int unusedInts[2] = {};
    float videoMemoryMB = 0.0f;
    uint8_t unusedByte = 0;
    int maxTextureUnits = 0;
    int maxTextureSize = 0;
    int unusedInt = 0;
    int maxRenderTextureSize = 0;
    uint8_t renderTextureFormats[2] = {}; // entry 1 (depth) also gates shadows
    uint8_t hasCubeMaps = 0;
    uint8_t has3DTextures = 0;
    uint8_t hasRectTextures = 0;
    uint8_t renderTexturesSupported = 0;
    uint8_t hasRenderToTexture = 0;
    uint8_t cameraForwardFlag = 0;      // read by camera set-up and the forward renderer
    uint8_t swapVertexColorRedBlue = 0; // line, trail, particle, flare and halo colours are swapped for it
    float additivePolygonOffsetFactor = 0.0f;
    float additivePolygonOffsetUnits = 0.0f;
    int shaderInt = 0;
    uint8_t lightFlag = 0;
    uint8_t needsClearWorkaround = 0;
    uint8_t screenSetupFlag = 0;
    uint8_t unusedFlag = 0;
    uint8_t cameraFlags[2] = {};   // the second is read by camera set-up
    uint8_t skyClearFlags[2] = {}; // camera set-up reads the first
};

extern DeviceCapabilities gDeviceCapabilities;

/// Per-frame drawing statistics. Times are in GetGfxTicks units (nanoseconds).
struct DeviceFrameStats
{
    enum
    {
        kChangeTexture = 3,
        kChangeLight = 4,
        kChangeKinds = 10
    };
    int changes[kChangeKinds];
    int redundantChanges[kChangeKinds];
    int drawCalls, triangles, primitives, vertices;
    uint64_t drawTime;
    int batches, batchedDrawCalls, batchedTriangles, batchedVertices;
    uint64_t batchTime;
    uint64_t renderTime;
};

/// Monotonic nanoseconds: the clock every draw path times itself with.
uint64_t GetGfxTicks();

struct TextureUnitStateGLES
{
    int boundTexture;
    int rgbCombiner, alphaCombiner;
    float envColor[4];
    int texGenMode;
    float matrix[16];
    float lodBias;
    uint8_t matrixIsIdentity;
    uint8_t identityApplied;
    uint8_t enabled;
};

struct LightStateGLES
{
    int enabled;
    float quadraticAttenuation;
    float spotAngle;
};

/// What GL was last told; "unknown" values make the first request of every kind reach GL.
struct GfxDeviceStateGLES
{
    int depthFunc;
    int depthWrite;
    int blendEnabled;
    int srcBlend, dstBlend;
    int alphaFunc;
    float alphaRef;
    int alphaToCoverage;
    int cullMode;
    uint8_t objectMirrored, revertBackfacing, invertProjection;
    int normalizationMode;
    int scissorEnabled;
    int lightingEnabled;
    float materialDiffuse[4], materialAmbient[4], materialSpecular[4], materialEmission[4];
    float ambientLight[4];
    float shininess;
    int colorMaterialMode;
    int fogMode;
    float fogColor[4];
    float fogStart, fogEnd;
    float fogDensity;
    float polygonOffsetFactor, polygonOffsetUnits;
    int colorMask;
    float color[4];
    TextureUnitStateGLES textureUnits[8];
    int activeTextureUnit;
    LightStateGLES lights[8];
    DynamicGLESVBO* dynamicVBO = nullptr;
    int viewport[4];
    int scissor[4];
    const CombinerSet* combinerSet;
    const void* combinerSheet;
    int combinerOverrideTexture;
    float modelViewMatrix[16];
};

/// A light as the light code hands it over; position w = 0 means a direction.
struct LightDesc
{
    float position[4];
    float spotDirection[4];
    float color[4];
    float range;
    float quadraticAttenuation;
    float spotAngle; // -1 for lights without a cone
};

/// What the device needs of the shell (the GL window, presentation, the screen orientation).
struct GfxDeviceShellHooks
{
    /// Creates the GL window and makes its context current; InitializeGfxDevice fails when it does.
    bool (*createWindow)() = nullptr;
    /// Presents the colour buffer and takes the frame statistics.
    void (*presentFrame)(const DeviceFrameStats& stats) = nullptr;
    /// The screen manager's orientation; 1 (portrait) when not set.
    int (*getScreenOrientation)() = nullptr;
};
void SetGfxDeviceShellHooks(const GfxDeviceShellHooks& hooks);

/// The GL ES upload routine of the texture code; UploadTexture2D forwards to it.
using UploadTexture2DFunction = void (*)(int glName, int dimension, const uint8_t* data, int width,
                                         int height, int format, int mipCount, int flags,
                                         int masterTextureLimit);
void SetUploadTexture2DFunction(UploadTexture2DFunction function);

class GfxDeviceGLES
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES();
    GfxDeviceGLES(const GfxDeviceGLES&) = delete;
    GfxDeviceGLES& operator=(const GfxDeviceGLES&) = delete;

    void ResetState(GfxDeviceStateGLES& state);
    void InvalidateState();
    /// Changes, to a value no device of the process had before, whenever this device starts its record of
    /// the GL state afresh (when it is made and in InvalidateState): state sent before must be sent again.
    int GetStateVersion() const { return m_StateVersion; }
    void PresentFrame();
    static void ResetFrameStats(DeviceFrameStats& stats);
    bool IsValid() const { return true; }
    void EndFrame() {}

    // Fixed-function state. The setters shaders call for every pass compare with the cache here and only
    // go out of line when GL must hear of a change (or a bad value must be reported).
    void SetDepthState(int writeMode, int compare)
    {
        if (compare == m_State.depthFunc && static_cast<unsigned>(writeMode) <= 2 &&
            m_DepthWriteTable[writeMode] == m_State.depthWrite)
            return;
        SendDepthState(writeMode, compare);
    }
    void SetDefaultDepthWrite(bool on);
    void SetPolygonOffset(float factor, float units)
    {
        const float f = factor + m_PolygonOffsetFactorBias;
        const float u = units + m_PolygonOffsetUnitsBias;
        if (f == m_State.polygonOffsetFactor && u == m_State.polygonOffsetUnits)
            return;
        SendPolygonOffset(f, u);
    }
    void SetColorMask(int mask)
    {
        if (mask != m_State.colorMask)
            SendColorMask(mask);
    }
    void Clear(bool clearColor, bool clearDepth, const float rgba[4], float depth);
    void SetAlphaTest(int compare, float ref, bool alphaToCoverage)
    {
        if (compare == m_State.alphaFunc && ref == m_State.alphaRef &&
            ((alphaToCoverage ? 1 : 0) == m_State.alphaToCoverage || !gDeviceCapabilities.hasAlphaToCoverage))
            return;
        SendAlphaTest(compare, ref, alphaToCoverage);
    }
    void SetCullMode(int mode)
    {
        if (mode != m_State.cullMode)
            SendCullMode(mode);
    }
    void SetObjectMirrored(bool mirrored);
    void SetRevertBackfacing(bool revert);
    void SetInvertProjection(bool invert);
    bool GetInvertProjection() const { return m_State.invertProjection != 0; }
    void SetBlendFunc(int src, int dst)
    {
        if (static_cast<unsigned>(src) <= 16 && static_cast<unsigned>(dst) <= 16)
        {
            const int glSrc = m_BlendFactorTable[src];
            const int glDst = m_BlendFactorTable[dst];
            if (glSrc == kGLOne && glDst == kGLZero)
            {
                if (m_State.blendEnabled == 0)
                    return;
            }
            else if (glSrc != -1 && glDst != -1 && glSrc == m_State.srcBlend && glDst == m_State.dstBlend &&
                     m_State.blendEnabled == 1)
                return;
        }
        SendBlendFunc(src, dst);
    }
    void SetBlendFactorAliases(int forFactor15, int forFactor16);
    void SetBlendColor(const float[4]) {}
    void SetLighting(bool on, bool /*separateSpecular*/ = false)
    {
        if ((on ? 1 : 0) != m_State.lightingEnabled)
            SendLighting(on);
    }
    void SetAmbient(const float color[4]);
    void SetNormalizationMode(int mode);
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emission[4], float shininess);
    void SetColorMaterial(int mode)
    {
        if (mode != m_State.colorMaterialMode)
            SendColorMaterial(mode);
    }
    void SetColor(const float color[4])
    {
        if (Differs4(color, m_State.color))
            SendColor(color);
    }
    void SetAuxiliaryColor(const float[4]) {}
    void SetFog(int mode, float start, float end, float density, const float color[4])
    {
        if (static_cast<unsigned>(mode) <= 3 && mode == m_State.fogMode && start == m_State.fogStart &&
            end == m_State.fogEnd && density == m_State.fogDensity && !Differs4(color, m_State.fogColor))
            return;
        SendFog(mode, start, end, density, color);
    }
    void DisableFog()
    {
        if (m_State.fogMode != 0)
            SendFogOff();
    }
    void EnableLight(int i);
    void DisableLight(int i);
    void SetLight(int i, const LightDesc& light);
    void SetViewport(int x, int y, int w, int h);
    void GetViewport(int out[4]) const;
    void EnableScissor(bool on);
    void SetScissorRect(int x, int y, int w, int h);

    // Matrices; GL_MODELVIEW is the current matrix mode after each.
    void SetProjectionMatrix(const float m[16]);
    void PushMatrices();
    void PopMatrices();
    /// Whether both the projection and the model-view stacks have room for one more push.
    bool CanPushMatrices() const;
    void PushModelViewMatrix();
    void PopModelViewMatrix();
    void LoadIdentity();
    void SetModelViewMatrix(const float m[16]);
    void MultModelViewMatrix(const float m[16]);
    void GetModelViewMatrix(float out[16]) const;

    // Texture units, parameters and uploads.
    void SetTexture(int unit, int glName, int dimension)
    {
        if (IsValidUnit(unit))
        {
            const TextureUnitStateGLES& record = m_State.textureUnits[unit];
            if (record.enabled && record.boundTexture == glName)
            {
                m_Stats.redundantChanges[DeviceFrameStats::kChangeTexture]++;
                return;
            }
        }
        SendTexture(unit, glName, dimension);
    }
    void DisableTextureUnit(int unit);
    void SetActiveTextureUnit(int unit)
    {
        if (unit != m_State.activeTextureUnit)
            SendActiveTextureUnit(unit);
    }
    void SetTextureParams(int glName, int dimension, int filter, int wrap, int aniso, bool hasMipMaps);
    void SetTextureMatrix(int unit, int dimension, int texGenMode, bool isIdentity, const float m[16]);
    void SetTextureLodBias(int unit, float bias)
    {
        if (!IsValidUnit(unit) || bias != m_State.textureUnits[unit].lodBias)
            SendTextureLodBias(unit, bias);
    }
    void SetTextureBorderColor(int glName, int dimension, const float color[4]);
    void ApplyTextureMatrices();
    bool UnitUsesNormalTexGen(int unit) const;
    bool UnitUsesPositionTexGen(int unit) const;
    void UploadTexture2D(int glName, int dimension, const uint8_t* data, int width, int height, int format,
                         int mipCount, int flags, int masterTextureLimit);
    void UploadTextureCube(int glName, const uint8_t* data, int size, int format, int mipCount);
    void UploadTexture3D(int glName, const uint8_t* data, int width, int height, int depth, int format,
                         int mipCount);
    void UploadTextureRect(int, const uint8_t*, int, int, int) {}
    void DeleteTexture(int glName);
    bool IsTexture(int glName) const;
    void UpdateTexturePropertyValue(int key, const float value[4])
    {
        if (key != -1 && m_TexturePropertyValueCount != 0)
            StoreTexturePropertyValue(key, value);
    }

    // Render targets and read-back: no surfaces can be made on this device.
    void* CreateRenderTexture(int /*width*/, int /*height*/, int /*format*/, int /*depthFormat*/)
    {
        return nullptr;
    }
    void DestroyRenderTexture(void*) {}
    void SetRenderTarget(void*) {}
    void* GetActiveRenderTarget() const { return nullptr; }
    int GetActiveRenderTargetFace() const { return -1; }
    bool ReadPixels(int x, int y, int w, int h, void* out);
    bool ReadPixelsHook() { return false; }

    // Immediate mode: vertices gathered between begin and end are drawn at the end through the dynamic
    // vertex buffer. Primitives: 0 triangles, 1 triangle strip, 2 quads, 3 lines.
    void ImmediateBegin(int primitive);
    /// Draws with every gathered channel bound: position, colour and both texture coordinate sets.
    void ImmediateEnd();
    /// Draws with the given bindings, as a shader pass makes them: a channel it does not bind is left out.
    void ImmediateEnd(const VertexChannelBindings& bindings);
    void ImmediateVertex(float x, float y, float z);
    void ImmediateColor(const float color[4]);
    void ImmediateTexCoordAll(float x, float y, float z);
    void ImmediateTexCoord(int unit, float x, float y, float z);

    // Vertex buffers.
    VBO* CreateVBO();
    void DeleteVBO(VBO* vbo);
    DynamicVBO& GetDynamicVBO();
    /// Takes a client block whose release must wait until the frame that drew from it is presented.
    void RetirePendingBuffer(void* block);

    // Texture combiners.
    CombinerSet* CreateTextureCombiners(int stageCount, const void* stages,
                                        bool primaryColorAvailable = true);
    void DeleteTextureCombiners(CombinerSet*& set);
    void ApplyTextureCombiners(const CombinerSet* set, int firstStage);
    void InvalidateTextureCombinerCache();

    GfxDeviceStateGLES& GetState() { return m_State; }
    const GfxDeviceStateGLES& GetState() const { return m_State; }
    DeviceFrameStats& GetFrameStats() { return m_Stats; }

    struct TexturePropertyValue
    {
        uintptr_t words[2];
        int key;
        float value[4];
    };
    struct StageCacheEntry
    {
        uintptr_t identity;
        int changeCount;
    };

    TexturePropertyValue m_TexturePropertyValues[8];
    int m_TexturePropertyValueCount;
    StageCacheEntry m_TextureStageCache[8];
    StageCacheEntry m_LightCache[8];
    int m_RendererType;
    uint8_t m_HalfTexelOffset;
    uint8_t m_RenderTexturesUpright;
    uint8_t m_NpotRenderTextures;
    float m_PolygonOffsetUnitsBias;
    float m_PolygonOffsetFactorBias;

    static constexpr int kMaxTextureUnits = 8;
    static bool IsValidUnit(int unit)
    {
        return unit >= 0 && unit < gDeviceCapabilities.maxTextureUnits && unit < kMaxTextureUnits;
    }

private:
    // GL ES values of the blend factors One and Zero (checked against the GL headers in the source).
    static constexpr int kGLOne = 1;
    static constexpr int kGLZero = 0;

    static bool Differs4(const float a[4], const float b[4])
    {
        return a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != b[3];
    }

    // The out-of-line halves of the setters above: validation, the GL calls and the cache update.
    void SendDepthState(int writeMode, int compare);
    void SendPolygonOffset(float factor, float units);
    void SendColorMask(int mask);
    void SendAlphaTest(int compare, float ref, bool alphaToCoverage);
    void SendCullMode(int mode);
    void SendBlendFunc(int src, int dst);
    void SendLighting(bool on);
    void SendColorMaterial(int mode);
    void SendColor(const float color[4]);
    void SendFog(int mode, float start, float end, float density, const float color[4]);
    void SendFogOff();
    void SendTexture(int unit, int glName, int dimension);
    void SendActiveTextureUnit(int unit);
    void SendTextureLodBias(int unit, float bias);
    void StoreTexturePropertyValue(int key, const float value[4]);
    void ApplyFrontFace();

    GfxDeviceStateGLES m_State;
    std::vector<void*> m_PendingBuffers;
    DeviceFrameStats m_Stats;
    int m_DepthWriteTable[3];
    int m_BlendFactorTable[17];
    int m_StateVersion = 0;
};

extern GfxDeviceGLES* gGfxDevice;

/// Creates the GL window through the shell, fills the capabilities and makes gGfxDevice.
bool InitializeGfxDevice();
/// Fills the capability record; the GL context must be current.
void InitCapabilities(DeviceCapabilities& caps);
/// Destroys gGfxDevice (for tests and tools that make more than one context per process).
void ShutdownGfxDevice();
