#pragma once
// Shader keywords ("SPOT", "SHADOWS_OFF", ...) as bit indices 0..63, and the one global set of enabled
// keywords.
#include <cstdint>
#include <string>

/// 64 keyword bits in two 32-bit words; bit n lives in word n / 32.
struct ShaderKeywordSet
{
    uint32_t words[2] = {0, 0};

    bool IsEnabled(int index) const;
    void Enable(int index);
    void Disable(int index);
    void Reset() { words[0] = words[1] = 0; }
};

extern ShaderKeywordSet gShaderKeywords;

namespace ShaderKeywordRegistry
{
/// Keywords beyond the 63 registrable ones all share this index.
constexpr int kMaxKeywords = 64;

/// The keyword's index, registering it while there is room. Never fails.
int GetKeywordIndex(const std::string& name);
/// Creates the table with the built-in keywords and clears gShaderKeywords; run by the first lookup.
void Initialize();
/// Number of registered keywords (0 while the table does not exist).
int GetCount();
/// Deletes the table and clears gShaderKeywords.
void Cleanup();
} // namespace ShaderKeywordRegistry

void EnableGlobalShaderKeyword(int index);
void DisableGlobalShaderKeyword(int index);
