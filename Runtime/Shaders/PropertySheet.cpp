/*
 * Stores run-time shader values by interned property ID, so one ID can hold a float, a vector, a
 * matrix and a texture environment side by side. Setters write into ordered maps whose entries
 * keep their addresses, and the sheet relies on this: the built-in slot arrays and the texel-size
 * links are raw pointers into its own vector and matrix maps. Matrices and rectangle textures also
 * write companion vectors under derived names, so a vector lookup finds them too. Sheets are
 * filled from parsed definitions, copied or interpolated, and two of them can be installed as the
 * global ones that lookups fall back to.
 */
#include "Runtime/Shaders/PropertySheet.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderTextures.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>
#include <unordered_map>

namespace Tintvault
{
namespace Detail
{
// Plain pointers that own nothing. While a slot is null, FindInPassSheets skips it.
PropertySheet* gGlobalPropertySheets[2] = {nullptr, nullptr};
}

namespace
{

// The order must match BuiltinVector, since the enum value is the index here. The first twenty are
// matrix rows at 4 * matrix + row: row 2 of matrix 1 is index 6, "_World2Object_2".
const char* const kBuiltinVectorNames[kBuiltinVectorCount] = {
    "_Object2World_0",
    "_Object2World_1",
    "_Object2World_2",
    "_Object2World_3",
    "_World2Object_0",
    "_World2Object_1",
    "_World2Object_2",
    "_World2Object_3",
    "_Object2Light0_0",
    "_Object2Light0_1",
    "_Object2Light0_2",
    "_Object2Light0_3",
    "_SpotlightProjectionMatrix0_0",
    "_SpotlightProjectionMatrix0_1",
    "_SpotlightProjectionMatrix0_2",
    "_SpotlightProjectionMatrix0_3",
    "_SpotlightProjectionMatrixB0_0",
    "_SpotlightProjectionMatrixB0_1",
    "_SpotlightProjectionMatrixB0_2",
    "_SpotlightProjectionMatrixB0_3",
    "_ObjectSpaceCameraPos",
    "_LightColor0",
    "_LightHackedDiffuse0",
    "_ModelLightColor0",
    "_SpecularLightColor0",
    "_ObjectSpaceLightPos0",
    "_ObjectCenterModelLightColor0",
    "_PPLAmbient",
    "_SceneAmbient",
    "_MultiModelAmbient",
    "_MultiAmbient",
    "_ModelAmbient",
    "_AddFog",
    "_MultiplyFog",
};

// Same order as BuiltinMatrix. Each name plus "_0" to "_3" must equal its four entries in the
// vector table, so that SetMatrix and the built-in slots reach the same vectors.
const char* const kBuiltinMatrixNames[kBuiltinMatrixCount] = {"_Object2World", "_World2Object",
                                                              "_Object2Light0", "_SpotlightProjectionMatrix0",
                                                              "_SpotlightProjectionMatrixB0"};

// Property IDs of a matrix's four row vectors, indexed by row.
struct MatrixRows
{
    int rows[4];
};

// Row names are interned once per matrix name, not per SetMatrix.
std::unordered_map<int, MatrixRows>& MatrixRowNameCache()
{
    static std::unordered_map<int, MatrixRows> cache(100);
    return cache;
}

// The returned reference outlives later insertions, because an unordered_map keeps its elements in
// place when it rehashes.
const MatrixRows& GetMatrixRows(int id)
{
    auto& cache = MatrixRowNameCache();
    auto found = cache.find(id);
    if (found != cache.end())
        return found->second;
    const std::string name = FastPropertyName::GetName(id);
    MatrixRows rows;
    for (int r = 0; r < 4; ++r)
        rows.rows[r] = FastPropertyName((name + "_" + std::to_string(r)).c_str()).index;
    return cache.emplace(id, rows).first->second;
}

// Builds the companion's name, for instance "_MainTex" gives "_MainTex_TexelSize". This makes and
// interns a string on every call, which AssignTexture avoids while the entry already has its
// texelSize pointer.
int TexelSizeID(int id)
{
    return FastPropertyName((std::string(FastPropertyName::GetName(id)) + "_TexelSize").c_str()).index;
}
} // namespace

// All names are interned on the first call and read from the array afterwards. n is not checked
// and must lie in 0 to 33.
int GetBuiltinVectorID(int n)
{
    static int ids[kBuiltinVectorCount] = {};
    static bool interned = false;
    if (!interned)
    {
        for (int i = 0; i < kBuiltinVectorCount; ++i)
            ids[i] = FastPropertyName(kBuiltinVectorNames[i]).index;
        interned = true;
    }
    return ids[n];
}

// Works as GetBuiltinVectorID does, with n in 0 to 4.
int GetBuiltinMatrixID(int n)
{
    static int ids[kBuiltinMatrixCount] = {};
    static bool interned = false;
    if (!interned)
    {
        for (int i = 0; i < kBuiltinMatrixCount; ++i)
            ids[i] = FastPropertyName(kBuiltinMatrixNames[i]).index;
        interned = true;
    }
    return ids[n];
}

// The texelSize pointers can't be copied as they are, since they point into the other sheet's
// vectors. Each is looked up again in this sheet's m_Vectors, which the initialiser list has
// already filled. Every texture entry of the source must have a texEnv.
PropertySheet::PropertySheet(const PropertySheet& other)
    : m_Floats(other.m_Floats), m_Vectors(other.m_Vectors), m_Matrices(other.m_Matrices)
{
    for (const auto& [id, source] : other.m_Textures)
    {
        TextureProperty& entry = m_Textures[id];
        entry.texEnv = std::make_unique<TexEnv>(*source.texEnv);
        if (source.texelSize != nullptr)
        {
            entry.texelSize = EnsureTexelSize(id);
            *entry.texelSize = *source.texelSize;
        }
    }
}

PropertySheet::~PropertySheet() = default;

float PropertySheet::GetFloat(int id) const
{
    const float* value = FindFloat(id);
    return value != nullptr ? *value : 0.0f;
}

void PropertySheet::SetVectorComponent(int id, int index, float value)
{
    // An index out of range returns before the map is touched, so no vector is created for it.
    if (index < 0 || index > 3)
        return;
    ShaderVector& vector = m_Vectors[id];
    float* components[4] = {&vector.x, &vector.y, &vector.z, &vector.w};
    *components[index] = value;
}

const ShaderVector& PropertySheet::GetVector(int id) const
{
    // Absent vectors share this one zero, so the returned reference never dangles for lack of an
    // entry.
    static const ShaderVector kZero;
    const ShaderVector* value = FindVector(id);
    return value != nullptr ? *value : kZero;
}

void PropertySheet::SetMatrix(int id, const Matrix4x4f& value)
{
    const MatrixRows& rows = GetMatrixRows(id);
    // Row r gathers every fourth element: row 1 takes elements 1, 5, 9 and 13. Assigning through
    // the map overwrites existing entries in place, so built-in slots that point at these rows see
    // the new values.
    for (int r = 0; r < 4; ++r)
        m_Vectors[rows.rows[r]] = ShaderVector{value[r], value[r + 4], value[r + 8], value[r + 12]};
    m_Matrices[id] = value;
}

bool PropertySheet::HasProperty(int id) const
{
    // A texture entry counts even when only its scale or offset was set and no texture is
    // assigned.
    return m_Floats.count(id) != 0 || m_Vectors.count(id) != 0 || m_Matrices.count(id) != 0 ||
           m_Textures.count(id) != 0;
}

// Keeps the rule that an entry handed out has a texEnv, which the setters and the copying code
// dereference without a check.
PropertySheet::TextureProperty& PropertySheet::GetOrCreateTexEnv(int id)
{
    TextureProperty& entry = m_Textures[id];
    if (entry.texEnv == nullptr)
        entry.texEnv = std::make_unique<TexEnv>();
    return entry;
}

ShaderVector* PropertySheet::EnsureTexelSize(int id)
{
    // emplace leaves an existing vector alone, so the (1, 1, 0, 0) default applies to a new one
    // only. The pointer stays good while the map entry exists.
    auto inserted = m_Vectors.emplace(TexelSizeID(id), ShaderVector{1.0f, 1.0f, 0.0f, 0.0f});
    return &inserted.first->second;
}

void PropertySheet::AssignTexture(TextureProperty& entry, int id, int textureID, bool checkDimension)
{
    ShaderTextureInfo info;
    DescribeShaderTexture(textureID, info);
    if (info.dimension == kTexDimRect)
    {
        if (entry.texelSize == nullptr)
            entry.texelSize = EnsureTexelSize(id);
        *entry.texelSize = ShaderVector{info.texelSizeX, info.texelSizeY, static_cast<float>(info.glWidth),
                                        static_cast<float>(info.glHeight)};
    }
    else
    {
        // Only the link is dropped; the companion vector stays in m_Vectors.
        entry.texelSize = nullptr;
    }
    if (!checkDimension)
        return;
    // The check comes after the assignment and only logs, so a mismatched texture stays in place.
    const int declared = entry.texEnv->declaredDimension;
    if (declared != kTexDimAny && declared != info.dimension)
    {
        ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                           TextureDimensionName(info.dimension), TextureDimensionName(declared),
                           FastPropertyName::GetName(id)));
    }
}

TexEnv& PropertySheet::SetTexture(int id, int textureID)
{
    TextureProperty& entry = GetOrCreateTexEnv(id);
    if (textureID == 0)
    {
        // Clearing skips the texture lookup and the dimension check.
        entry.texEnv->SetTexture(0, 0, kTexDimNone);
        entry.texelSize = nullptr;
        return *entry.texEnv;
    }
    ShaderTextureInfo info;
    DescribeShaderTexture(textureID, info);
    entry.texEnv->SetTexture(textureID, info.glName, info.dimension);
    AssignTexture(entry, id, textureID, true);
    return *entry.texEnv;
}

void PropertySheet::SetTextureWithScaleOffset(int id, int textureID, float scaleX, float scaleY,
                                              float offsetX, float offsetY)
{
    // Same path as SetTexture, but the scale and offset are set along with the texture; for ID 0
    // they are not used.
    TextureProperty& entry = GetOrCreateTexEnv(id);
    if (textureID == 0)
    {
        entry.texEnv->SetTexture(0, 0, kTexDimNone);
        entry.texelSize = nullptr;
        return;
    }
    ShaderTextureInfo info;
    DescribeShaderTexture(textureID, info);
    entry.texEnv->SetTexture(textureID, info.glName, info.dimension);
    entry.texEnv->SetOffset(offsetX, offsetY);
    entry.texEnv->SetScale(scaleX, scaleY);
    AssignTexture(entry, id, textureID, true);
}

void PropertySheet::SetTextureScale(int id, float x, float y)
{
    GetOrCreateTexEnv(id).texEnv->SetScale(x, y);
}

void PropertySheet::SetTextureOffset(int id, float x, float y)
{
    GetOrCreateTexEnv(id).texEnv->SetOffset(x, y);
}

void PropertySheet::SetTextureScaleOffsetComponent(int id, int index, float value)
{
    GetOrCreateTexEnv(id).texEnv->SetScaleOffsetComponent(index, value);
}

void PropertySheet::SetTextureRotation(int id, float degrees)
{
    GetOrCreateTexEnv(id).texEnv->SetRotation(degrees);
}

// Only slot n is sure to be filled on return; slots not asked for yet may be null. An existing
// vector keeps its value, and n must be in 0 to 33.
PropertySheet::VectorSlots& PropertySheet::GetBuiltinVector(int n)
{
    if (m_BuiltinVectors == nullptr)
    {
        m_BuiltinVectors = std::make_unique<VectorSlots>();
        m_BuiltinVectors->fill(nullptr);
    }
    auto inserted = m_Vectors.emplace(GetBuiltinVectorID(n), ShaderVector{1.0f, 0.0f, 0.0f, 0.0f});
    (*m_BuiltinVectors)[static_cast<size_t>(n)] = &inserted.first->second;
    return *m_BuiltinVectors;
}

PropertySheet::VectorSlots& PropertySheet::GetBuiltinMatrix(int n)
{
    if (m_BuiltinMatrices == nullptr)
    {
        m_BuiltinMatrices = std::make_unique<std::array<Matrix4x4f*, kBuiltinMatrixCount>>();
        m_BuiltinMatrices->fill(nullptr);
    }
    auto inserted = m_Matrices.emplace(GetBuiltinMatrixID(n), Matrix4x4f());
    (*m_BuiltinMatrices)[static_cast<size_t>(n)] = &inserted.first->second;
    // Matrix n owns vectors 4n to 4n + 3, so matrix 3 fills slots 12 to 15. The rows are created
    // but not computed from the matrix; SetMatrix is what writes both together.
    VectorSlots* slots = nullptr;
    for (int r = 0; r < 4; ++r)
        slots = &GetBuiltinVector(4 * n + r);
    return *slots;
}

// Null until GetBuiltinMatrix(n) has run on this sheet, even if SetMatrix has stored that matrix
// by ID.
Matrix4x4f* PropertySheet::GetBuiltinMatrixValue(int n) const
{
    return m_BuiltinMatrices != nullptr ? (*m_BuiltinMatrices)[static_cast<size_t>(n)] : nullptr;
}

void PropertySheet::CopyProperties(const PropertySheet& source)
{
    for (const auto& [id, value] : source.m_Floats)
        m_Floats[id] = value;
    for (const auto& [id, value] : source.m_Vectors)
        m_Vectors[id] = value;
    for (const auto& [id, value] : source.m_Matrices)
        m_Matrices[id] = value;
    for (const auto& [id, sourceEntry] : source.m_Textures)
    {
        TextureProperty& entry = m_Textures[id];
        // The old environment is destroyed here, so pointers or references to it obtained earlier
        // from this sheet are no longer valid.
        entry.texEnv = std::make_unique<TexEnv>(*sourceEntry.texEnv);
        entry.texelSize = nullptr;
        if (sourceEntry.texelSize != nullptr)
        {
            // The link must lead to this sheet's own vector, not the source's.
            entry.texelSize = EnsureTexelSize(id);
            *entry.texelSize = *sourceEntry.texelSize;
        }
    }
}

// A property missing from b counts as zero: 2 in a with t = 0.25 gives 1.5, or 2.5 if b holds 4.
// Properties found only in b are not visited, matrices and textures are left as they are, and t is
// not clamped.
void PropertySheet::Lerp(const PropertySheet& a, const PropertySheet& b, float t)
{
    for (const auto& [id, value] : a.m_Floats)
        m_Floats[id] = value * (1.0f - t) + t * b.GetFloat(id);
    for (const auto& [id, value] : a.m_Vectors)
    {
        const ShaderVector& other = b.GetVector(id);
        m_Vectors[id] = ShaderVector{value.x * (1.0f - t) + other.x * t, value.y * (1.0f - t) + other.y * t,
                                     value.z * (1.0f - t) + other.z * t, value.w * (1.0f - t) + other.w * t};
    }
}

// The caller owns the returned sheet.
PropertySheet* CreatePropertySheet(const PropertyDefinitionList& definitions)
{
    PropertySheet* sheet = new PropertySheet();
    for (const auto& definition : definitions)
    {
        const int id = definition->name.index;
        switch (definition->kind)
        {
        case kPropertyColor:
        case kPropertyVector:
            sheet->SetVectorXYZW(id, definition->value[0], definition->value[1], definition->value[2],
                                 definition->value[3]);
            break;
        case kPropertyFloat:
        case kPropertyRange:
            sheet->SetFloat(id, definition->value[0]);
            break;
        case kPropertyTexture:
            // A texture definition without options adds no entry, so FindTexEnv returns null for
            // it.
            if (definition->texture != nullptr)
            {
                PropertySheet::TextureProperty& entry = sheet->GetOrCreateTexEnv(id);
                entry.texEnv = std::make_unique<TexEnv>(*definition->texture);
                entry.texelSize = nullptr;
            }
            break;
        default:
            break;
        }
    }
    return sheet;
}

// The first definition of a name wins. As into grows during the loop, a name repeated within from
// is also added just once.
void MergePropertyDefinitions(PropertyDefinitionList& into, const PropertyDefinitionList& from)
{
    for (const auto& definition : from)
    {
        const PropertyDefinition* existing = nullptr;
        for (const auto& candidate : into)
        {
            if (candidate->name == definition->name)
            {
                existing = candidate.get();
                break;
            }
        }
        if (existing != nullptr)
        {
            // Differing kinds are reported only if neither is a plain vector: colour against float
            // prints, colour against vector does not. Either way the existing definition is kept.
            if (existing->kind != definition->kind && existing->kind != kPropertyVector &&
                definition->kind != kPropertyVector)
                ConsolePrintf("Global type mismatch on %s\n", definition->name.GetName());
            continue;
        }
        auto copy = std::make_unique<PropertyDefinition>();
        copy->name = definition->name;
        copy->description = definition->description;
        copy->kind = definition->kind;
        for (int i = 0; i < 4; ++i)
            copy->value[i] = definition->value[i];
        if (definition->texture != nullptr)
            copy->texture = std::make_unique<TexturePropertyOptions>(*definition->texture);
        into.push_back(std::move(copy));
    }
}

// Stores the pointer without deleting the sheet it replaces. Other slot numbers store nothing, and
// the slot is returned unchanged in both cases.
int SetGlobalPropertySheet(int slot, PropertySheet* sheet)
{
    if (slot == 0 || slot == 1)
        Detail::gGlobalPropertySheets[slot] = sheet;
    return slot;
}
} // namespace Tintvault
