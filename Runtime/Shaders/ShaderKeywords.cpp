/*
 * Maps keyword names to bit indices and keeps the set of enabled ones. The table is created on the
 * first lookup, with the built-in names first, and new names take the next free index. Creating or
 * deleting it also clears the enabled set, as old bits could then stand for other names.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <map>

ShaderKeywordSet gShaderKeywords;

namespace
{
std::map<std::string, int>* gKeywords = nullptr;

// Their order fixes the light and shadow keyword indices that the renderer relies on.
const char* const kBuiltinKeywords[] = {
    "SPOT",        "DIRECTIONAL",    "DIRECTIONAL_COOKIE", "POINT",        "POINT_COOKIE", "POINT_NOATT",
    "SHADOWS_OFF", "SHADOWS_NATIVE", "SHADOWS_SCREEN",     "SHADOWS_CUBE", "SHADOWS_PCF4"};

// Outside this range a query yields false and a change is ignored.
bool IsValidIndex(int index)
{
    return index >= 0 && index < ShaderKeywordRegistry::kMaxKeywords;
}
} // namespace

bool ShaderKeywordSet::IsEnabled(int index) const
{
    // Index 37 is bit 5 of word 1.
    return IsValidIndex(index) && (words[index / 32] & (1u << (index % 32))) != 0;
}

void ShaderKeywordSet::Enable(int index)
{
    if (IsValidIndex(index))
        words[index / 32] |= 1u << (index % 32);
}

void ShaderKeywordSet::Disable(int index)
{
    if (IsValidIndex(index))
        words[index / 32] &= ~(1u << (index % 32));
}

void ShaderKeywordRegistry::Initialize()
{
    delete gKeywords;
    gKeywords = new std::map<std::string, int>();
    gShaderKeywords.Reset();
    // The size is read before the insertion, so SPOT gets 0 and SHADOWS_PCF4 gets 10.
    for (const char* name : kBuiltinKeywords)
        gKeywords->emplace(name, static_cast<int>(gKeywords->size()));
}

int ShaderKeywordRegistry::GetKeywordIndex(const std::string& name)
{
    if (gKeywords == nullptr)
        Initialize();
    auto found = gKeywords->find(name);
    if (found != gKeywords->end())
        return found->second;
    int count = static_cast<int>(gKeywords->size());
    // With 62 names the next one is registered as 62; with 63, further names return 63
    // unregistered.
    if (count > kMaxKeywords - 2)
        return count;
    gKeywords->emplace(name, count);
    return count;
}

int ShaderKeywordRegistry::GetCount()
{
    return gKeywords == nullptr ? 0 : static_cast<int>(gKeywords->size());
}

void ShaderKeywordRegistry::Cleanup()
{
    delete gKeywords;
    gKeywords = nullptr;
    gShaderKeywords.Reset();
}

void EnableGlobalShaderKeyword(int index)
{
    gShaderKeywords.Enable(index);
}

void DisableGlobalShaderKeyword(int index)
{
    gShaderKeywords.Disable(index);
}
