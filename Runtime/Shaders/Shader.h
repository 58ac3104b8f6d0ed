#pragma once
// Shader: the asset holding a shader's text and what is derived from it: the parsed shader that drawing
// uses (the built-in "Default" one when the text cannot be used), the stored default and static property
// values, and the materials that use it. Also the process-wide shader settings and setting a pass.
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/ZelvoPropertySheet.h"

#include <string>

namespace Tintvault
{
class ParsedShader;
class Pass;
class PropertySheet;
} // namespace Tintvault

namespace Zelvo
{
class Material;
}

class Shader;

/// A material's link into its shader's list of users.
struct MaterialUserNode
{
    MaterialUserNode* previous = nullptr;
    MaterialUserNode* next = nullptr;
    Zelvo::Material* material = nullptr;
    /// The shader whose list holds the node, null while unlinked: a listed material's shader is alive.
    Shader* shader = nullptr;

    bool IsLinked() const { return previous != nullptr; }
    void Unlink();
};

class Shader : public TextAsset
{
    DECLARE_OBJECT_CLASS(Shader, TextAsset)
    DECLARE_OBJECT_SERIALIZE(Shader)

public:
    explicit Shader(int mode);
    ~Shader() override;

    void AwakeAfterLoad(int mode) override;
    /// The stored name for data older than "2.1a1", else the name written in the text.
    const std::string& GetName() const override;
    /// Replaces the text and parses it; false when the shader then draws with the Default fallback.
    bool SetScript(const std::string& script) override;
    std::string GetScript() const override { return GetShaderName(); }
    /// The name written in the shader text.
    std::string GetShaderName() const;

    /// The hidden shader that draws with the built-in Default text.
    static Shader* GetDefault();
    bool IsSupported() const;
    /// Makes the shader's parsed form current and applies one of its passes; false when nothing is to be
    /// drawn with it.
    static bool SetPass(Shader* shader, int subShaderIndex, int passIndex);
    /// The vertex channels the subshader reads.
    unsigned int GetChannelMask(int subShaderIndex) const;
    std::string GetTag(const std::string& tag, bool searchAll, const std::string& defaultValue) const;
    /// The first subshader whose tag has exactly that value; -1 when none.
    int GetSubShaderWithTagValue(const std::string& tag, const std::string& value) const;
    void BecameVisible() const;
    void BecameInvisible() const;

    /// Builds the material's sheet when it has none, imposes the static values on it and lists it as a user.
    void AddMaterialUser(Zelvo::Material& material, MaterialUserNode& node);
    /// A new sheet of the parsed defaults, owned by the caller.
    Tintvault::PropertySheet* MakeProperties() const;

    ColorRGBAf GetStaticColor(int id) const;
    float GetStaticFloat(int id) const;
    /// Instance ID of the stored static texture, 0 when none.
    int GetStaticTexture(int id) const;
    void SetStaticColor(int id, const ColorRGBAf& color);
    void SetStaticFloat(int id, float value);
    void SetStaticTexture(int id, int textureID);

    Tintvault::ParsedShader* GetParsedShader() const { return m_ParsedShader; }
    /// Parses the text now when a reparse left it pending.
    Tintvault::ParsedShader* GetParsedShaderParsingIfNeeded();
    Tintvault::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    Tintvault::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    ZelvoPropertySheet& GetDefaultProperties() { return m_DefaultProperties; }
    ZelvoPropertySheet& GetStaticProperties() { return m_StaticProperties; }
    const MaterialUserNode& GetUsers() const { return m_Users; }

    static int GetGlobalMaximumLOD();
    /// Re-chooses the active subshader of every loaded shader when the value changes.
    static void SetGlobalMaximumLOD(int lod);
    /// Parses every shader again from its text; refused, with a line once for each script pass, while a
    /// script pass's method runs.
    static void ClearAll();
    static void ReleaseDefaultParsedShader();
    /// The parsed Default text every failed shader draws with.
    static Tintvault::ParsedShader* GetDefaultParsedShader();

private:
    void ParseScript(const std::string& text);
    void PostParse();
    void DestroyParsedShader();

    Tintvault::ParsedShader* m_ParsedShader;
    Tintvault::Pass* m_ShadowCasterPass = nullptr;
    Tintvault::Pass* m_ShadowCollectorPass = nullptr;
    ZelvoPropertySheet m_DefaultProperties;
    ZelvoPropertySheet m_StaticProperties;
    /// Head of the list of user materials.
    MaterialUserNode m_Users;
    bool m_NeedsParse = false;
};

/// The shader and subshader of the last Shader::SetPass.
struct CurrentShader
{
    Shader* shader = nullptr;
    int subShader = 0;
};
extern CurrentShader gCurrentShader;
