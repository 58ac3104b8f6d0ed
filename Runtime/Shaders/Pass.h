#pragma once
// Passes: one rendering of an object, a render state plus texture stages. The kinds are the plain pass,
// the render-to-texture passes (grab, off screen), the script-driven pass and references to passes of
// other shaders (UsePass). Applying a pass to the device is the graphics device's side.
#include "Runtime/Shaders/ShaderState.h"

#include <cstdint>
#include <string>
#include <vector>

struct CombinerSet;

namespace Tintvault
{

/// One SetTexture of a pass.
class TextureStage
{
public:
    int textureProperty = -1;
    int matrixProperty = -1;
    /// Replace with the texture.
    uint32_t colorCombiner = 0x01010000;
    /// Replace with the texture's alpha.
    uint32_t alphaCombiner = 0x01050004;
    VectorOrProperty constantColor = VectorOrProperty(0, 0, 0, 0);
    bool hasConstantColor = false;
};

/// Light-mode indices of a pass's LIGHTMODE tag.
enum LightMode
{
    kLightModeVertex = 0,
    kLightModeVertexOrNone,
    kLightModeVertexOnly,
    kLightModePixelOnly,
    kLightModePixel,
    kLightModeVertexOrPixel,
    kLightModeVertexAndPixel,
    kLightModePixelOrNone,
    kLightModeNone,
    kLightModeAlways,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount
};

class Pass : public ShaderState
{
public:
    explicit Pass(const ShaderState& parent);
    ~Pass() override;
    Pass(const Pass&) = delete;

    void Retain() { refCount++; }
    /// Destroys the pass when this was the last holder.
    void Release();

    void CollectChannels(VertexChannelBindings& into, bool& needsScreenCopy) override;
    virtual bool NeedsVisibilityCallbacks() const { return false; }
    virtual void BecameVisible() {}
    virtual void BecameInvisible() {}
    /// Sets the state up on the device (again only when the pass or the property sheet changed) and
    /// applies the texture combiners; false when nothing is to be drawn with this pass.
    virtual bool ApplyPass();
    /// Builds the device combiner set; false when the device cannot run the pass.
    virtual bool IsSupported();
    /// Replaces a reference by the passes it names; false for every pass but UsePass.
    virtual bool ResolveReferences(std::vector<Pass*>& /*out*/) { return false; }
    virtual Pass* Clone() const;
    virtual void SetupDefaultChannels();

    /// Builds lightModeWord from the LIGHTMODE, REQUIREOPTIONS and LIGHTTEXCOUNT tags.
    void PrepareLightMode();
    int GetLightModeIndex() const { return static_cast<int>((lightModeWord >> 16) & 0xFF); }
    bool RequiresSoftVegetation() const { return (lightModeWord & 1) != 0; }
    int GetLightTexCountMask() const { return static_cast<int>(lightModeWord >> 24); }

    std::vector<TextureStage> stages;
    CombinerSet* combiners = nullptr;
    int refCount = 1;
    uint32_t lightModeWord = 0;

protected:
    /// A copy of the state with its name, for clones.
    Pass(const ShaderState& source, bool keepName);
};

/// A pass that renders into a temporary texture held in a slot.
class R2TPass : public Pass
{
public:
    R2TPass(const ShaderState& parent, int slotIndex);
    Pass* Clone() const override;

    ValueOrProperty borderScale = ValueOrProperty(0.0f);
    /// 0: size from the render target times textureScale.
    int textureSize = 0;
    float textureScale = 0.5f;
    int textureName = -1;
    int slot;
};

class GrabPass : public R2TPass
{
public:
    explicit GrabPass(const ShaderState& parent);
    void CollectChannels(VertexChannelBindings& into, bool& needsScreenCopy) override;
    /// The screen copy is made by the rendering code while a renderer is drawn; nothing is drawn with
    /// the pass itself.
    bool ApplyPass() override;
    bool IsSupported() override;
    Pass* Clone() const override;
};

class OffScreenPass : public R2TPass
{
public:
    explicit OffScreenPass(const ShaderState& parent);
    /// Renders into the pass texture, then draws with the pass state.
    bool ApplyPass() override;
    bool IsSupported() override;
    Pass* Clone() const override;

    VectorOrProperty clearColor = VectorOrProperty(0, 0, 0, 0);
    bool clearColorEnabled = false;
    bool clearDepthEnabled = false;
};

/// What the render-to-texture passes do when applied; installed by the rendering code. Without them a
/// grab pass draws nothing and an off-screen pass draws as a plain pass.
struct RenderToTexturePassHooks
{
    bool (*applyGrabPass)(GrabPass& pass) = nullptr;
    bool (*applyOffScreenPass)(OffScreenPass& pass) = nullptr;
};
void SetRenderToTexturePassHooks(const RenderToTexturePassHooks& hooks);

class ScriptPass;
/// Calls a method of a script pass's script object; installed by the scripting host.
using ScriptPassMethodFunc = bool (*)(ScriptPass& pass, const char* method, bool defaultResult,
                                      bool withRenderer);
void SetScriptPassMethodFunction(ScriptPassMethodFunc function);
/// Lets go of a script pass's script object as the pass goes; installed by the scripting host.
using ScriptPassReleaseFunc = void (*)(ScriptPass& pass);
void SetScriptPassReleaseFunction(ScriptPassReleaseFunc function);

class ScriptPass : public Pass
{
public:
    explicit ScriptPass(const ShaderState& parent) : Pass(parent) {}
    ~ScriptPass() override;
    bool NeedsVisibilityCallbacks() const override { return true; }
    /// Leaves OnCleanup pending and returns what OnApply answers; no state of the pass is applied.
    bool ApplyPass() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    bool IsSupported() override;
    Pass* Clone() const override;

    /// The method's result, or defaultResult when there is no script object or no such method.
    bool CallScriptMethod(const char* method, bool defaultResult, bool withRenderer);

    std::string scriptName;
    /// The script object, made from scriptName on first use by the scripting host.
    void* scriptObject = nullptr;
    /// Set once a reparse asked for from the pass's script was refused and said so.
    bool toldReparseRefused = false;
};

/// The script pass whose script method is running (the innermost one), with the method's name; null when
/// none runs.
ScriptPass* GetRunningScriptPass(const char** method = nullptr);

/// "UsePass \"Shader/PASSNAME\"": replaced by references to the named passes when the shader is finalised.
class UsePass : public Pass
{
public:
    UsePass(const ShaderState& parent, const std::string& text) : Pass(parent), reference(text) {}
    bool ApplyPass() override { return false; }
    bool IsSupported() override { return false; }
    bool ResolveReferences(std::vector<Pass*>& out) override;
    Pass* Clone() const override;

    std::string reference;

    class PassReference;
};

/// Stands in for a pass of another shader, holding it alive.
class UsePass::PassReference : public Pass
{
public:
    explicit PassReference(Pass& target);
    ~PassReference() override;

    const ShaderTagMap& GetTags() const override { return static_cast<const Pass&>(*m_Target).GetTags(); }
    ShaderTagMap& GetTags() override
    {
        return const_cast<ShaderTagMap&>(static_cast<const Pass&>(*m_Target).GetTags());
    }
    void CollectChannels(VertexChannelBindings& into, bool& needsScreenCopy) override;
    const VertexChannelBindings& GetChannels() const override { return m_Target->GetChannels(); }
    int GetRequirementFlags() const override { return m_Target->GetRequirementFlags(); }
    void SetupDefaultChannels() override { m_Target->SetupDefaultChannels(); }
    bool ApplyPass() override { return m_Target->ApplyPass(); }
    Pass* Clone() const override { return new PassReference(*m_Target); }

    Pass& GetTarget() const { return *m_Target; }

private:
    Pass* m_Target;
};
} // namespace Tintvault
