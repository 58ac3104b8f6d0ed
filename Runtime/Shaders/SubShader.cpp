/*
 * Holds the passes of one subshader and owns a reference to each, dropped through Release.
 * References to other passes are expanded in place, support is tested per pass, and channel needs
 * are gathered from the passes into the subshader's own bindings.
 */
#include "Runtime/Shaders/SubShader.h"

#include "Runtime/Shaders/Pass.h"

namespace Tintvault
{
SubShader::SubShader(const SubShader& other) : ShaderState(other), passCount(other.passCount)
{
    // The base copy constructor serves nested scopes and skips the name, so it is copied here.
    name = other.name;
    passes.reserve(other.passes.size());
    for (Pass* pass : other.passes)
        passes.push_back(pass->Clone());
}

SubShader::~SubShader()
{
    for (Pass* pass : passes)
        pass->Release();
}

void SubShader::SetPasses(std::vector<Pass*> newPasses)
{
    for (Pass* pass : passes)
        pass->Release();
    passes = std::move(newPasses);
    passCount = static_cast<int>(passes.size());
}

bool SubShader::IsSupported()
{
    for (Pass* pass : passes)
    {
        if (pass->IsSupported())
            continue;
        // An unsupported shadow pass is tolerated: it stays in passes and only lowers passCount.
        // The count drops again on each call.
        const ShaderTagMap& passTags = pass->GetTags();
        auto mode = passTags.find("LIGHTMODE");
        if (mode == passTags.end() || (!EqualsIgnoreCase(mode->second, "SHADOWCASTER") &&
                                       !EqualsIgnoreCase(mode->second, "SHADOWCOLLECTOR")))
            return false;
        passCount--;
    }
    return true;
}

void SubShader::FindPassesByName(const std::string& passName, std::vector<Pass*>& out) const
{
    out.clear();
    for (Pass* pass : passes)
    {
        if (pass->name == passName)
            out.push_back(pass);
    }
}

void SubShader::ResolvePassReferences()
{
    std::vector<Pass*> resolved;
    for (size_t i = 0; i < passes.size(); ++i)
    {
        if (!passes[i]->ResolveReferences(resolved) || resolved.empty())
            continue;
        passes[i]->Release();
        passes.erase(passes.begin() + static_cast<std::ptrdiff_t>(i));
        passes.insert(passes.begin() + static_cast<std::ptrdiff_t>(i), resolved.begin(), resolved.end());
        // One pass went and several came. With A, U, B where U yields P and Q, the list becomes A,
        // P, Q, B, passCount goes from 3 to 4, and i moves to Q so that the loop continues at B.
        passCount += static_cast<int>(resolved.size()) - 1;
        // The inserted references resolve to nothing further.
        i += resolved.size() - 1;
    }
}

void SubShader::CollectChannels(VertexChannelBindings& into, bool& needsScreenCopy)
{
    // Clearing first keeps repeated calls from piling up old needs.
    channels.Clear();
    for (Pass* pass : passes)
        pass->CollectChannels(channels, needsScreenCopy);
    into.Merge(channels);
}
} // namespace Tintvault
