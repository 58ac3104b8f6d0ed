#pragma once
// ScriptMapper: the global manager that finds shaders and shader include texts by name at run time (a
// script's Shader.Find, a shader's Fallback and UsePass), with the table of legacy shader names.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <map>
#include <string>
#include <vector>

class Shader;
class TextAsset;
class ScriptMapper;

namespace Tintvault
{
class ParsedShader;
}

/// Objects and their names, both ways; an object may carry several names only in the include map.
template <class T>
class NameToObjectMap
{
public:
    using ObjectToName = std::multimap<PPtr<T>, std::string>;

    /// The live (or loadable) object of that name; among several, the last without hide flags 13.
    T* Find(const std::string& name) const;
    /// Removes every entry of the object; true when one was there.
    bool Remove(int instanceID);
    void GetNamesOfObject(int instanceID, std::vector<std::string>& out) const;
    void RebuildNameToObject();
    void Add(T* object, const std::string& name);
    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "NameToObjectMap"; }

    ScriptMapper* owner = nullptr;
    /// In the include map an object keeps every name it was read with.
    bool allowSeveralNames = false;

private:
    ObjectToName m_ObjectToName;
    std::multimap<std::string, PPtr<T>> m_NameToObject;
};

class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(ScriptMapper)

public:
    explicit ScriptMapper(int mode);

    /// The shader of that name, else the shader a legacy name stands for; null when none.
    Shader* FindShader(const std::string& name) const;
    bool RemoveShader(Shader* shader);
    /// Appends the instance IDs of the text assets the shader includes.
    void GetShaderIncludes(Shader* shader, std::vector<int>& out) const;

    NameToObjectMap<Shader>& GetShaders() { return m_Shaders; }
    NameToObjectMap<TextAsset>& GetTextScripts() { return m_TextScripts; }
    NameToObjectMap<TextAsset>& GetShaderIncludes() { return m_ShaderIncludes; }

private:
    NameToObjectMap<Shader> m_Shaders;
    NameToObjectMap<TextAsset> m_TextScripts;
    NameToObjectMap<TextAsset> m_ShaderIncludes;
};

ScriptMapper& GetScriptMapper();
ScriptMapper* GetScriptMapperOrNull();

/// The parsed form of the named shader, parsing it first when a reparse left it pending; null when the
/// script mapper has no such shader.
Tintvault::ParsedShader* FindTintvaultShaderByName(const std::string& name);
