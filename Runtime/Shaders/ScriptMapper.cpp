/*
 * Resolves shader and include-text names to objects through maps kept in both directions. The
 * object-to-name map is the serialized one; the name-to-object map is derived from it and rebuilt
 * after a read or an addition, while a removal edits both. ScriptMapper holds three such maps and
 * gives each a pointer back to itself, so that additions and removals mark the manager dirty.
 * Shader lookups try the given name first and the legacy table second, and a free function carries
 * the result on to the parsed shader.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Shader.h"

#include <type_traits>

IMPLEMENT_OBJECT_CLASS(ScriptMapper);

namespace
{
// Each row is an old name and its present one. Names are compared whole, so the leading space in "
// Diffuse" is part of the key.
const char* const kLegacyShaderNames[][2] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Diffuse Fast"},
    {" Decal", "Decal"},
};

constexpr int kAllOfHideFlags13 = 13;
} // namespace

template <class T>
T* NameToObjectMap<T>::Find(const std::string& name) const
{
    T* answer = nullptr;
    const auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        T* object = it->second;
        if (object == nullptr)
            continue;
        // 13 is 8 + 4 + 1 and all three bits must be set to count, so flags 12 are treated as
        // ordinary. A fully flagged object is taken only while there is no answer yet: with A (0),
        // B (13) and C (0) the answer goes A, A, C.
        if ((object->GetHideFlags() & kAllOfHideFlags13) != kAllOfHideFlags13 || answer == nullptr)
            answer = object;
    }
    return answer;
}

template <class T>
bool NameToObjectMap<T>::Remove(int instanceID)
{
    const size_t before = m_NameToObject.size();
    // This map is keyed by name, so an object's entries can only be found by walking all of it.
    // erase returns the next iterator, which keeps the loop valid.
    for (auto it = m_NameToObject.begin(); it != m_NameToObject.end();)
        it = it->second.GetInstanceID() == instanceID ? m_NameToObject.erase(it) : std::next(it);
    m_ObjectToName.erase(PPtr<T>::FromInstanceID(instanceID));
    if (owner != nullptr)
        owner->SetDirty();
    return m_NameToObject.size() != before;
}

template <class T>
void NameToObjectMap<T>::GetNamesOfObject(int instanceID, std::vector<std::string>& out) const
{
    const auto range = m_ObjectToName.equal_range(PPtr<T>::FromInstanceID(instanceID));
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
}

template <class T>
void NameToObjectMap<T>::RebuildNameToObject()
{
    m_NameToObject.clear();
    // Entries go in by the order of the references, so which of several equal names Find meets
    // last does not depend on when each was added.
    for (const auto& [object, name] : m_ObjectToName)
        m_NameToObject.emplace(name, object);
}

template <class T>
void NameToObjectMap<T>::Add(T* object, const std::string& name)
{
    PPtr<T> reference(object);
    // With single names the first one stays: adding the object again under another name changes
    // nothing and leaves the owner clean.
    if (!allowSeveralNames && m_ObjectToName.count(reference) != 0)
        return;
    m_ObjectToName.emplace(reference, name);
    RebuildNameToObject();
    if (owner != nullptr)
        owner->SetDirty();
}

template <class T>
template <class TransferFunction>
void NameToObjectMap<T>::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Remapping visits each reference on a copy: the maps are never rewritten.
        ObjectToName copy = m_ObjectToName;
        transfer.Transfer(copy, "m_ObjectToName");
        return;
    }
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    if constexpr (TransferFunction::IsReading())
    {
        if (!allowSeveralNames)
        {
            // Keeps the first name of each object: one read with names a, b and c loses b and c.
            // The end of the run is found before erasing and stays valid, because a multimap erase
            // leaves other iterators intact.
            for (auto it = m_ObjectToName.begin(); it != m_ObjectToName.end();)
            {
                auto next = m_ObjectToName.upper_bound(it->first);
                m_ObjectToName.erase(std::next(it), next);
                it = next;
            }
        }
        RebuildNameToObject();
    }
}

ScriptMapper::ScriptMapper(int mode) : GlobalGameManager(mode)
{
    m_Shaders.owner = this;
    m_TextScripts.owner = this;
    m_ShaderIncludes.owner = this;
    // Has to be set before the map is read, since Transfer otherwise trims each object to one
    // name.
    m_ShaderIncludes.allowSeveralNames = true;
}

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    // "Alpha/Glossy" is looked up again as "Transparent/Specular". A shader that really carries an
    // old name wins, because the table is reached only after the direct lookup fails.
    for (const auto& row : kLegacyShaderNames)
    {
        if (name == row[0])
            return m_Shaders.Find(row[1]);
    }
    return nullptr;
}

bool ScriptMapper::RemoveShader(Shader* shader)
{
    return m_Shaders.Remove(shader != nullptr ? shader->GetInstanceID() : 0);
}

void ScriptMapper::GetShaderIncludes(Shader* shader, std::vector<int>& out) const
{
    std::vector<std::string> names;
    // The include map is keyed by the shader, and its values are names to look up in
    // m_TextScripts. A name without a text there is dropped, so three names may add only two IDs.
    m_ShaderIncludes.GetNamesOfObject(shader != nullptr ? shader->GetInstanceID() : 0, names);
    out.reserve(out.size() + names.size());
    for (const std::string& name : names)
    {
        if (TextAsset* text = m_TextScripts.Find(name))
            out.push_back(text->GetInstanceID());
    }
}

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders", 0x20000);
    transfer.Transfer(m_TextScripts, "m_TextScripts", 0x20000);
    transfer.Transfer(m_ShaderIncludes, "m_ShaderIncludes", 0x20000);
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

ScriptMapper* GetScriptMapperOrNull()
{
    return static_cast<ScriptMapper*>(GetManagerFromTable(kScriptMapperSlot));
}

// Requires the manager to be in the table; code that may run without it uses
// GetScriptMapperOrNull.
ScriptMapper& GetScriptMapper()
{
    return *GetScriptMapperOrNull();
}

// Shader.cpp installs this as the shader finder, so it can run while another shader is being
// parsed.
Tintvault::ParsedShader* FindTintvaultShaderByName(const std::string& name)
{
    ScriptMapper* mapper = GetScriptMapperOrNull();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    return shader != nullptr ? shader->GetParsedShaderParsingIfNeeded() : nullptr;
}

// The template bodies live in this source file, so other files can link to them only through these
// instantiations. They do not cover the member template Transfer, which is instantiated where it
// is used.
template class NameToObjectMap<Shader>;
template class NameToObjectMap<TextAsset>;
