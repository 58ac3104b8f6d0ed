#pragma once
// One alternative implementation of a shader: a render-state scope holding its passes.
#include "Runtime/Shaders/ShaderState.h"

#include <string>
#include <vector>

namespace Tintvault
{
class Pass;

class SubShader : public ShaderState
{
public:
    explicit SubShader(const ShaderState& parent) : ShaderState(parent) {}
    /// A copy with every pass cloned (the subshaders a fallback contributes).
    explicit SubShader(const SubShader& other);
    ~SubShader() override;
    SubShader& operator=(const SubShader&) = delete;

    /// Takes over passes that the parser made; passCount becomes their number.
    void SetPasses(std::vector<Pass*> newPasses);
    int GetPassCount() const { return passCount; }
    Pass& GetPass(int index) const { return *passes[static_cast<size_t>(index)]; }
    int GetTotalPassCount() const { return static_cast<int>(passes.size()); }

    /// False when a pass that is not a shadow pass cannot run; unsupported shadow passes lower passCount.
    bool IsSupported();
    void FindPassesByName(const std::string& passName, std::vector<Pass*>& out) const;
    /// Replaces every UsePass by the passes it names.
    void ResolvePassReferences();
    void CollectChannels(VertexChannelBindings& into, bool& needsScreenCopy) override;

    std::vector<Pass*> passes;
    int passCount = 0;
};
} // namespace Tintvault
