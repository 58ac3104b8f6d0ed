#pragma once
// Run-time shader property values: floats, vectors (colours too), matrices and texture environments keyed
// by property ID. One per material, two per parsed shader (defaults and statics) and the global sheets.
// Never stored: materials and shaders keep their saved values in ZelvoPropertySheet.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/Tintvault/PropertyDefinition.h"

#include <array>
#include <map>
#include <memory>

namespace Tintvault
{
enum
{
    kBuiltinVectorCount = 34,
    kBuiltinMatrixCount = 5
};

/// Fast slots of the built-in vectors (the rows of the built-in matrices come first, four per matrix).
enum BuiltinVector
{
    kBuiltinObject2World0 = 0,
    kBuiltinWorld2Object0 = 4,
    kBuiltinObject2Light00 = 8,
    kBuiltinSpotlightProjection00 = 12,
    kBuiltinSpotlightProjectionB00 = 16,
    kBuiltinObjectSpaceCameraPos = 20,
    kBuiltinLightColor0 = 21,
    kBuiltinLightHackedDiffuse0 = 22,
    kBuiltinModelLightColor0 = 23,
    kBuiltinSpecularLightColor0 = 24,
    kBuiltinObjectSpaceLightPos0 = 25,
    kBuiltinObjectCenterModelLightColor0 = 26,
    kBuiltinPPLAmbient = 27,
    kBuiltinSceneAmbient = 28,
    kBuiltinMultiModelAmbient = 29,
    kBuiltinMultiAmbient = 30,
    kBuiltinModelAmbient = 31,
    kBuiltinAddFog = 32,
    kBuiltinMultiplyFog = 33
};

enum BuiltinMatrix
{
    kBuiltinMatrixObject2World = 0,
    kBuiltinMatrixWorld2Object = 1,
    kBuiltinMatrixObject2Light0 = 2,
    kBuiltinMatrixSpotlightProjection0 = 3,
    kBuiltinMatrixSpotlightProjectionB0 = 4
};

class PropertySheet
{
public:
    struct TextureProperty
    {
        std::unique_ptr<TexEnv> texEnv;
        /// The "_TexelSize" companion in this sheet's vectors while a "2D rectangle" texture is assigned.
        ShaderVector* texelSize = nullptr;
    };
    using Floats = std::map<int, float>;
    using Vectors = std::map<int, ShaderVector>;
    using Matrices = std::map<int, Matrix4x4f>;
    using Textures = std::map<int, TextureProperty>;
    using VectorSlots = std::array<ShaderVector*, kBuiltinVectorCount>;

    PropertySheet() = default;
    /// Independent texture environments; the built-in slot arrays are not carried over.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet();

    void SetFloat(int id, float value) { m_Floats[id] = value; }
    float* FindFloat(int id) { return Find(m_Floats, id); }
    const float* FindFloat(int id) const { return Find(m_Floats, id); }
    float GetFloat(int id) const;

    void SetVector(int id, const ShaderVector& value) { m_Vectors[id] = value; }
    void SetVectorXYZW(int id, float x, float y, float z, float w)
    {
        SetVector(id, ShaderVector{x, y, z, w});
    }
    /// An absent vector is inserted as zeros with that component set.
    void SetVectorComponent(int id, int index, float value);
    ShaderVector* FindVector(int id) { return Find(m_Vectors, id); }
    const ShaderVector* FindVector(int id) const { return Find(m_Vectors, id); }
    const ShaderVector& GetVector(int id) const;

    /// Also sets the four row vectors "<name>_0" .. "<name>_3".
    void SetMatrix(int id, const Matrix4x4f& value);
    const Matrix4x4f* FindMatrix(int id) const { return Find(m_Matrices, id); }

    bool HasProperty(int id) const;

    TexEnv* FindTexEnv(int id)
    {
        TextureProperty* entry = Find(m_Textures, id);
        return entry != nullptr ? entry->texEnv.get() : nullptr;
    }
    const TexEnv* FindTexEnv(int id) const
    {
        const TextureProperty* entry = Find(m_Textures, id);
        return entry != nullptr ? entry->texEnv.get() : nullptr;
    }
    TextureProperty& GetOrCreateTexEnv(int id);
    /// textureID is the texture's instance ID, 0 for none. A texture whose dimension does not fit the
    /// declared one is logged and still assigned.
    TexEnv& SetTexture(int id, int textureID);
    void SetTextureWithScaleOffset(int id, int textureID, float scaleX, float scaleY, float offsetX,
                                   float offsetY);
    void SetTextureScale(int id, float x, float y);
    void SetTextureOffset(int id, float x, float y);
    void SetTextureScaleOffsetComponent(int id, int index, float value);
    void SetTextureRotation(int id, float degrees);

    /// The slot array after making sure vector n exists (as (1, 0, 0, 0) when new).
    VectorSlots& GetBuiltinVector(int n);
    /// As GetBuiltinVector for the matrix's four rows, after making sure matrix n exists (identity).
    VectorSlots& GetBuiltinMatrix(int n);
    Matrix4x4f* GetBuiltinMatrixValue(int n) const;

    /// Inserts or overwrites every value of source; texture environments are replaced by copies.
    void CopyProperties(const PropertySheet& source);
    /// This sheet's floats and vectors become a·(1 - t) + b·t for the properties of a.
    void Lerp(const PropertySheet& a, const PropertySheet& b, float t);

    const Floats& GetFloats() const { return m_Floats; }
    const Vectors& GetVectors() const { return m_Vectors; }
    const Matrices& GetMatrices() const { return m_Matrices; }
    const Textures& GetTextures() const { return m_Textures; }

private:
    // Passes look properties up for every state and stage they apply: these stay inline.
    template <class Map>
    static auto Find(Map& map, int id) -> decltype(&map.begin()->second)
    {
        auto found = map.find(id);
        return found != map.end() ? &found->second : nullptr;
    }

    void AssignTexture(TextureProperty& entry, int id, int textureID, bool checkDimension);
    ShaderVector* EnsureTexelSize(int id);

    Floats m_Floats;
    Vectors m_Vectors;
    Matrices m_Matrices;
    Textures m_Textures;
    std::unique_ptr<VectorSlots> m_BuiltinVectors;
    std::unique_ptr<std::array<Matrix4x4f*, kBuiltinMatrixCount>> m_BuiltinMatrices;
};

/// A new sheet holding the definitions' defaults; a later definition of a name overwrites an earlier one.
PropertySheet* CreatePropertySheet(const PropertyDefinitionList& definitions);
/// Appends deep copies of the definitions of from that into lacks; a kind conflict is printed.
void MergePropertyDefinitions(PropertyDefinitionList& into, const PropertyDefinitionList& from);

namespace Detail
{
extern PropertySheet* gGlobalPropertySheets[2];
}

/// The global sheets: slot 0 holds the global shader properties; slot 1 is searched first when filled.
inline PropertySheet* GetGlobalPropertySheet(int slot)
{
    return slot == 0 || slot == 1 ? Detail::gGlobalPropertySheets[slot] : nullptr;
}
int SetGlobalPropertySheet(int slot, PropertySheet* sheet);

/// What a pass sees of a property: find(sheet) on the active sheet, then on global sheet 1 when filled,
/// then on global sheet 0; the first non-null answer, or null.
template <class Find>
auto FindInPassSheets(const PropertySheet* active, Find find) -> decltype(find(*active))
{
    if (active != nullptr)
    {
        if (auto* value = find(*active))
            return value;
    }
    if (const PropertySheet* global = GetGlobalPropertySheet(1))
    {
        if (auto* value = find(*global))
            return value;
    }
    const PropertySheet* global = GetGlobalPropertySheet(0);
    return global != nullptr ? find(*global) : nullptr;
}

/// The interned IDs of the built-in vectors and matrices.
int GetBuiltinVectorID(int n);
int GetBuiltinMatrixID(int n);
} // namespace Tintvault
