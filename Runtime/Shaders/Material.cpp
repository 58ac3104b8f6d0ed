/*
 * Joins a shader with property values and feeds them to the pass being set. The saved properties
 * are what is serialized; a run-time sheet is built from the shader's defaults with the saved
 * values written over them. SetPass makes that sheet the shader's active one before the pass is
 * set and records the material in gCurrentMaterial. BuildProperties enters the material in its
 * shader's list of users, and DropProperties takes it out again. A property block packs values
 * into a byte buffer and replays them into a material's sheet.
 */
#include "Runtime/Shaders/Material.h"
#include "Runtime/BaseClasses/HideFlags.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/CameraCopyFlag.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace Tintvault;

namespace Zelvo
{
IMPLEMENT_OBJECT_CLASS(Material);

CurrentMaterial gCurrentMaterial;

namespace
{
// Cleared by the destructor, so a destroyed hidden material is made anew on the next request.
Material* gHiddenMaterial = nullptr;
int gInstanceCount = 0;

// Wraps an already interned ID as a search key for the saved maps without looking up its text;
// FastPropertyName compares by index alone.
FastPropertyName NameOf(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

ParsedShader* ParsedOf(Shader* shader)
{
    return shader != nullptr ? shader->GetParsedShader() : nullptr;
}
} // namespace

Material::Material(int mode) : NamedObject(mode)
{
    m_UserNode.material = this;
}

// Shared pointers to this material are cleared first: gCurrentMaterial is reset whole, shader and
// pass included, so nothing reads a dead object through it.
Material::~Material()
{
    if (gCurrentMaterial.material == this)
        gCurrentMaterial = CurrentMaterial();
    if (gHiddenMaterial == this)
        gHiddenMaterial = nullptr;
    if (m_Owner != 0)
        gInstanceCount--;
    m_Properties.reset();
    m_UserNode.Unlink();
}

void Material::TakeShaderQueue(Shader* shader)
{
    // Bit 31 marks a queue chosen through SetCustomRenderQueue: 3000 is stored as 0x80000BB8 and
    // is left alone here. An unmarked queue follows the shader, and keeps its value when there is
    // no parsed shader.
    if ((m_RenderQueue & 0x80000000) != 0)
        return;
    ParsedShader* parsed = ParsedOf(shader);
    if (parsed != nullptr)
        m_RenderQueue = parsed->GetQueue();
}

Shader* Material::GetShader() const
{
    Shader* shader = GetOwnShader();
    return shader != nullptr ? shader : Shader::GetDefault();
}

// Applies the shader's defaults to a new sheet and the saved values after them, so a saved value
// wins where both name a property. The previous sheet is freed first: references to it become
// invalid, and values set only at run time are lost.
void Material::BuildProperties()
{
    m_Properties.reset();
    // Kept apart from the shader used below: when it is null the default shader supplies the
    // sheet, but the material does not join that shader's list of users.
    Shader* own = m_Shader;
    Shader* shader = own != nullptr ? own : Shader::GetDefault();
    if (shader == nullptr)
    {
        // An empty sheet rather than none, because GetOrBuildProperties dereferences the result
        // unchecked.
        m_Properties = std::make_unique<PropertySheet>();
        return;
    }
    TakeShaderQueue(shader);
    m_Properties.reset(shader->MakeProperties());
    // Both calls have to run, so their results are stored first; joining the calls with || would
    // skip the saved properties once the defaults had cleared something. They come before the
    // values are assigned, so a cleared texture does not reach the sheet.
    const bool clearedDefaults = shader->GetDefaultProperties().ClearTexturesOfWrongDimension(*m_Properties);
    const bool clearedSaved = m_SavedProperties.ClearTexturesOfWrongDimension(*m_Properties);
    if (clearedDefaults || clearedSaved)
        ZELVO_LOG("The material had textures of the wrong type assigned. Texture bindings cleared", kLogError,
                  GetInstanceID());
    shader->GetDefaultProperties().AssignDeclaredValues(*m_Properties);
    m_SavedProperties.AssignDeclaredValues(*m_Properties);
    if (own != nullptr)
        own->AddMaterialUser(*this, m_UserNode);
}

PropertySheet& Material::GetOrBuildProperties()
{
    if (m_Properties == nullptr)
        BuildProperties();
    return *m_Properties;
}

// Values set only at run time go with the sheet. The next GetOrBuildProperties builds a new one
// and, when the material has its own shader, joins the list again.
void Material::DropProperties()
{
    m_Properties.reset();
    m_UserNode.Unlink();
}

void Material::SetShader(Shader* shader)
{
    // The node is still in the old shader's list and has to leave it before BuildProperties enters
    // it in the new one.
    m_UserNode.Unlink();
    m_Shader = shader;
    if (shader != nullptr)
    {
        // The defaults go into the saved properties before the rebuild reads them. Later setters
        // depend on this too, since they keep a value only where they find a saved entry.
        m_SavedProperties.AddMissing(shader->GetDefaultProperties());
        BuildProperties();
        SetDirty();
        // Only raised here, never lowered, since another material may still need the copy when
        // this one does not.
        if (NeedsCameraCopy())
            SetCameraCopyNeeded(true);
        return;
    }
    SetDirty();
    TakeShaderQueue(Shader::GetDefault());
}

// Loading may have changed the shader and the saved values, so the sheet made from the old ones is
// dropped and rebuilt on first use. The queue and the script pass flag are not serialized; they
// are taken from the shader here, except for a custom queue, which stays.
void Material::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_Properties.reset();
    m_UserNode.Unlink();
    Shader* shader = GetShader();
    TakeShaderQueue(shader);
    ParsedShader* parsed = ParsedOf(shader);
    m_HasScriptPass = parsed != nullptr && parsed->GetNeedsVisibilityCallbacks();
}

void Material::Reset()
{
    Super::Reset();
    m_Properties.reset();
    m_UserNode.Unlink();
    // Edited values are discarded and the shader's defaults take their place; m_Shader itself is
    // not touched here.
    m_SavedProperties = ZelvoPropertySheet();
    Shader* shader = GetShader();
    if (shader != nullptr)
        m_SavedProperties.AddMissing(shader->GetDefaultProperties());
    BuildProperties();
}

Material* Material::CreateMaterial(Shader& shader, int hideFlags)
{
    Material* material = static_cast<Material*>(Object::Produce(ClassID(Material)));
    material->SetHideFlags(hideFlags);
    material->m_Name = shader.GetName();
    // The shader and the saved values must be in place before BuildProperties, which reads both.
    material->m_Shader = &shader;
    material->m_SavedProperties.AddMissing(shader.GetDefaultProperties());
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialFromShaderText(const std::string& text, int hideFlags)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID(Shader)));
    shader->SetHideFlags(hideFlags);
    shader->SetScript(text);
    return CreateMaterial(*shader, hideFlags);
}

Material* Material::CreateMaterialFromBuiltinShader(int localID, const std::string& text, int hideFlags)
{
    if (Shader* shader = static_cast<Shader*>(GetBuiltinFileObject(ClassID(Shader), localID, hideFlags)))
        return CreateMaterial(*shader, hideFlags);
    return CreateMaterialFromShaderText(text, hideFlags);
}

Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
{
    Material* material = static_cast<Material*>(Object::Produce(ClassID(Material)));
    material->SetHideFlags(hideFlags);
    material->m_Name = source.m_Name;
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddMissing(source.m_SavedProperties);
    // Takes the queue from the shader, so one the source got from SetCustomRenderQueue is not
    // carried over.
    material->BuildProperties();
    return material;
}

Material* Material::InstantiateForOwner(Material* material, Object* owner)
{
    if (material == nullptr)
        material = GetBuiltinResource<Material>("Default-Diffuse.mat", 15);
    if (material == nullptr)
        return nullptr;
    const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    // An instance its owner already holds comes back unchanged, so repeated calls do not pile up
    // copies. Another owner's instance is copied again, and "Wood (Instance)" becomes "Wood
    // (Instance) (Instance)".
    if (material->m_Owner == ownerID)
        return material;
    Material* instance = static_cast<Material*>(Object::Produce(ClassID(Material)));
    instance->m_Name = material->m_Name + " (Instance)";
    instance->m_Shader = material->m_Shader;
    instance->m_Owner = ownerID;
    gInstanceCount++;
    // Copying the sheet carries over values set only at run time, such as matrices. Without a
    // sheet nothing is built here; the instance builds its own on first use.
    if (material->m_Properties != nullptr)
        instance->m_Properties = std::make_unique<PropertySheet>(*material->m_Properties);
    instance->m_SavedProperties = material->m_SavedProperties;
    // BuildProperties does not run for a copied sheet, so the list entry it would have made is
    // added by hand.
    if (Shader* shader = instance->m_Shader)
        shader->AddMaterialUser(*instance, instance->m_UserNode);
    // Copied raw, bit 31 included, so a custom queue stays custom in the instance.
    instance->m_RenderQueue = material->m_RenderQueue;
    instance->m_HasScriptPass = material->m_HasScriptPass;
    return instance;
}

Material* Material::GetHiddenMaterial()
{
    if (gHiddenMaterial == nullptr)
    {
        gHiddenMaterial = static_cast<Material*>(Object::Produce(ClassID(Material)));
        gHiddenMaterial->SetHideFlags(kHideFlagsHideAndDontSave);
    }
    return gHiddenMaterial;
}

int Material::GetInstanceCount()
{
    return gInstanceCount;
}

int Material::GetPassCount() const
{
    ParsedShader* parsed = ParsedOf(GetShader());
    // Counts the first subshader alone, the one SetPass uses. Without a parsed shader or a
    // subshader the count is 0.
    return parsed != nullptr && parsed->GetSubShaderCount() > 0 ? parsed->GetSubShader(0).GetPassCount() : 0;
}

std::string Material::GetTag(const std::string& tag, bool searchAll, const std::string& defaultValue) const
{
    // Reads m_Shader and not GetShader, so a material without a shader answers defaultValue
    // instead of the default shader's tag.
    Shader* shader = m_Shader;
    return shader != nullptr ? shader->GetTag(tag, searchAll, defaultValue) : defaultValue;
}

bool Material::SetPass(int passIndex)
{
    // Recorded before the pass is set, so code that runs during Shader::SetPass already finds this
    // material; the shader field stays null until that call returns.
    gCurrentMaterial = CurrentMaterial{this, nullptr, 0, passIndex};
    Shader* shader = GetOwnShader();
    if (shader != nullptr)
    {
        // The sheet must be active before Shader::SetPass, because the pass reads its values
        // there. When the default shader steps in, it gets no sheet from this material.
        PropertySheet& sheet = GetOrBuildProperties();
        if (ParsedShader* parsed = shader->GetParsedShader())
            parsed->SetActiveSheet(&sheet);
    }
    else
    {
        shader = Shader::GetDefault();
    }
    const bool result = Shader::SetPass(shader, 0, passIndex);
    gCurrentMaterial.shader = shader;
    return result;
}

// Draws with the given shader but with this material's values, so the sheet is made active on that
// shader and not on the material's own. A null shader is recorded and fails before any sheet is
// built.
bool Material::SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex)
{
    gCurrentMaterial = CurrentMaterial{this, shader, subShaderIndex, passIndex};
    if (shader == nullptr)
        return false;
    PropertySheet& sheet = GetOrBuildProperties();
    if (ParsedShader* parsed = shader->GetParsedShader())
        parsed->SetActiveSheet(&sheet);
    return Shader::SetPass(shader, subShaderIndex, passIndex);
}

bool Material::NeedsCameraCopy() const
{
    Shader* shader = m_Shader;
    ParsedShader* parsed = ParsedOf(shader);
    return parsed != nullptr && parsed->GetNeedsScreenCopy();
}

void Material::BecameVisible() const
{
    if (Shader* shader = GetShader())
        shader->BecameVisible();
}

void Material::BecameInvisible() const
{
    if (Shader* shader = GetShader())
        shader->BecameInvisible();
}

float Material::GetFloat(int id)
{
    return GetOrBuildProperties().GetFloat(id);
}

// Writes the sheet, then the saved entry if there is one. A property without a saved entry changes
// only until the next rebuild and does not mark the material dirty. The colour, texture, scale and
// offset setters follow the same pattern.
void Material::SetFloat(int id, float value)
{
    GetOrBuildProperties().SetFloat(id, value);
    auto saved = m_SavedProperties.m_Floats.find(NameOf(id));
    if (saved != m_SavedProperties.m_Floats.end())
    {
        saved->second = value;
        SetDirty();
    }
}

ColorRGBAf Material::GetColor(int id)
{
    const ShaderVector& v = GetOrBuildProperties().GetVector(id);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

void Material::SetColor(int id, const ColorRGBAf& color)
{
    GetOrBuildProperties().SetVectorXYZW(id, color.r, color.g, color.b, color.a);
    auto saved = m_SavedProperties.m_Colors.find(NameOf(id));
    if (saved != m_SavedProperties.m_Colors.end())
    {
        saved->second = color;
        SetDirty();
    }
}

void Material::SetColorComponent(int id, int index, float value)
{
    // Indices 0 to 3 stand for r, g, b and a; others are ignored before a sheet is built.
    if (index < 0 || index > 3)
        return;
    GetOrBuildProperties().SetVectorComponent(id, index, value);
    auto saved = m_SavedProperties.m_Colors.find(NameOf(id));
    if (saved != m_SavedProperties.m_Colors.end())
    {
        float* components[4] = {&saved->second.r, &saved->second.g, &saved->second.b, &saved->second.a};
        *components[index] = value;
        SetDirty();
    }
}

Matrix4x4f Material::GetMatrix(int id)
{
    const Matrix4x4f* value = GetOrBuildProperties().FindMatrix(id);
    // A property for which the sheet has no matrix reads as a default-constructed one.
    return value != nullptr ? *value : Matrix4x4f();
}

void Material::SetMatrix(int id, const Matrix4x4f& matrix)
{
    // Goes to the sheet alone, so the matrix is gone after the next BuildProperties.
    GetOrBuildProperties().SetMatrix(id, matrix);
}

bool Material::HasProperty(int id)
{
    return GetOrBuildProperties().HasProperty(id);
}

int Material::GetTexture(int id)
{
    // The sheet holds what the material draws, saved or not (a built-in material saves no texture entry);
    // a saved entry the shader does not declare is in the saved properties alone.
    int textureID = 0;
    if (const TexEnv* texEnv = GetOrBuildProperties().FindTexEnv(id))
        textureID = texEnv->textureID;
    else
    {
        auto saved = m_SavedProperties.m_TexEnvs.find(NameOf(id));
        if (saved == m_SavedProperties.m_TexEnvs.end())
            return 0;
        textureID = saved->second.m_Texture.GetInstanceID();
    }
    return Object::IsInstanceIDAvailable(textureID) ? textureID : 0;
}

void Material::SetTexture(int id, int textureID)
{
    GetOrBuildProperties().SetTexture(id, textureID);
    auto saved = m_SavedProperties.m_TexEnvs.find(NameOf(id));
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Texture.SetInstanceID(textureID);
        SetDirty();
    }
}

Vector2f Material::GetTextureScale(int id)
{
    if (const TexEnv* texEnv = GetOrBuildProperties().FindTexEnv(id))
        return Vector2f(texEnv->scale[0], texEnv->scale[1]);
    auto saved = m_SavedProperties.m_TexEnvs.find(NameOf(id));
    // A property found in neither place reads as scale 1, which leaves coordinates unchanged; the
    // offset getter answers 0 for the same reason.
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Scale : Vector2f(1.0f, 1.0f);
}

Vector2f Material::GetTextureOffset(int id)
{
    if (const TexEnv* texEnv = GetOrBuildProperties().FindTexEnv(id))
        return Vector2f(texEnv->offset[0], texEnv->offset[1]);
    auto saved = m_SavedProperties.m_TexEnvs.find(NameOf(id));
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Offset : Vector2f(0.0f, 0.0f);
}

void Material::SetTextureScale(int id, const Vector2f& scale)
{
    GetOrBuildProperties().SetTextureScale(id, scale.x, scale.y);
    auto saved = m_SavedProperties.m_TexEnvs.find(NameOf(id));
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        SetDirty();
    }
}

void Material::SetTextureOffset(int id, const Vector2f& offset)
{
    GetOrBuildProperties().SetTextureOffset(id, offset.x, offset.y);
    auto saved = m_SavedProperties.m_TexEnvs.find(NameOf(id));
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Offset = offset;
        SetDirty();
    }
}

void Material::SetTextureScaleOffsetComponent(int id, int index, float value)
{
    // Indices 0 and 1 are the scale's x and y, 2 and 3 the offset's: index 2 with 0.5 sets the x
    // offset to 0.5. Others are ignored.
    if (index < 0 || index > 3)
        return;
    GetOrBuildProperties().SetTextureScaleOffsetComponent(id, index, value);
    auto saved = m_SavedProperties.m_TexEnvs.find(NameOf(id));
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        float* components[4] = {&saved->second.m_Scale.x, &saved->second.m_Scale.y, &saved->second.m_Offset.x,
                                &saved->second.m_Offset.y};
        *components[index] = value;
        SetDirty();
    }
}

void Material::SetTextureRotation(int id, float degrees)
{
    // No saved entry is written, so a rebuild loses the rotation.
    GetOrBuildProperties().SetTextureRotation(id, degrees);
}

void Material::LerpProperties(Material& start, Material& end, float t)
{
    // A t of 1.5 blends as 1. Start or end may be this material, whose sheet Lerp then both reads
    // and writes. The saved values stay as they are.
    t = std::clamp(t, 0.0f, 1.0f);
    PropertySheet& a = start.GetOrBuildProperties();
    PropertySheet& b = end.GetOrBuildProperties();
    GetOrBuildProperties().Lerp(a, b, t);
}

void Material::CopyPropertiesFromMaterial(Material& source)
{
    PropertySheet& sheet = source.GetOrBuildProperties();
    if (&source == this)
        return;
    // Replaces the sheet alone; shader and saved values remain this material's own, and a rebuild
    // returns to them.
    m_Properties = std::make_unique<PropertySheet>(sheet);
}

template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shader, "m_Shader", 2);
    // A safe read of another version stops after the shader reference and leaves the saved
    // properties as they were. Other transfer types drop the check at compile time.
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (!transfer.IsCurrentVersion())
            return;
    }
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

IMPLEMENT_OBJECT_SERIALIZE(Material)
} // namespace Zelvo

// A rejected value leaves both data and used unchanged. The error is given once per block, and
// Clear does not rearm it.
bool MaterialPropertyBlock::AppendBytes(const void* bytes, int length)
{
    if (length < 0 || used + length > kCapacity)
    {
        if (!reportedFull)
        {
            reportedFull = true;
            ErrorString(
                Format("MaterialPropertyBlock is full: %d of %d bytes used, %d more do not fit; the value is "
                       "dropped",
                       used, static_cast<int>(kCapacity), length));
        }
        return false;
    }
    std::memcpy(data + used, bytes, static_cast<size_t>(length));
    used += length;
    return true;
}

namespace
{
template <int N>
bool AppendRecord(MaterialPropertyBlock& block, int id, int kind, const float* values)
{
    // Four bytes of ID, four of kind, then N floats: 12 bytes for a float, 24 for a vector, 72 for
    // a matrix, so two matrices fill the 144 bytes exactly. Appending the record whole keeps a
    // full buffer from ending in half a record.
    unsigned char record[8 + 4 * N];
    std::memcpy(record, &id, 4);
    std::memcpy(record + 4, &kind, 4);
    std::memcpy(record + 8, values, 4 * N);
    return block.AppendBytes(record, static_cast<int>(sizeof(record)));
}
} // namespace

bool MaterialPropertyBlock::AddFloat(int id, float value)
{
    return AppendRecord<1>(*this, id, kKindFloat, &value);
}

bool MaterialPropertyBlock::AddVector(int id, const float value[4])
{
    return AppendRecord<4>(*this, id, kKindVector, value);
}

bool MaterialPropertyBlock::AddMatrix(int id, const float value[16])
{
    return AppendRecord<16>(*this, id, kKindMatrix, value);
}

void MaterialPropertyBlock::ApplyTo(Zelvo::Material& material) const
{
    // Values land in the sheet only and stay there after the draw until they are overwritten or
    // the sheet is rebuilt.
    PropertySheet& sheet = material.GetOrBuildProperties();
    // The pass applied last may have read this very sheet: the next pass set must read the new values.
    if (used > 0)
        gCurrentPass = nullptr;
    int position = 0;
    // Each round needs a whole 8-byte header; a matrix record then moves position on by 8 + 64 =
    // 72.
    while (position + 8 <= used)
    {
        int id, kind;
        std::memcpy(&id, data + position, 4);
        std::memcpy(&kind, data + position + 4, 4);
        const int count = kind == kKindFloat ? 1 : kind == kKindVector ? 4 : kind == kKindMatrix ? 16 : 0;
        // After an unknown kind the start of the next record cannot be known, so the replay ends;
        // records already applied stay in the sheet.
        if (count == 0 || position + 8 + 4 * count > used)
            return;
        float values[16];
        std::memcpy(values, data + position + 8, static_cast<size_t>(4 * count));
        if (kind == kKindFloat)
            sheet.SetFloat(id, values[0]);
        else if (kind == kKindVector)
            sheet.SetVectorXYZW(id, values[0], values[1], values[2], values[3]);
        else
            sheet.SetMatrix(id, Matrix4x4f(values));
        position += 8 + 4 * count;
    }
}
