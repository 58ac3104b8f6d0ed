#pragma once
// Material: a shader with property values. It saves the values that belong to it (ZelvoPropertySheet)
// and keeps a run-time sheet built lazily from the shader's defaults and its saved values, which passes
// read while it draws. Also per-renderer instances and the property block of immediate draws.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ZelvoPropertySheet.h"

#include <memory>
#include <mutex>
#include <string>

namespace Tintvault
{
class PropertySheet;
}
class Matrix4x4f;

namespace Zelvo
{
class Material : public NamedObject
{
    DECLARE_OBJECT_CLASS(Material, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Material)

public:
    explicit Material(int mode);
    ~Material() override;

    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    /// A material named after the shader, starting from its stored defaults.
    static Material* CreateMaterial(Shader& shader, int hideFlags);
    static Material* CreateMaterialFromShaderText(const std::string& text, int hideFlags);
    /// A material over the shader the built-in file keeps at localID; programs without that file (tools,
    /// tests) get the same shader made from text.
    static Material* CreateMaterialFromBuiltinShader(int localID, const std::string& text, int hideFlags);
    /// The source's name, shader and saved values; values set only at run time are not copied.
    static Material* CreateMaterialCopy(const Material& source, int hideFlags);
    /// The owner's own copy of material (the built-in "Default-Diffuse.mat" for null); an instance asked
    /// for again by its owner is returned as it is.
    static Material* InstantiateForOwner(Material* material, Object* owner);
    /// A material without shader, made on first request.
    static Material* GetHiddenMaterial();
    /// Live materials made by InstantiateForOwner.
    static int GetInstanceCount();

    /// The shader, or the default one.
    Shader* GetShader() const;
    void SetShader(Shader* shader);
    int GetPassCount() const;
    std::string GetTag(const std::string& tag, bool searchAll, const std::string& defaultValue) const;
    bool SetPass(int passIndex);
    bool SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex);
    bool NeedsCameraCopy() const;
    void BecameVisible() const;
    void BecameInvisible() const;
    bool HasScriptPass() const { return m_HasScriptPass; }

    /// Rebuilds the run-time sheet from the shader's defaults and the saved values.
    void BuildProperties();
    Tintvault::PropertySheet& GetOrBuildProperties();
    Tintvault::PropertySheet* GetProperties() const { return m_Properties.get(); }
    /// Drops the sheet and leaves the shader's list of users.
    void DropProperties();

    float GetFloat(int id);
    void SetFloat(int id, float value);
    ColorRGBAf GetColor(int id);
    void SetColor(int id, const ColorRGBAf& color);
    void SetColorComponent(int id, int index, float value);
    Matrix4x4f GetMatrix(int id);
    void SetMatrix(int id, const Matrix4x4f& matrix);
    bool HasProperty(int id);
    /// Instance ID of the texture the sheet (built when missing) holds, else of the saved one; 0 when none
    /// or when it cannot be had. The scale and offset getters read the same way.
    int GetTexture(int id);
    void SetTexture(int id, int textureID);
    Vector2f GetTextureScale(int id);
    Vector2f GetTextureOffset(int id);
    void SetTextureScale(int id, const Vector2f& scale);
    void SetTextureOffset(int id, const Vector2f& offset);
    void SetTextureScaleOffsetComponent(int id, int index, float value);
    void SetTextureRotation(int id, float degrees);
    /// This material's sheet becomes a blend of the two materials' sheets (t clamped to 0..1).
    void LerpProperties(Material& start, Material& end, float t);
    /// This material's sheet becomes a copy of the source's.
    void CopyPropertiesFromMaterial(Material& source);

    /// Bit 31 set: chosen by a script and kept through shader changes.
    int GetRawRenderQueue() const { return m_RenderQueue; }
    int GetRenderQueue() const { return m_RenderQueue & 0x7FFFFFFF; }
    void SetCustomRenderQueue(int queue)
    {
        m_RenderQueue = static_cast<int>(static_cast<unsigned>(queue) | 0x80000000u);
    }
    int GetOwner() const { return m_Owner; }
    const PPtr<Shader>& GetShaderReference() const { return m_Shader; }
    ZelvoPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const ZelvoPropertySheet& GetSavedProperties() const { return m_SavedProperties; }

private:
    void TakeShaderQueue(Shader* shader);
    /// m_Shader resolved; without a look-up while the material is in that shader's list of users.
    Shader* GetOwnShader() const
    {
        Shader* listed = m_UserNode.shader;
        if (listed != nullptr && listed->GetInstanceID() == m_Shader.GetInstanceID())
            return listed;
        return m_Shader;
    }

    PPtr<Shader> m_Shader;
    std::unique_ptr<Tintvault::PropertySheet> m_Properties;
    int m_RenderQueue = 2000;
    int m_Owner = 0;
    ZelvoPropertySheet m_SavedProperties;
    bool m_HasScriptPass = false;
    MaterialUserNode m_UserNode;
};

/// The material, shader, subshader and pass of the last pass set through a material.
struct CurrentMaterial
{
    Material* material = nullptr;
    Shader* shader = nullptr;
    int subShader = 0;
    int pass = 0;
};
extern CurrentMaterial gCurrentMaterial;
} // namespace Zelvo

/// Property values for one immediate draw: records of (property ID, kind, payload) in a fixed buffer.
struct MaterialPropertyBlock
{
    enum
    {
        kCapacity = 144,
        kKindFloat = 0,
        kKindVector = 1,
        kKindMatrix = 2
    };
    unsigned char data[kCapacity] = {};
    int used = 0;
    std::recursive_mutex lock;
    int references = 0;
    /// A block that overflowed has said so once.
    bool reportedFull = false;

    /// False, appending nothing, when the bytes do not fit.
    bool AppendBytes(const void* bytes, int length);
    bool AddFloat(int id, float value);
    bool AddVector(int id, const float value[4]);
    bool AddMatrix(int id, const float value[16]);
    void Clear() { used = 0; }
    /// Sets every record's value in the material's sheet, in order.
    void ApplyTo(Zelvo::Material& material) const;
};
