/*
 * Implements the kinds of pass a shader can hold: plain ones, screen grabs, off-screen rendering,
 * script passes and passes borrowed by name from another shader. A pass settles its vertex
 * channels, tests whether the device supports its stages and packs its tags into one light mode
 * word. Render-to-texture and script passes call functions installed from outside and have a fixed
 * answer or fallback when none is set. Applying a script pass leaves a cleanup pending in shared
 * state, with gCleanupOwner telling whose it is. Passes are reference counted, and a borrowed pass
 * keeps its target alive.
 */
#include "Runtime/Shaders/Pass.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tintvault
{
namespace
{
// An entry's position becomes the mode number in lightModeWord, so the order has to match the
// light mode constants.
const char* const kLightModeNames[kLightModeCount] = {
    "VERTEX",         "VERTEXORNONE", "VERTEXONLY", "PIXELONLY", "PIXEL",        "VERTEXORPIXEL",
    "VERTEXANDPIXEL", "PIXELORNONE",  "NONE",       "ALWAYS",    "SHADOWCASTER", "SHADOWCOLLECTOR"};

ScriptPassMethodFunc gScriptPassMethod = nullptr;
ScriptPassReleaseFunc gScriptPassRelease = nullptr;
// The script pass whose OnCleanup is pending; its death takes the cleanup with it.
Pass* gCleanupOwner = nullptr;
ScriptPass* gRunningScriptPass = nullptr;
const char* gRunningScriptPassMethod = nullptr;

const std::string* FindTag(const ShaderTagMap& tags, const char* key)
{
    auto found = tags.find(key);
    return found != tags.end() ? &found->second : nullptr;
}

TextureInfo GetStageTextureInfo(const TextureStage& stage)
{
    // Without a current parsed shader a default TextureInfo is the answer, so real texture data
    // needs gCurrentParsedShader set beforehand.
    if (gCurrentParsedShader == nullptr)
        return TextureInfo();
    return gCurrentParsedShader->FindTextureInfo(stage.textureProperty);
}
} // namespace

Pass::Pass(const ShaderState& parent) : ShaderState(parent) {}

Pass::Pass(const ShaderState& source, bool keepName) : ShaderState(source)
{
    if (keepName)
        name = source.name;
}

Pass::~Pass()
{
    if (combiners != nullptr && GetDeleteTextureCombiners() != nullptr)
        GetDeleteTextureCombiners()(combiners);
    combiners = nullptr;
    if (gCurrentPass == this)
        gCurrentPass = nullptr;
    if (gCleanupOwner == this)
    {
        gPendingPassCleanup = nullptr;
        gCleanupOwner = nullptr;
    }
}

// The last holder deletes the pass, so a caller must not touch it after this call.
void Pass::Release()
{
    if (refCount == 1)
        delete this;
    else
        refCount--;
}

Pass* Pass::Clone() const
{
    Pass* clone = new Pass(*this, true);
    clone->stages = stages;
    return clone;
}

// Settles the pass's own channels before the base class collects them. A generic coordinate source
// is bound for stage i at kTargetTexCoord0 + i, passing over stages whose coordinates are
// generated.
void Pass::CollectChannels(VertexChannelBindings& into, bool& needsScreenCopy)
{
    if (channels.targetsMask != 0)
    {
        // Explicit bindings: the generic texture coordinate feeds every stage that generates none.
        if (channels.IsBound(kTargetTexCoordGeneric))
        {
            int texCoordSource = channels.slots[kTargetTexCoordGeneric];
            for (size_t i = 0; i < stages.size(); ++i)
            {
                if (gCurrentParsedShader != nullptr &&
                    gCurrentParsedShader->GetActiveSheetTexGen(stages[i].textureProperty) == kTexGenNone)
                    channels.Bind(texCoordSource, kTargetTexCoord0 + static_cast<int>(i));
            }
        }
        // Already spread over the stages, the generic binding must not reach the base class as a
        // target of its own.
        channels.Unbind(kTargetTexCoordGeneric);
    }
    else
    {
        SetupDefaultChannels();
    }
    ShaderState::CollectChannels(into, needsScreenCopy);
}

// Derives the channels from the pass state when the shader binds none. Stage 1 without generated
// coordinates, for example, reads the first texture coordinates at kTargetTexCoord0 + 1.
void Pass::SetupDefaultChannels()
{
    channels.Bind(kChannelVertex, kTargetPosition);
    if (lighting)
        channels.Bind(kChannelNormal, kTargetNormal);
    if (colorMaterial != 0)
        channels.Bind(kChannelColor, kTargetColor);
    for (size_t i = 0; i < stages.size(); ++i)
    {
        switch (GetStageTextureInfo(stages[i]).texGen)
        {
        // Object coordinates come from the position, which is bound above.
        case kTexGenObject:
            break;
        // These modes generate coordinates from the normal, so it is bound even when the pass is
        // unlit.
        case kTexGenSphereMap:
        case kTexGenCubeReflect:
        case kTexGenCubeNormal:
            channels.Bind(kChannelNormal, kTargetNormal);
            break;
        default:
            channels.Bind(kChannelTexCoord0, kTargetTexCoord0 + static_cast<int>(i));
            break;
        }
    }
}

// Besides answering, this leaves the pass with its combiners: old ones are freed and new ones made
// on each call that passes the base check. An installed create function decides the result by
// itself; without one each stage is tested against its texture's dimension.
bool Pass::IsSupported()
{
    if (!ShaderState::IsSupported())
        return false;
    bool primary = lighting || channels.IsBound(kTargetColor) || colorMaterial != 0;

    if (combiners != nullptr && GetDeleteTextureCombiners() != nullptr)
        GetDeleteTextureCombiners()(combiners);
    combiners = nullptr;
    if (CreateTextureCombinersFunc create = GetCreateTextureCombiners())
    {
        combiners = create(static_cast<int>(stages.size()), stages.data(), primary);
        return combiners != nullptr;
    }
    for (const TextureStage& stage : stages)
    {
        if (!IsStageSupported(stage, GetStageTextureInfo(stage).dimension))
            return false;
    }
    return true;
}

// Packs three tags into one word: soft vegetation in bit 0, the mode from bit 16, the light
// texture counts from bit 24. LIGHTMODE "Always" is entry 9 and LIGHTTEXCOUNT "01" gives mask 3,
// so the word is 0x03090000.
void Pass::PrepareLightMode()
{
    const ShaderTagMap& passTags = GetTags();
    uint32_t index = kLightModeVertexOrNone;
    if (const std::string* mode = FindTag(passTags, "LIGHTMODE"))
    {
        // Holds until a name matches, so an unknown mode is reported and then handled as vertex
        // only. A missing tag keeps kLightModeVertexOrNone.
        index = kLightModeVertexOnly;
        bool known = false;
        for (uint32_t i = 0; i < kLightModeCount; ++i)
        {
            if (EqualsIgnoreCase(*mode, kLightModeNames[i]))
            {
                index = i;
                known = true;
                break;
            }
        }
        if (!known)
            ErrorString("Invalid lightMode: " + *mode);
    }

    uint32_t word = index << 16;
    if (const std::string* options = FindTag(passTags, "REQUIREOPTIONS"))
    {
        if (ToUpperAscii(*options).find("SOFTVEGETATION") != std::string::npos)
            word |= 1;
    }

    // Without the tag the counts 0, 1 and 2 are all accepted. With it each digit sets its own bit,
    // so "02" gives 1 | 4 = 5; other characters are reported and skipped.
    uint32_t countMask = 7;
    if (const std::string* counts = FindTag(passTags, "LIGHTTEXCOUNT"))
    {
        countMask = 0;
        for (char c : *counts)
        {
            if (c >= '0' && c <= '2')
                countMask |= 1u << (c - '0');
            else
                ErrorString("Invalid character in LightTexCount - must be 0, 1, or 2");
        }
    }
    lightModeWord = word | (countMask << 24);
}

R2TPass::R2TPass(const ShaderState& parent, int slotIndex) : Pass(parent), slot(slotIndex) {}

Pass* R2TPass::Clone() const
{
    R2TPass* clone = new R2TPass(static_cast<const ShaderState&>(*this), slot);
    clone->name = name;
    return clone;
}

GrabPass::GrabPass(const ShaderState& parent) : R2TPass(parent, 0)
{
    // Interned when the first grab pass is made; later ones reuse the ID.
    static FastPropertyName grabTexture("_GrabTexture");
    textureName = grabTexture.index;
}

void GrabPass::CollectChannels(VertexChannelBindings& into, bool& needsScreenCopy)
{
    Pass::CollectChannels(into, needsScreenCopy);
    // Set after the base call, so nothing done there can clear it.
    needsScreenCopy = true;
}

bool GrabPass::IsSupported()
{
    const ShaderDeviceCaps& caps = GetShaderDeviceCaps();
    return caps.hasRenderTextures && caps.hasGrab && Pass::IsSupported();
}

Pass* GrabPass::Clone() const
{
    // The cast selects the constructor that takes a ShaderState; without it the copy constructor
    // would be chosen.
    GrabPass* clone = new GrabPass(static_cast<const ShaderState&>(*this));
    clone->name = name;
    return clone;
}

OffScreenPass::OffScreenPass(const ShaderState& parent) : R2TPass(parent, 1) {}

namespace
{
RenderToTexturePassHooks gRenderToTextureHooks;
}

void SetRenderToTexturePassHooks(const RenderToTexturePassHooks& hooks)
{
    gRenderToTextureHooks = hooks;
}

bool GrabPass::ApplyPass()
{
    // Without a hook the grab fails, while an off-screen pass falls back to applying as a plain
    // pass.
    return gRenderToTextureHooks.applyGrabPass != nullptr && gRenderToTextureHooks.applyGrabPass(*this);
}

bool OffScreenPass::ApplyPass()
{
    if (gRenderToTextureHooks.applyOffScreenPass != nullptr)
        return gRenderToTextureHooks.applyOffScreenPass(*this);
    return Pass::ApplyPass();
}

bool OffScreenPass::IsSupported()
{
    const ShaderDeviceCaps& caps = GetShaderDeviceCaps();
    return caps.hasRenderTextures && caps.hasGrab && Pass::IsSupported();
}

Pass* OffScreenPass::Clone() const
{
    OffScreenPass* clone = new OffScreenPass(static_cast<const ShaderState&>(*this));
    clone->name = name;
    return clone;
}

void SetScriptPassMethodFunction(ScriptPassMethodFunc function)
{
    gScriptPassMethod = function;
}

void SetScriptPassReleaseFunction(ScriptPassReleaseFunc function)
{
    gScriptPassRelease = function;
}

ScriptPass::~ScriptPass()
{
    if (gScriptPassRelease != nullptr)
        gScriptPassRelease(*this);
}

// The running pass and method are put back after the call, so once a nested call ends
// GetRunningScriptPass names the outer one again.
bool ScriptPass::CallScriptMethod(const char* method, bool defaultResult, bool withRenderer)
{
    if (gScriptPassMethod == nullptr)
        return defaultResult;
    // A script pass's method may set another pass, whose pending cleanup then runs inside it.
    ScriptPass* const outerPass = gRunningScriptPass;
    const char* const outerMethod = gRunningScriptPassMethod;
    gRunningScriptPass = this;
    gRunningScriptPassMethod = method;
    const bool result = gScriptPassMethod(*this, method, defaultResult, withRenderer);
    gRunningScriptPass = outerPass;
    gRunningScriptPassMethod = outerMethod;
    return result;
}

ScriptPass* GetRunningScriptPass(const char** method)
{
    if (method != nullptr)
        *method = gRunningScriptPassMethod;
    return gRunningScriptPass;
}

bool ScriptPass::ApplyPass()
{
    // Registered before OnApply runs, so the cleanup is pending even when OnApply returns false.
    gCleanupOwner = this;
    gPendingPassCleanup = [this]
    {
        // Cleared before the call because OnCleanup may apply another script pass, which then
        // becomes the owner; clearing afterwards would erase that.
        gCleanupOwner = nullptr;
        CallScriptMethod("OnCleanup", false, true);
    };
    return CallScriptMethod("OnApply", false, true);
}

void ScriptPass::BecameVisible()
{
    CallScriptMethod("OnBecameVisible", false, true);
}

void ScriptPass::BecameInvisible()
{
    CallScriptMethod("OnBecameInvisible", false, true);
}

bool ScriptPass::IsSupported()
{
    // The base class checks are not made: the script decides, and with no script function
    // installed the pass counts as supported.
    return CallScriptMethod("OnIsSupported", true, false);
}

Pass* ScriptPass::Clone() const
{
    // The copy makes a script object of its own from the name on first use.
    ScriptPass* clone = new ScriptPass(static_cast<const ShaderState&>(*this));
    clone->name = name;
    clone->scriptName = scriptName;
    return clone;
}

Pass* UsePass::Clone() const
{
    UsePass* clone = new UsePass(static_cast<const ShaderState&>(*this), reference);
    clone->name = name;
    return clone;
}

// Splits at the last '/', so "Bumped/Specular/BASE" means pass "BASE" of shader "Bumped/Specular".
// Only that shader's first subshader is searched. A failure leaves out empty; finding no pass of
// that name also leaves it empty but returns true.
bool UsePass::ResolveReferences(std::vector<Pass*>& out)
{
    out.clear();
    size_t slash = reference.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        ReportError("UsePass: unable to separate shader/passname part in '" + reference + "'", -1);
        return false;
    }
    bool cycle = false;
    ParsedShader* shader = FindReferencedShader(reference.substr(0, slash), cycle);
    if (shader == nullptr || shader->GetSubShaderCount() == 0)
        return false;
    std::vector<Pass*> found;
    shader->GetSubShader(0).FindPassesByName(reference.substr(slash + 1), found);
    // Each reference is newly allocated and not freed here, so it passes to whoever receives out.
    for (Pass* target : found)
        out.push_back(new PassReference(*target));
    return true;
}

// Shares the target instead of copying it; the reference taken here keeps the target alive until
// the destructor gives it back.
UsePass::PassReference::PassReference(Pass& target) : Pass(ShaderState()), m_Target(&target)
{
    m_Target->Retain();
    name = m_Target->name;
}

UsePass::PassReference::~PassReference()
{
    m_Target->Release();
}

void UsePass::PassReference::CollectChannels(VertexChannelBindings& into, bool& needsScreenCopy)
{
    // Channels are settled on the shared target, not on the empty state this reference was built
    // from.
    m_Target->CollectChannels(into, needsScreenCopy);
}
} // namespace Tintvault
