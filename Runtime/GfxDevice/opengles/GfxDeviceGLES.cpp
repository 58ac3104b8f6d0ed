/*
 * Drives the OpenGL ES 1.1 fixed-function pipeline through gGL and shadows what it last sent in
 * m_State, so that many repeated settings cost a comparison instead of a GL call. The shadow must
 * agree with the real context: ResetState marks most values as unknown, which makes the next
 * setter send them, and InvalidateState is needed after other code has changed GL state. Modelview
 * setters assume GL_MODELVIEW is the current matrix mode, so methods that select another mode
 * select it back before returning. Texture settings are recorded per unit, and
 * ApplyTextureCombiners and ApplyTextureMatrices turn them into GL calls before a draw.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

// InitializeGfxDevice fills this before it builds the device. The texture methods read the unit
// count from here on each call, not from the device object.
DeviceCapabilities gDeviceCapabilities;
GfxDeviceGLES* gGfxDevice = nullptr;

// Held by value, so later changes to the caller's struct have no effect. Each hook may be null and
// is tested where it is used.
static GfxDeviceShellHooks gShellHooks;
static UploadTexture2DFunction gUploadTexture2D = nullptr;
// Zero stands for no device: the first state version is one.
static int gLastStateVersion = 0;

void SetGfxDeviceShellHooks(const GfxDeviceShellHooks& hooks)
{
    gShellHooks = hooks;
}

void SetUploadTexture2DFunction(UploadTexture2DFunction function)
{
    gUploadTexture2D = function;
}

// Nanoseconds on a monotonic clock with an unspecified starting point: only the difference between
// two results has a meaning.
uint64_t GetGfxTicks()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace
{
const int kMaxUnits = GfxDeviceGLES::kMaxTextureUnits;
static_assert(GL_ONE == 1 && GL_ZERO == 0, "the inline blend test compares with these values");
const int kMaxLights = 8;

// Indexed by the engine's compare value. Entry 0 is a placeholder that is never sent, because 0
// means the test is off and the depth and alpha setters call Disable for it.
const GLenum kCompareFunctions[9] = {0,          GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                     GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Indexed by the engine's blend factor; for example the pair (5, 10) is GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA. Each device copies this table, so changing the aliases leaves these
// starting values alone.
const int kInitialBlendFactors[17] = {GL_ZERO,
                                      GL_ONE,
                                      GL_DST_COLOR,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_DST_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_SRC_ALPHA_SATURATE,
                                      GL_ONE_MINUS_SRC_ALPHA,
                                      -1, // constant colour and alpha factors: no GL ES 1.1 value
                                      -1,
                                      -1,
                                      -1,
                                      GL_ONE, // aliases, redirected by SetBlendFactorAliases
                                      GL_ZERO};
const GLenum kFogModes[4] = {GL_LINEAR, GL_LINEAR, GL_EXP, GL_EXP2};
// Entries of -1 have no GL equivalent here; SetTextureParams reports them and clamps instead.
const int kWrapModes[6] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, -1, -1, -1};
const GLenum kMipMinFilters[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                  GL_LINEAR_MIPMAP_LINEAR};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void SetIdentity(float m[16])
{
    std::memcpy(m, kIdentity, sizeof(kIdentity));
}

void Set4(float dst[4], float value)
{
    dst[0] = dst[1] = dst[2] = dst[3] = value;
}

void Copy4(float dst[4], const float src[4])
{
    std::memcpy(dst, src, 4 * sizeof(float));
}

// Puts the record into a state that forces resending: -1 matches no texture name or combiner, the
// huge LOD bias matches no sensible one, and a zero identityApplied makes ApplyTextureMatrices
// load the identity again even though the recorded matrix is the identity.
void ResetTextureUnitRecord(TextureUnitStateGLES& unit)
{
    unit.boundTexture = -1;
    unit.rgbCombiner = -1;
    unit.alphaCombiner = -1;
    Set4(unit.envColor, -1.0f);
    unit.texGenMode = -1;
    SetIdentity(unit.matrix);
    unit.lodBias = 1000000.0f;
    unit.matrixIsIdentity = 1;
    unit.identityApplied = 0;
    unit.enabled = 0;
}

// Accepts 0 to 8, the index range of kCompareFunctions. Callers test this before storing the
// value, so a rejected one never reaches the cache.
bool ValidCompare(int compare)
{
    if (compare >= 0 && compare <= 8)
        return true;
    ErrorString(Format("Unknown compare function %d", compare));
    return false;
}
} // namespace

// Fills in fixed values for the device except the texture unit count, which is asked of GL. That
// query needs a current context, so the window has to exist before this runs.
void InitCapabilities(DeviceCapabilities& caps)
{
    caps = DeviceCapabilities();
    caps.deviceName = "OpenGLES";
    caps.deviceVendor = "POWERVR";
    caps.rendererName = "MBXlite";
    caps.deviceVersion = "MBXlite";
    caps.hasVertexPrograms = 0;
    caps.hasFragmentPrograms = 0;
    caps.maxLights = 8;
    caps.hasAnisoFilter = 1;
    caps.maxAnisoLevel = 1;
    caps.flagsAfterAniso[0] = 1;
    caps.flagsAfterAniso[1] = 1;
    caps.hasAlphaToCoverage = 0;
    caps.shaderStateFlags[0] = 0;
    caps.shaderStateFlags[1] = 1;
    caps.unusedFlags[1] = 1;
    caps.hasAttenuationTextures = 1;
    caps.renderTextureMipMapsSupported = 0;
    caps.unusedInts[1] = 2;
    caps.videoMemoryMB = 24.0f;
    caps.unusedByte = 1;
    GLint units = 0;
    gGL.GetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // The count stays at 0 if the query writes nothing, and the clamp then gives 1. The upper
    // bound keeps loops over the count within the fixed array of unit records.
    caps.maxTextureUnits = std::clamp<int>(units, 1, kMaxUnits);
    caps.maxTextureSize = 1024;
    caps.renderTexturesSupported = 1;
    caps.hasRenderToTexture = 1;
    caps.cameraFlags[0] = 1;
    caps.cameraFlags[1] = 1;
}

// The order matters: the window hook comes first because the later steps make GL calls, and the
// capabilities are filled before the device is constructed. If the hook fails, an existing device
// is left in place. A second successful call replaces the old device, so pointers to it must not
// be kept.
bool InitializeGfxDevice()
{
    if (gShellHooks.createWindow != nullptr && !gShellHooks.createWindow())
        return false;
    InitCapabilities(gDeviceCapabilities);
    delete gGfxDevice;
    gGfxDevice = new GfxDeviceGLES();
    return true;
}

void ShutdownGfxDevice()
{
    delete gGfxDevice;
    gGfxDevice = nullptr;
}

// ResetState deletes s.dynamicVBO, so the m_State() initialiser must have left that pointer null
// by the time the constructor body runs. The body also makes GL calls and therefore needs a
// current context.
GfxDeviceGLES::GfxDeviceGLES()
    : m_TexturePropertyValues(), m_TexturePropertyValueCount(0), m_TextureStageCache(), m_LightCache(),
      m_RendererType(3), m_HalfTexelOffset(0), m_RenderTexturesUpright(1), m_NpotRenderTextures(1),
      m_PolygonOffsetUnitsBias(0.0f), m_PolygonOffsetFactorBias(0.0f), m_State(), m_Stats()
{
    // Maps a depth write mode to the mask value: 0 is off, 1 is on, and 2 is the default that
    // SetDefaultDepthWrite can change.
    m_DepthWriteTable[0] = 0;
    m_DepthWriteTable[1] = 1;
    m_DepthWriteTable[2] = 1;
    std::memcpy(m_BlendFactorTable, kInitialBlendFactors, sizeof(m_BlendFactorTable));
    ResetFrameStats(m_Stats);
    ResetState(m_State);
    // The counter is shared by all devices, so a replacement device never repeats a version of the
    // previous one. The first device gets 1, and an InvalidateState on it gives 2.
    m_StateVersion = ++gLastStateVersion;
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    delete m_State.dynamicVBO;
    for (void* block : m_PendingBuffers)
        std::free(block);
}

// Most fields get a value that no normal setting equals, so the next comparison fails and the
// setting is sent. The rest are sent to GL right here or cleared together with the objects they
// refer to.
void GfxDeviceGLES::ResetState(GfxDeviceStateGLES& s)
{
    s.depthFunc = -1;
    s.depthWrite = -1;
    s.blendEnabled = -1;
    s.srcBlend = s.dstBlend = -1;
    s.alphaFunc = -1;
    s.alphaRef = -1.0f;
    s.alphaToCoverage = -1;
    s.cullMode = -1;
    s.normalizationMode = -1;
    s.scissorEnabled = -1;
    s.lightingEnabled = -1;
    Set4(s.materialDiffuse, -1.0f);
    Set4(s.materialAmbient, -1.0f);
    Set4(s.materialSpecular, -1.0f);
    Set4(s.materialEmission, -1.0f);
    Set4(s.ambientLight, -1.0f);
    s.shininess = -1.0f;
    s.colorMaterialMode = -1;
    Set4(s.fogColor, -1.0f);
    s.fogStart = s.fogEnd = -1.0f;
    // An offset of -1 is a plausible setting, so the unknown mark has to be a value further out.
    s.polygonOffsetFactor = s.polygonOffsetUnits = -1000.0f;
    s.colorMask = -1;
    Set4(s.color, -1.0f);
    for (TextureUnitStateGLES& unit : s.textureUnits)
        ResetTextureUnitRecord(unit);
    s.activeTextureUnit = -1;
    for (LightStateGLES& light : s.lights)
    {
        light.enabled = -1;
        light.quadraticAttenuation = -1.0f;
        light.spotAngle = -1000.0f;
    }

    // These settings are sent at once instead of being marked unknown. The fog record can
    // therefore say off with density 0, and the three winding flags can start at zero with GL_CW,
    // which is what ApplyFrontFace gives for them.
    gGL.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gGL.LightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    gGL.Fogf(GL_FOG_DENSITY, 0.0f);
    gGL.Disable(GL_FOG);
    s.fogMode = 0;
    s.fogDensity = 0.0f;
    s.objectMirrored = s.revertBackfacing = s.invertProjection = 0;
    gGL.FrontFace(GL_CW);

    // Any DynamicVBO reference obtained from GetDynamicVBO before this point dangles afterwards;
    // the next GetDynamicVBO call creates a new object.
    delete s.dynamicVBO;
    s.dynamicVBO = nullptr;
    // The client arrays may point into blocks that are about to go: switch them all off.
    ResetVertexArrayState();
    s.combinerOverrideTexture = -1;
    s.combinerSet = nullptr;
    s.combinerSheet = nullptr;
    SetIdentity(s.modelViewMatrix);
    std::fill(std::begin(s.viewport), std::end(s.viewport), 0);
    std::fill(std::begin(s.scissor), std::end(s.scissor), 0);
}

// Call this when GL state may have changed without going through the device. Besides the main
// record it clears the stage and light caches, and the new version number lets holders of an older
// one see that what they remembered no longer applies.
void GfxDeviceGLES::InvalidateState()
{
    ResetState(m_State);
    std::memset(m_TextureStageCache, 0, sizeof(m_TextureStageCache));
    std::memset(m_LightCache, 0, sizeof(m_LightCache));
    m_StateVersion = ++gLastStateVersion;
}

// The hook runs first and can read the frame's statistics. Only after it returns are the retired
// blocks freed, so memory handed to RetirePendingBuffer stays readable until the frame has been
// presented. The statistics are not reset here.
void GfxDeviceGLES::PresentFrame()
{
    if (gShellHooks.presentFrame != nullptr)
        gShellHooks.presentFrame(m_Stats);
    for (void* block : m_PendingBuffers)
        std::free(block);
    m_PendingBuffers.clear();
}

// Takes ownership of the block, which must come from malloc because it is released with std::free,
// either at the next PresentFrame or in the destructor. Retiring the same block twice in a frame
// would free it twice. Null is ignored.
void GfxDeviceGLES::RetirePendingBuffer(void* block)
{
    if (block != nullptr)
        m_PendingBuffers.push_back(block);
}

void GfxDeviceGLES::ResetFrameStats(DeviceFrameStats& stats)
{
    std::memset(&stats, 0, sizeof(stats));
}

// The two halves are independent: an unknown compare value is reported and leaves the depth test
// as it was, yet the write mode is still applied. Compare 0 switches the test off, and GL then
// writes no depth either, whatever the mask says.
void GfxDeviceGLES::SendDepthState(int writeMode, int compare)
{
    if (compare != m_State.depthFunc && ValidCompare(compare))
    {
        if (compare == 0)
            gGL.Disable(GL_DEPTH_TEST);
        else
        {
            gGL.DepthFunc(kCompareFunctions[compare]);
            gGL.Enable(GL_DEPTH_TEST);
        }
        m_State.depthFunc = compare;
    }
    if (writeMode < 0 || writeMode > 2)
    {
        ErrorString(Format("Unknown depth write mode %d", writeMode));
        return;
    }
    // The cache holds the resolved mask, not the mode. Going from mode 1 to mode 2 while the
    // default is on therefore sends nothing.
    const int write = m_DepthWriteTable[writeMode];
    if (write != m_State.depthWrite)
    {
        gGL.DepthMask(static_cast<GLboolean>(write));
        m_State.depthWrite = write;
    }
}

// Only changes the table entry. GL sees the new default at the next SendDepthState call with mode
// 2.
void GfxDeviceGLES::SetDefaultDepthWrite(bool on)
{
    m_DepthWriteTable[2] = on ? 1 : 0;
}

// Sends without looking at the cache, so a caller that wants to avoid repeats must compare first.
// The fill offset is enabled when either value is nonzero.
void GfxDeviceGLES::SendPolygonOffset(float f, float u)
{
    gGL.PolygonOffset(f, u);
    if (f != 0.0f || u != 0.0f)
        gGL.Enable(GL_POLYGON_OFFSET_FILL);
    else
        gGL.Disable(GL_POLYGON_OFFSET_FILL);
    m_State.polygonOffsetFactor = f;
    m_State.polygonOffsetUnits = u;
}

void GfxDeviceGLES::SendColorMask(int mask)
{
    // Bit 8 is red, 4 green, 2 blue and 1 alpha: a mask of 14 writes colour and leaves the
    // destination alpha alone, and 15 writes all four.
    gGL.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    m_State.colorMask = mask;
}

// The colour is read even when only depth is cleared, so rgba must point to four floats in either
// case. The write states set for the clear are not restored; later draws have to set their own.
void GfxDeviceGLES::Clear(bool clearColor, bool clearDepth, const float rgba[4], float depth)
{
    GLbitfield mask = 0;
    if (clearColor)
    {
        // GL applies the colour mask to clears too, so a mask left by the previous draw would keep
        // some components from being cleared.
        SetColorMask(15);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth)
    {
        // A depth clear obeys the depth mask. Mode 1 is used because its table entry is always on,
        // while mode 2 could have been switched off as the default.
        SetDepthState(1, 4);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    gGL.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    gGL.ClearDepthf(depth);
    gGL.Clear(mask);
}

void GfxDeviceGLES::SendAlphaTest(int compare, float ref, bool alphaToCoverage)
{
    // The reference value belongs to the same GL call as the function, so a change in either one
    // resends both.
    if ((compare != m_State.alphaFunc || ref != m_State.alphaRef) && ValidCompare(compare))
    {
        if (compare == 0)
            gGL.Disable(GL_ALPHA_TEST);
        else
        {
            gGL.AlphaFunc(kCompareFunctions[compare], ref);
            gGL.Enable(GL_ALPHA_TEST);
        }
        m_State.alphaFunc = compare;
        m_State.alphaRef = ref;
    }
    const int a2c = alphaToCoverage ? 1 : 0;
    // Without the capability the request is dropped silently and the record keeps its unknown
    // mark.
    if (a2c != m_State.alphaToCoverage && gDeviceCapabilities.hasAlphaToCoverage)
    {
        if (a2c)
            gGL.Enable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        else
            gGL.Disable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        m_State.alphaToCoverage = a2c;
    }
}

void GfxDeviceGLES::SendCullMode(int mode)
{
    if (mode == 1 || mode == 2)
    {
        gGL.CullFace(mode == 1 ? GL_FRONT : GL_BACK);
        gGL.Enable(GL_CULL_FACE);
    }
    else if (mode == 0)
        gGL.Disable(GL_CULL_FACE);
    m_State.cullMode = mode;
}

// Each of the three flags reverses the winding, so an odd number of set flags gives GL_CCW and an
// even number gives GL_CW. With only objectMirrored set, 1 == 0 is false, which equals the false
// of invertProjection, so the result is GL_CCW. Setting revertBackfacing as well turns it back to
// GL_CW.
void GfxDeviceGLES::ApplyFrontFace()
{
    const bool ccw = (m_State.objectMirrored == m_State.revertBackfacing) == (m_State.invertProjection != 0);
    gGL.FrontFace(ccw ? GL_CCW : GL_CW);
}

void GfxDeviceGLES::SetObjectMirrored(bool mirrored)
{
    const uint8_t value = mirrored ? 1 : 0;
    if (value == m_State.objectMirrored)
        return;
    m_State.objectMirrored = value;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetRevertBackfacing(bool revert)
{
    const uint8_t value = revert ? 1 : 0;
    if (value == m_State.revertBackfacing)
        return;
    m_State.revertBackfacing = value;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetInvertProjection(bool invert)
{
    const uint8_t value = invert ? 1 : 0;
    if (value == m_State.invertProjection)
        return;
    m_State.invertProjection = value;
    ApplyFrontFace();
}

// Translates the factors through the table and caches the translated GL values, so two engine
// pairs that mean the same GL pair count as equal. Unknown or unsupported pairs are reported and
// leave the current blending untouched.
void GfxDeviceGLES::SendBlendFunc(int src, int dst)
{
    if (src < 0 || src > 16 || dst < 0 || dst > 16)
    {
        ErrorString(Format("Unknown blend factor (%d, %d)", src, dst));
        return;
    }
    const int glSrc = m_BlendFactorTable[src];
    const int glDst = m_BlendFactorTable[dst];
    if (glSrc == -1 || glDst == -1)
    {
        ErrorString("Blend mode with constant color/alpha are not supported by OpenGLES!");
        return;
    }
    // One and zero just overwrite the target, so blending is turned off instead. The cached
    // factors stay valid because BlendFunc is not called: (5, 10), then (1, 0), then (5, 10) again
    // costs one Disable and one Enable, without sending the factors again.
    if (glSrc == GL_ONE && glDst == GL_ZERO)
    {
        if (m_State.blendEnabled != 0)
        {
            gGL.Disable(GL_BLEND);
            m_State.blendEnabled = 0;
        }
        return;
    }
    if (glSrc != m_State.srcBlend || glDst != m_State.dstBlend)
    {
        gGL.BlendFunc(glSrc, glDst);
        m_State.srcBlend = glSrc;
        m_State.dstBlend = glDst;
    }
    if (m_State.blendEnabled != 1)
    {
        gGL.Enable(GL_BLEND);
        m_State.blendEnabled = 1;
    }
}

// Redirects factors 15 and 16 to what two other entries currently hold. An entry without a GL
// value can be chosen as well, and SendBlendFunc then rejects the alias. The change shows at the
// next SendBlendFunc.
void GfxDeviceGLES::SetBlendFactorAliases(int forFactor15, int forFactor16)
{
    if (forFactor15 < 0 || forFactor15 > 16 || forFactor16 < 0 || forFactor16 > 16)
    {
        ErrorString(Format("Unknown blend factor (%d, %d)", forFactor15, forFactor16));
        return;
    }
    // Both entries are read before either is written, so passing (16, 15) swaps the aliases; with
    // the initial table, factor 15 becomes GL_ZERO and 16 becomes GL_ONE.
    const int a = m_BlendFactorTable[forFactor15];
    const int b = m_BlendFactorTable[forFactor16];
    m_BlendFactorTable[15] = a;
    m_BlendFactorTable[16] = b;
}

void GfxDeviceGLES::SendLighting(bool on)
{
    const int value = on ? 1 : 0;
    if (on)
        gGL.Enable(GL_LIGHTING);
    else
        gGL.Disable(GL_LIGHTING);
    m_State.lightingEnabled = value;
}

void GfxDeviceGLES::EnableScissor(bool on)
{
    const int value = on ? 1 : 0;
    if (value == m_State.scissorEnabled)
        return;
    if (on)
        gGL.Enable(GL_SCISSOR_TEST);
    else
        gGL.Disable(GL_SCISSOR_TEST);
    m_State.scissorEnabled = value;
}

void GfxDeviceGLES::SetAmbient(const float color[4])
{
    if (!Differs4(color, m_State.ambientLight))
        return;
    gGL.LightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
    Copy4(m_State.ambientLight, color);
}

// Mode 0 leaves normals as they are, 1 rescales them, which is enough for uniformly scaled
// matrices, and any other value normalises each one in full. Both switches are set every time, so
// the previous mode cannot stay active beside the new one.
void GfxDeviceGLES::SetNormalizationMode(int mode)
{
    if (mode == m_State.normalizationMode)
        return;
    if (mode == 0)
    {
        gGL.Disable(GL_NORMALIZE);
        gGL.Disable(GL_RESCALE_NORMAL);
    }
    else if (mode == 1)
    {
        gGL.Disable(GL_NORMALIZE);
        gGL.Enable(GL_RESCALE_NORMAL);
    }
    else
    {
        gGL.Enable(GL_NORMALIZE);
        gGL.Disable(GL_RESCALE_NORMAL);
    }
    m_State.normalizationMode = mode;
}

// Compares and sends each colour on its own, so changing one of them costs a single Materialfv
// call.
void GfxDeviceGLES::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                const float emission[4], float shininess)
{
    struct Entry
    {
        const float* value;
        float* cache;
        GLenum name;
    };
    const Entry entries[4] = {{ambient, m_State.materialAmbient, GL_AMBIENT},
                              {diffuse, m_State.materialDiffuse, GL_DIFFUSE},
                              {specular, m_State.materialSpecular, GL_SPECULAR},
                              {emission, m_State.materialEmission, GL_EMISSION}};
    for (const Entry& e : entries)
    {
        if (Differs4(e.value, e.cache))
        {
            gGL.Materialfv(GL_FRONT_AND_BACK, e.name, e.value);
            Copy4(e.cache, e.value);
        }
    }
    if (shininess != m_State.shininess)
    {
        // Maps the 0 to 1 input onto GL's exponent range of 0 to 128: 0.25 becomes 32, and 3.0 is
        // clamped to 128. The cache keeps the value before clamping.
        gGL.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(shininess, 0.0f, 1.0f) * 128.0f);
        m_State.shininess = shininess;
    }
    // Colour material overrides some material colours behind the cache's back: forget those.
    switch (m_State.colorMaterialMode)
    {
    case 1:
        Set4(m_State.materialAmbient, -1.0f);
        break;
    case 2:
        Set4(m_State.materialDiffuse, -1.0f);
        break;
    case 3:
        Set4(m_State.materialSpecular, -1.0f);
        break;
    case 4:
        Set4(m_State.materialEmission, -1.0f);
        break;
    case 0:
    case 5:
        Set4(m_State.materialAmbient, -1.0f);
        Set4(m_State.materialDiffuse, -1.0f);
        break;
    default:
        break;
    }
}

void GfxDeviceGLES::SendColorMaterial(int mode)
{
    if (mode != 0 && mode != 5)
        ErrorString("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!");
    if (mode != 0)
        gGL.Enable(GL_COLOR_MATERIAL);
    else
    {
        gGL.Disable(GL_COLOR_MATERIAL);
        // While colour material was on, GL copied the current colour into these two, and the last
        // copy remains after it is switched off. Forgetting them makes the next SetMaterial send
        // the real colours.
        Set4(m_State.materialAmbient, -1.0f);
        Set4(m_State.materialDiffuse, -1.0f);
    }
    m_State.colorMaterialMode = mode;
}

void GfxDeviceGLES::SendColor(const float color[4])
{
    gGL.Color4f(color[0], color[1], color[2], color[3]);
    Copy4(m_State.color, color);
}

// Each parameter is compared and sent separately, so a change in density alone costs one call. An
// unknown mode is reported before anything is touched.
void GfxDeviceGLES::SendFog(int mode, float start, float end, float density, const float color[4])
{
    if (mode < 0 || mode > 3)
    {
        ErrorString(Format("Unknown fog mode %d", mode));
        return;
    }
    if (mode != m_State.fogMode)
    {
        // The fixed-point call takes the enum as it is: names passed through GLfixed parameters
        // are not scaled by 65536.
        gGL.Fogx(GL_FOG_MODE, static_cast<GLfixed>(kFogModes[mode]));
        gGL.Enable(GL_FOG);
        m_State.fogMode = mode;
    }
    if (start != m_State.fogStart)
    {
        gGL.Fogf(GL_FOG_START, start);
        m_State.fogStart = start;
    }
    if (end != m_State.fogEnd)
    {
        gGL.Fogf(GL_FOG_END, end);
        m_State.fogEnd = end;
    }
    if (density != m_State.fogDensity)
    {
        gGL.Fogf(GL_FOG_DENSITY, density);
        m_State.fogDensity = density;
    }
    if (Differs4(color, m_State.fogColor))
    {
        gGL.Fogfv(GL_FOG_COLOR, color);
        Copy4(m_State.fogColor, color);
    }
}

// Recording mode 0 makes the next SendFog with a nonzero mode see a difference and enable fog
// again. Start, end and colour keep their cached values, since GL keeps them while fog is off.
void GfxDeviceGLES::SendFogOff()
{
    gGL.Fogf(GL_FOG_DENSITY, 0.0f);
    gGL.Disable(GL_FOG);
    m_State.fogMode = 0;
    m_State.fogDensity = 0.0f;
}

// Guards the indexing of the light records and caches, and keeps GL_LIGHT0 + i within the eight
// lights that GL ES 1.1 guarantees.
static bool ValidLight(int i)
{
    if (i >= 0 && i < kMaxLights)
        return true;
    ErrorString(Format("Light index %d out of range", i));
    return false;
}

void GfxDeviceGLES::EnableLight(int i)
{
    if (!ValidLight(i))
        return;
    if (m_State.lights[i].enabled == 1)
    {
        m_Stats.redundantChanges[DeviceFrameStats::kChangeLight]++;
        return;
    }
    gGL.Enable(GL_LIGHT0 + i);
    m_State.lights[i].enabled = 1;
    // Zero is the cleared value of the cache, as after InvalidateState, so the remembered light no
    // longer counts as current.
    m_LightCache[i].identity = 0;
    m_Stats.changes[DeviceFrameStats::kChangeLight]++;
}

void GfxDeviceGLES::DisableLight(int i)
{
    if (!ValidLight(i))
        return;
    if (m_State.lights[i].enabled == 0)
    {
        m_Stats.redundantChanges[DeviceFrameStats::kChangeLight]++;
        return;
    }
    static const float kBlack[4] = {0, 0, 0, 0};
    gGL.Lightfv(GL_LIGHT0 + i, GL_DIFFUSE, kBlack);
    gGL.Disable(GL_LIGHT0 + i);
    m_State.lights[i].enabled = 0;
    m_LightCache[i].identity = 0;
    m_Stats.changes[DeviceFrameStats::kChangeLight]++;
}

// GL transforms the position and spot direction by the modelview matrix that is current at the
// call. The same numbers can therefore mean a different light after a matrix change, so these two
// are sent without a comparison; the modelview must already match the space the light is given in.
// Setting a light does not enable it.
void GfxDeviceGLES::SetLight(int i, const LightDesc& light)
{
    if (!ValidLight(i))
        return;
    const GLenum id = GL_LIGHT0 + i;
    m_LightCache[i].identity = 0;
    if (light.position[3] != 0.0f)
        gGL.Lightfv(id, GL_POSITION, light.position);
    else
    {
        // A zero w marks a directional light. The input says where the light travels and GL wants
        // the direction towards the light, so (0, -1, 0, 0), shining down, is sent as (0, 1, 0,
        // 0).
        const float direction[4] = {-light.position[0], -light.position[1], -light.position[2], 0.0f};
        gGL.Lightfv(id, GL_POSITION, direction);
    }
    if (light.spotAngle != -1.0f)
        gGL.Lightfv(id, GL_SPOT_DIRECTION, light.spotDirection);
    gGL.Lightfv(id, GL_DIFFUSE, light.color);
    gGL.Lightfv(id, GL_SPECULAR, light.color);
    static const float kBlack[4] = {0, 0, 0, 0};
    gGL.Lightfv(id, GL_AMBIENT, kBlack);
    LightStateGLES& record = m_State.lights[i];
    if (light.quadraticAttenuation != record.quadraticAttenuation)
    {
        gGL.Lightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
        gGL.Lightf(id, GL_QUADRATIC_ATTENUATION, light.quadraticAttenuation);
        record.quadraticAttenuation = light.quadraticAttenuation;
    }
    if (light.spotAngle != record.spotAngle)
    {
        // An angle of -1 marks a light that is not a spot, and a cutoff of 180 is GL's value for
        // shining in all directions.
        if (light.spotAngle == -1.0f)
            gGL.Lightf(id, GL_SPOT_CUTOFF, 180.0f);
        else
        {
            // The input is the full cone angle and GL wants half of it. The exponent falls as the
            // cone widens: 30 degrees gives a cutoff of 15 and an exponent of 15, and 90 degrees
            // gives 45 and 9.
            gGL.Lightf(id, GL_SPOT_CUTOFF, light.spotAngle * 0.5f);
            gGL.Lightf(id, GL_SPOT_EXPONENT, 18.0f + light.spotAngle * -0.1f);
        }
        record.spotAngle = light.spotAngle;
    }
}

void GfxDeviceGLES::SetViewport(int x, int y, int w, int h)
{
    gGL.Viewport(x, y, w, h);
    m_State.viewport[0] = x;
    m_State.viewport[1] = y;
    m_State.viewport[2] = w;
    m_State.viewport[3] = h;
}

void GfxDeviceGLES::GetViewport(int out[4]) const
{
    std::memcpy(out, m_State.viewport, sizeof(m_State.viewport));
}

void GfxDeviceGLES::SetScissorRect(int x, int y, int w, int h)
{
    gGL.Scissor(x, y, w, h);
    m_State.scissor[0] = x;
    m_State.scissor[1] = y;
    m_State.scissor[2] = w;
    m_State.scissor[3] = h;
}

// An inverted projection takes precedence, and the screen orientation is then ignored. Otherwise
// the rotation is loaded before the projection is multiplied on, so it turns the finished image
// and not the scene. Without an orientation hook the value 1 is used, which loads the matrix
// unrotated.
void GfxDeviceGLES::SetProjectionMatrix(const float m[16])
{
    gGL.MatrixMode(GL_PROJECTION);
    const int orientation = gShellHooks.getScreenOrientation ? gShellHooks.getScreenOrientation() : 1;
    if (m_State.invertProjection)
    {
        float flipped[16];
        std::memcpy(flipped, m, sizeof(flipped));
        flipped[5] = -flipped[5];
        flipped[13] = -flipped[13];
        gGL.LoadMatrixf(flipped);
    }
    else if (orientation == 4 || orientation == 3 || orientation == 2)
    {
        gGL.LoadIdentity();
        const float angle = orientation == 4 ? 90.0f : (orientation == 3 ? -90.0f : 180.0f);
        gGL.Rotatef(angle, 0.0f, 0.0f, 1.0f);
        gGL.MultMatrixf(m);
    }
    else
        gGL.LoadMatrixf(m);
    // SetModelViewMatrix and its relatives do not select a mode themselves; leaving the projection
    // mode active would make them overwrite the projection.
    gGL.MatrixMode(GL_MODELVIEW);
}

void GfxDeviceGLES::PushMatrices()
{
    gGL.MatrixMode(GL_PROJECTION);
    gGL.PushMatrix();
    gGL.MatrixMode(GL_MODELVIEW);
    gGL.PushMatrix();
}

// Checks both stacks before PushMatrices, because a push onto a full stack does nothing but raise
// a GL error, and the matching pop would then remove the wrong matrix. GL ES 1.1 guarantees only
// two projection levels, so even a second nested push can fail.
bool GfxDeviceGLES::CanPushMatrices() const
{
    // Each stack's depth, then its largest depth.
    const GLenum queries[2][2] = {{GL_PROJECTION_STACK_DEPTH, GL_MAX_PROJECTION_STACK_DEPTH},
                                  {GL_MODELVIEW_STACK_DEPTH, GL_MAX_MODELVIEW_STACK_DEPTH}};
    for (const auto& query : queries)
    {
        GLint depth = 0;
        GLint maxDepth = 0;
        gGL.GetIntegerv(query[0], &depth);
        gGL.GetIntegerv(query[1], &maxDepth);
        if (depth >= maxDepth)
            return false;
    }
    return true;
}

// Undoes PushMatrices and expects GL_MODELVIEW to be current on entry. The modelview is read back
// because no copies of pushed matrices are kept on this side, and GetModelViewMatrix and the
// texture matrices rely on the record.
void GfxDeviceGLES::PopMatrices()
{
    gGL.PopMatrix();
    gGL.MatrixMode(GL_PROJECTION);
    gGL.PopMatrix();
    gGL.MatrixMode(GL_MODELVIEW);
    gGL.GetFloatv(GL_MODELVIEW_MATRIX, m_State.modelViewMatrix);
}

void GfxDeviceGLES::PushModelViewMatrix()
{
    gGL.PushMatrix();
}

void GfxDeviceGLES::PopModelViewMatrix()
{
    gGL.PopMatrix();
    gGL.GetFloatv(GL_MODELVIEW_MATRIX, m_State.modelViewMatrix);
}

void GfxDeviceGLES::LoadIdentity()
{
    gGL.LoadIdentity();
    SetIdentity(m_State.modelViewMatrix);
}

void GfxDeviceGLES::SetModelViewMatrix(const float m[16])
{
    gGL.LoadMatrixf(m);
    std::memcpy(m_State.modelViewMatrix, m, sizeof(m_State.modelViewMatrix));
}

void GfxDeviceGLES::MultModelViewMatrix(const float m[16])
{
    gGL.MultMatrixf(m);
    // The product is read back from GL instead of being computed here, so the record holds exactly
    // what GL uses.
    gGL.GetFloatv(GL_MODELVIEW_MATRIX, m_State.modelViewMatrix);
}

void GfxDeviceGLES::GetModelViewMatrix(float out[16]) const
{
    std::memcpy(out, m_State.modelViewMatrix, sizeof(m_State.modelViewMatrix));
}

static bool ValidUnit(int unit)
{
    if (GfxDeviceGLES::IsValidUnit(unit))
        return true;
    ErrorString(Format("Texture unit %d out of range", unit));
    return false;
}

void GfxDeviceGLES::SendActiveTextureUnit(int unit)
{
    gGL.ActiveTexture(GL_TEXTURE0 + unit);
    m_State.activeTextureUnit = unit;
}

// A unit that was disabled is bound again even for the same name, since the early exit needs both
// the enabled flag and the name to match. Both outcomes are counted in the frame statistics.
void GfxDeviceGLES::SendTexture(int unit, int glName, int)
{
    if (!ValidUnit(unit))
        return;
    TextureUnitStateGLES& record = m_State.textureUnits[unit];
    if (record.enabled && record.boundTexture == glName)
    {
        m_Stats.redundantChanges[DeviceFrameStats::kChangeTexture]++;
        return;
    }
    // Enable and BindTexture act on the active unit, so the unit has to be selected before them.
    SetActiveTextureUnit(unit);
    gGL.Enable(GL_TEXTURE_2D);
    gGL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(glName));
    m_Stats.changes[DeviceFrameStats::kChangeTexture]++;
    record.enabled = 1;
    record.boundTexture = glName;
}

// The record keeps the texture name, because disabling a unit does not unbind its texture in GL.
// The stage cache for the unit is cleared so that its earlier contents are not taken as still
// applied.
void GfxDeviceGLES::DisableTextureUnit(int unit)
{
    if (!ValidUnit(unit))
        return;
    TextureUnitStateGLES& record = m_State.textureUnits[unit];
    if (!record.enabled)
    {
        m_Stats.redundantChanges[DeviceFrameStats::kChangeTexture]++;
        return;
    }
    SetActiveTextureUnit(unit);
    gGL.Disable(GL_TEXTURE_2D);
    m_TextureStageCache[unit].identity = 0;
    m_Stats.changes[DeviceFrameStats::kChangeTexture]++;
    record.enabled = 0;
}

void GfxDeviceGLES::SetTextureParams(int glName, int dimension, int filter, int wrap, int aniso,
                                     bool hasMipMaps)
{
    SetTexture(0, glName, dimension);
    if (gDeviceCapabilities.hasAnisoFilter)
    {
        // The level is limited to the device's maximum, which InitCapabilities sets to 1.
        aniso = std::min(aniso, gDeviceCapabilities.maxAnisoLevel);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso);
    }
    int glWrap = (wrap >= 0 && wrap < 6) ? kWrapModes[wrap] : -1;
    if (glWrap == -1)
    {
        ErrorString("Wrap mode not supported by OpenGLES!");
        glWrap = GL_CLAMP_TO_EDGE;
    }
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap);

    filter = std::clamp(filter, 0, 2);
    // Trilinear filtering needs mip maps; without them it is bilinear.
    if (!hasMipMaps && filter == 2)
        filter = 1;
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == 0 ? GL_NEAREST : GL_LINEAR);
    // Without mip maps a plain filter must be used: GL treats a texture whose filter needs missing
    // levels as incomplete and draws as if texturing were off. Filter 2 without mip maps was
    // reduced to 1 above and gives GL_LINEAR here.
    const GLenum minFilter = hasMipMaps ? kMipMinFilters[filter] : (filter == 0 ? GL_NEAREST : GL_LINEAR);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
}

// Only records the matrix; ApplyTextureMatrices sends it later, so calls for units that never get
// enabled cost no GL work. A null matrix counts as the identity.
void GfxDeviceGLES::SetTextureMatrix(int unit, int, int texGenMode, bool isIdentity, const float m[16])
{
    if (!ValidUnit(unit))
        return;
    TextureUnitStateGLES& record = m_State.textureUnits[unit];
    record.texGenMode = texGenMode;
    if (isIdentity || m == nullptr)
        SetIdentity(record.matrix);
    else
        std::memcpy(record.matrix, m, sizeof(record.matrix));
    record.matrixIsIdentity = (isIdentity || m == nullptr) ? 1 : 0;
}

void GfxDeviceGLES::SendTextureLodBias(int unit, float bias)
{
    if (!ValidUnit(unit))
        return;
    TextureUnitStateGLES& record = m_State.textureUnits[unit];
    if (bias == record.lodBias)
        return;
    gGL.TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
    record.lodBias = bias;
}

void GfxDeviceGLES::SetTextureBorderColor(int, int, const float[4])
{
    ErrorString("Texture borders are not supported by OpenGLES!");
}

// Has to run after the modelview matrix is final, because modes 1 and 3 build their result from
// the recorded modelview. Those modes are reloaded on each call, while an identity matrix that GL
// already holds is skipped. Disabled units are passed over.
void GfxDeviceGLES::ApplyTextureMatrices()
{
    const int units = std::min(gDeviceCapabilities.maxTextureUnits, kMaxUnits);
    bool textureMode = false;
    // Switches the matrix mode at most once, and only if some unit needs a load, so the common
    // case of unchanged identity matrices makes no mode calls at all.
    auto selectTextureMode = [&]()
    {
        if (!textureMode)
        {
            gGL.MatrixMode(GL_TEXTURE);
            textureMode = true;
        }
    };
    for (int u = 0; u < units; ++u)
    {
        TextureUnitStateGLES& record = m_State.textureUnits[u];
        if (!record.enabled)
            continue;
        switch (record.texGenMode)
        {
        case 1:
        {
            // Sphere map: eye-space normals from -1..1 to 0..1.
            static const float kSphere[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1};
            float rotation[16];
            std::memcpy(rotation, m_State.modelViewMatrix, sizeof(rotation));
            // Normals are directions: with the translation left in, moving the object would shift
            // its sphere map coordinates.
            rotation[12] = rotation[13] = rotation[14] = 0.0f;
            SetActiveTextureUnit(u);
            selectTextureMode();
            record.identityApplied = 0;
            gGL.LoadMatrixf(kSphere);
            gGL.MultMatrixf(rotation);
            break;
        }
        case 3:
            SetActiveTextureUnit(u);
            selectTextureMode();
            record.identityApplied = 0;
            // The object's modelview is applied first and the recorded matrix second, so positions
            // used as coordinates reach the recorded matrix in eye space.
            gGL.LoadMatrixf(record.matrix);
            gGL.MultMatrixf(m_State.modelViewMatrix);
            break;
        case 4:
        case 5:
            SetActiveTextureUnit(u);
            selectTextureMode();
            record.identityApplied = 0;
            gGL.LoadIdentity();
            ErrorString("TexGen cube modes are not supported by OpenGLES!");
            break;
        // Mode 2 also lands here: it takes positions as coordinates, but its recorded matrix is
        // used alone, without the modelview.
        default:
            if (record.matrixIsIdentity && record.identityApplied)
                break;
            SetActiveTextureUnit(u);
            selectTextureMode();
            if (record.matrixIsIdentity)
                gGL.LoadIdentity();
            else
                gGL.LoadMatrixf(record.matrix);
            // Remembers whether GL now holds the identity. The generating modes clear this flag,
            // so a return to an identity matrix is sent again after them.
            record.identityApplied = record.matrixIsIdentity;
            break;
        }
    }
    // Restores the mode that the modelview setters expect.
    if (textureMode)
        gGL.MatrixMode(GL_MODELVIEW);
}

// This query and the next index the records without a range check, so the caller must pass a valid
// unit.
bool GfxDeviceGLES::UnitUsesNormalTexGen(int unit) const
{
    const TextureUnitStateGLES& record = m_State.textureUnits[unit];
    return record.enabled && record.texGenMode == 1;
}

bool GfxDeviceGLES::UnitUsesPositionTexGen(int unit) const
{
    const TextureUnitStateGLES& record = m_State.textureUnits[unit];
    return record.enabled && (record.texGenMode == 2 || record.texGenMode == 3);
}

void GfxDeviceGLES::UploadTexture2D(int glName, int dimension, const uint8_t* data, int width, int height,
                                    int format, int mipCount, int flags, int masterTextureLimit)
{
    if (gUploadTexture2D == nullptr)
    {
        ErrorString("No texture upload routine is registered");
        return;
    }
    gUploadTexture2D(glName, dimension, data, width, height, format, mipCount, flags, masterTextureLimit);
}

void GfxDeviceGLES::UploadTextureCube(int, const uint8_t*, int, int, int)
{
    ErrorString("Cube textures are not supported by OpenGLES!");
}

void GfxDeviceGLES::UploadTexture3D(int, const uint8_t*, int, int, int, int, int)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

void GfxDeviceGLES::DeleteTexture(int glName)
{
    const GLuint name = static_cast<GLuint>(glName);
    gGL.DeleteTextures(1, &name);
    const int units = std::min(gDeviceCapabilities.maxTextureUnits, kMaxUnits);
    // GL may hand out a deleted name again. A record that still held the name would make
    // SendTexture take the new texture for the bound one and skip the bind.
    for (int u = 0; u < units; ++u)
    {
        if (m_State.textureUnits[u].boundTexture == glName)
            ResetTextureUnitRecord(m_State.textureUnits[u]);
    }
}

bool GfxDeviceGLES::IsTexture(int glName) const
{
    return gGL.IsTexture(static_cast<GLuint>(glName)) != 0;
}

// Updates values that are already listed and never adds one: an unknown key is ignored. The loop
// does not stop at the first match, so duplicate keys stay in step.
void GfxDeviceGLES::StoreTexturePropertyValue(int key, const float value[4])
{
    for (int i = 0; i < m_TexturePropertyValueCount; ++i)
    {
        if (m_TexturePropertyValues[i].key == key)
            Copy4(m_TexturePropertyValues[i].value, value);
    }
}

// Writes tightly packed RGBA bytes, so out needs w * h * 4 bytes: a 10 by 10 area takes 400. GL
// delivers the rows from the bottom up.
bool GfxDeviceGLES::ReadPixels(int x, int y, int w, int h, void* out)
{
    if (out == nullptr || w <= 0 || h <= 0)
        return false;
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return true;
}

// Accepts a stage list whole or not at all: one unusable stage, or more stages than units, gives
// null, apart from the attenuation stage that small devices skip. The set keeps the stages pointer
// without copying the data, so the stages must outlive it. The caller owns the result and releases
// it with DeleteTextureCombiners.
CombinerSet* GfxDeviceGLES::CreateTextureCombiners(int stageCount, const void* stages, bool)
{
    TextureStageHost* host = GetTextureStageHost();
    if (host == nullptr)
    {
        ErrorString("Texture combiners need a texture stage host");
        return nullptr;
    }
    const int units = gDeviceCapabilities.maxTextureUnits;
    CombinerSet* set = new CombinerSet();
    set->stages = stages;
    set->stageCount = 0;
    for (int i = 0; i < stageCount; ++i)
    {
        const int property = host->GetStageTextureProperty(stages, i);
        // Two-unit devices draw without the attenuation texture rather than lose the pass.
        if (units <= 2 && property == GetLightTextureB0Property())
            continue;
        const uint32_t rgb = host->GetStageColorCombiner(stages, i);
        // Bits 13 and 14 matter only when bit 15 is set. 0x8000 passes because both are zero,
        // 0xA000 is refused because bit 13 is set, and 0x2000 passes because bit 15 is clear.
        const bool unsupportedFunction = (rgb & 0x8000) != 0 && ((rgb >> 13) & 3) != 0;
        if (set->stageCount >= units || set->stageCount >= kMaxUnits || unsupportedFunction ||
            !host->IsTexEnvSupported(property, host->GetTextureStageDimension(property)))
        {
            delete set;
            return nullptr;
        }
        // The accepted stages are listed by index so that a skipped stage is not applied in place of the
        // stages after it.
        set->stageIndices[set->stageCount++] = i;
    }
    return set;
}

void GfxDeviceGLES::DeleteTextureCombiners(CombinerSet*& set)
{
    // A later set could be allocated at the same address; with the old pointer still recorded,
    // ApplyTextureCombiners might take the new set for the one already applied.
    if (m_State.combinerSet == set)
        m_State.combinerSet = nullptr;
    delete set;
    set = nullptr;
}

// Makes the next ApplyTextureCombiners call with a real set go through its stages even during
// dynamic batching.
void GfxDeviceGLES::InvalidateTextureCombinerCache()
{
    m_State.combinerSet = nullptr;
    m_State.combinerSheet = nullptr;
    m_State.combinerOverrideTexture = -1;
}

// Applies a set's stages to units from firstStage upwards, leaves lower units alone and disables
// the units above the last stage. A null set or a missing host counts as no stages, so all units
// from firstStage on are disabled. Both ways out leave unit 0 active.
void GfxDeviceGLES::ApplyTextureCombiners(const CombinerSet* set, int firstStage)
{
    TextureStageHost* host = GetTextureStageHost();
    const void* sheet = host ? host->GetCurrentPropertySheet() : nullptr;
    const int overrideTexture = host ? host->GetOverrideTexture() : 0;
    // The shortcut is taken only during dynamic batching, where consecutive draws often share a
    // set. The property sheet is compared too, because the same stages with other properties can
    // give other textures and colours.
    if (IsDynamicBatchingEnabled() && set == m_State.combinerSet && sheet == m_State.combinerSheet &&
        (overrideTexture == 0 || overrideTexture == m_State.combinerOverrideTexture))
    {
        SetActiveTextureUnit(0);
        return;
    }
    m_State.combinerSet = set;
    m_State.combinerSheet = sheet;
    m_State.combinerOverrideTexture = overrideTexture;

    const int units = std::min(gDeviceCapabilities.maxTextureUnits, kMaxUnits);
    const int stageCount = (set && host) ? set->stageCount : 0;
    int i = std::max(firstStage, 0);
    for (; i < units && i < stageCount; ++i)
    {
        TextureStageHost::StageValues values;
        host->ApplyStage(set->stages, set->stageIndices[i], i, values);
        // The TexEnv calls below act on the active unit, so it is selected after ApplyStage,
        // whatever unit that call left active.
        SetActiveTextureUnit(i);
        TextureUnitStateGLES& record = m_State.textureUnits[i];
        if (Differs4(values.constantColor, record.envColor))
        {
            Copy4(record.envColor, values.constantColor);
            gGL.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, values.constantColor);
        }
        const int rgb = static_cast<int>(values.colorCombiner);
        const int alpha = static_cast<int>(values.alphaCombiner);
        if (rgb != record.rgbCombiner || alpha != record.alphaCombiner)
            ApplyCombiners(record.rgbCombiner, record.alphaCombiner, rgb, alpha);
    }
    // Units past the pass's stages: the common already-disabled case is only counted.
    int alreadyOff = 0;
    // The index carries on from the loop above, so exactly the units that got no stage are
    // visited, and textures left there by an earlier pass do not blend into this one.
    for (; i < units; ++i)
    {
        if (m_State.textureUnits[i].enabled)
            DisableTextureUnit(i);
        else
            alreadyOff++;
    }
    m_Stats.redundantChanges[DeviceFrameStats::kChangeTexture] += alreadyOff;
    SetActiveTextureUnit(0);
}

// The caller owns the result and gives it back through DeleteVBO.
VBO* GfxDeviceGLES::CreateVBO()
{
    return new GLESVBO();
}

void GfxDeviceGLES::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

// Created on first use and owned by the state record. Fetch it again after InvalidateState, which
// deletes it, instead of keeping the reference.
DynamicVBO& GfxDeviceGLES::GetDynamicVBO()
{
    if (m_State.dynamicVBO == nullptr)
        m_State.dynamicVBO = new DynamicGLESVBO();
    return *m_State.dynamicVBO;
}
