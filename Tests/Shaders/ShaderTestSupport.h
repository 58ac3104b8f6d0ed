#pragma once
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Shaders/Tintvault/ShaderParser.h"

#include <map>
#include <memory>
#include <string>

namespace ShaderTest
{
/// Parses from the default base state, whatever the process's first shader asset made the base; the base
/// is the same afterwards.
inline std::unique_ptr<Tintvault::ParsedShader> Parse(const std::string& text)
{
    const Tintvault::ShaderState base(Tintvault::GetBaseShaderState());
    Tintvault::SetBaseShaderState(nullptr);
    std::unique_ptr<Tintvault::ParsedShader> parsed(Tintvault::ParseShader(text));
    Tintvault::SetBaseShaderState(&base);
    return parsed;
}

/// Shader texts found by name and parsed on first use, the way shader assets are; installed as the
/// shader finder while it lives, and the finder before it afterwards.
class Library
{
public:
    Library() : m_PreviousFinder(Tintvault::GetShaderFinder())
    {
        s_Current = this;
        Tintvault::SetShaderFinder(&Find);
    }
    ~Library()
    {
        Tintvault::SetShaderFinder(m_PreviousFinder);
        s_Current = nullptr;
    }
    void Add(const std::string& name, const std::string& text) { m_Texts[name] = text; }
    int GetParseCount(const std::string& name) const
    {
        auto found = m_ParseCounts.find(name);
        return found == m_ParseCounts.end() ? 0 : found->second;
    }

private:
    static Tintvault::ParsedShader* Find(const std::string& name)
    {
        Library& self = *s_Current;
        auto parsed = self.m_Parsed.find(name);
        if (parsed != self.m_Parsed.end())
            return parsed->second.get();
        auto text = self.m_Texts.find(name);
        if (text == self.m_Texts.end())
            return nullptr;
        self.m_ParseCounts[name]++;
        auto shader = Parse(text->second);
        Tintvault::ParsedShader* result = shader.get();
        if (shader != nullptr)
            self.m_Parsed[name] = std::move(shader);
        return result;
    }

    static inline Library* s_Current = nullptr;
    Tintvault::ShaderFinderFunc m_PreviousFinder;
    std::map<std::string, std::string> m_Texts;
    std::map<std::string, std::unique_ptr<Tintvault::ParsedShader>> m_Parsed;
    std::map<std::string, int> m_ParseCounts;
};
} // namespace ShaderTest
