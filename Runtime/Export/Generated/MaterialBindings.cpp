// Internal calls of ZelvoEngine.Shader, ZelvoEngine.Material and ZelvoEngine.MaterialPropertyBlock: shaders
// by name, global keywords and properties, LOD and queue settings; material creation and property access by
// name; the fixed-size property block of immediate mesh drawing.
//
// Property names arrive as managed strings and are interned on every call (short ASCII names without heap
// allocation). "self" is converted first; raising happens only at the tail.

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"

#include <cstring>
#include <new>

using Zelvo::Material;

namespace
{
// Counts characters without the terminator, so the stack buffer below is 256 bytes. Longer names
// still work, but through a std::string.
constexpr int kMaxDirectPropertyName = 255;

/// The interned ID of a managed property name.
int MonoStringToPropertyName(MonoString* name)
{
    // A null name still yields an ID. The test must come before mono_string_length, which would
    // read through the pointer.
    if (name == nullptr)
        return FastPropertyName("").index;
    const int length = mono_string_length(name);
    // The length counts UTF-16 units. An ASCII character is one unit and one byte, so 255 units
    // fill the buffer exactly up to the place of the terminator.
    if (length <= kMaxDirectPropertyName)
    {
        char buffer[kMaxDirectPropertyName + 1];
        // The copy reports failure when the name is not plain ASCII. The buffer is then abandoned
        // and the general path below converts the name again from the managed string.
        if (CopyAsciiUtf16(buffer, reinterpret_cast<const std::uint16_t*>(mono_string_chars(name)), length))
        {
            // The terminator is written here from the known length: a name of 6 characters fills
            // bytes 0 to 5 and ends at byte 6.
            buffer[length] = '\0';
            return FastPropertyName(buffer).index;
        }
    }
    // Names of 256 or more units and names with other characters end up here. The temporary string
    // lives until the end of the full expression, so the c_str() pointer stays valid while the
    // name is interned.
    return FastPropertyName(MonoStringToStdString(name).c_str()).index;
}

// Turns "no texture" into ID 0, so setters that accept null can pass the result straight on. The
// texture getters below map 0 back to a null object.
int TextureInstanceID(Texture* texture)
{
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

/// The global property sheet, made on first use when no shader has made it yet.
Tintvault::PropertySheet* GlobalSheet()
{
    // The sheet is fetched again after the initialisation, since the first result was null. The
    // second fetch may also give null, which is why the callers test what they get.
    if (Tintvault::GetGlobalPropertySheet(0) == nullptr)
        InitializeTintvaultGlobals();
    return Tintvault::GetGlobalPropertySheet(0);
}

// ---- Shader ----

void Shader_ClearAll()
{
    Shader::ClearAll();
}

MonoObject* Shader_Find(MonoString* name)
{
    const std::string text = MonoStringToStdString(name);
    ScriptMapper* mapper = GetScriptMapperOrNull();
    // Without a script mapper the search gives null, the same kind of answer a script must already
    // expect from a lookup by name.
    return mapper != nullptr ? GetMonoWrapper(mapper->FindShader(text)) : nullptr;
}

ScriptingBool Shader_get_isSupported(MonoObject* self)
{
    Shader* shader = WrapperToNativeOrThrow<Shader>(self);
    return shader != nullptr && shader->IsSupported();
}

void Shader_EnableKeyword(MonoString* name)
{
    // Keywords are switched by registry index, not by text. Enabling and disabling must use the
    // same lookup, or they would act on different keywords.
    EnableGlobalShaderKeyword(ShaderKeywordRegistry::GetKeywordIndex(MonoStringToStdString(name)));
}

void Shader_DisableKeyword(MonoString* name)
{
    DisableGlobalShaderKeyword(ShaderKeywordRegistry::GetKeywordIndex(MonoStringToStdString(name)));
}

int Shader_get_maximumLOD(MonoObject* self)
{
    Shader* shader = WrapperToNativeOrThrow<Shader>(self);
    // Two steps can fail here: the wrapper may give no shader, and the shader may have no parsed
    // form. Both end in the result 0.
    Tintvault::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    return parsed != nullptr ? parsed->GetMaximumLOD() : 0;
}

void Shader_set_maximumLOD(MonoObject* self, int lod)
{
    Shader* shader = WrapperToNativeOrThrow<Shader>(self);
    // Without a parsed form the value is dropped; nothing here keeps it for later.
    if (Tintvault::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr)
        parsed->SetMaximumLOD(lod);
}

int Shader_get_globalMaximumLOD()
{
    // The global limit belongs to no single shader, so neither this getter nor its setter takes a
    // wrapper.
    return Shader::GetGlobalMaximumLOD();
}

void Shader_set_globalMaximumLOD(int lod)
{
    Shader::SetGlobalMaximumLOD(lod);
}

int Shader_get_renderQueue(MonoObject* self)
{
    Shader* shader = WrapperToNativeOrThrow<Shader>(self);
    Tintvault::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    return parsed != nullptr ? parsed->GetQueue() : 0;
}

void Shader_SetGlobalColor(MonoString* name, const ColorRGBAf* color)
{
    // The colour is stored as a plain four-component vector with r, g, b, a in x, y, z, w: (1,
    // 0.5, 0, 1) goes in with exactly those numbers. Nothing is converted here.
    if (Tintvault::PropertySheet* sheet = GlobalSheet())
        sheet->SetVectorXYZW(MonoStringToPropertyName(name), color->r, color->g, color->b, color->a);
}

void Shader_SetGlobalFloat(MonoString* name, float value)
{
    if (Tintvault::PropertySheet* sheet = GlobalSheet())
        sheet->SetFloat(MonoStringToPropertyName(name), value);
}

void Shader_SetGlobalTexture(MonoString* name, MonoObject* textureWrapper)
{
    // Unlike the static and material texture setters, this one stops on a null texture, so it
    // cannot be used to clear a global texture.
    Texture* texture = WrapperToNativeOrThrow<Texture>(textureWrapper);
    if (texture == nullptr)
        return;
    // The sheet is given the texture's instance ID and not its pointer, the same form the other
    // texture setters here pass on.
    if (Tintvault::PropertySheet* sheet = GlobalSheet())
        sheet->SetTexture(MonoStringToPropertyName(name), texture->GetInstanceID());
}

void Shader_SetGlobalMatrix(MonoString* name, const Matrix4x4f* matrix)
{
    if (Tintvault::PropertySheet* sheet = GlobalSheet())
        sheet->SetMatrix(MonoStringToPropertyName(name), *matrix);
}

// Both need a texture property of that name in the global sheet already; without one they do nothing.
Tintvault::TexEnv* FindGlobalTexEnv(MonoString* name)
{
    Tintvault::PropertySheet* sheet = GlobalSheet();
    // This is a lookup and creates no entry. Shader_SetGlobalTexture is the call here that puts a
    // texture into this sheet, so it has to come first for the name.
    return sheet != nullptr ? sheet->FindTexEnv(MonoStringToPropertyName(name)) : nullptr;
}

void Shader_SetGlobalTexGenMode(MonoString* name, int mode)
{
    if (Tintvault::TexEnv* env = FindGlobalTexEnv(name))
        env->SetTexGenMode(mode);
}

void Shader_SetGlobalTextureMatrixName(MonoString* name, MonoString* matrixName)
{
    Tintvault::TexEnv* env = FindGlobalTexEnv(name);
    // The matrix name is interned before the test, so it receives its ID even when the texture
    // entry is not there.
    const int matrixID = MonoStringToPropertyName(matrixName);
    if (env == nullptr)
        return;
    // The fields are written directly and not through a setter as the mode above is, so the
    // bookkeeping has to be done here as well. The identity flag is cleared because the matrix now
    // comes from a named property, and the change count moves so that code comparing it sees a
    // different entry.
    env->isIdentity = false;
    env->changeCount++;
    env->matrixProperty = matrixID;
}

void Shader_SetStaticFloat(MonoObject* self, MonoString* name, float value)
{
    // The static values are set on one shader object, in contrast to the global setters above,
    // which write to the shared sheet. The name is interned only once the shader is known to be
    // there.
    if (Shader* shader = WrapperToNativeOrThrow<Shader>(self))
        shader->SetStaticFloat(MonoStringToPropertyName(name), value);
}

float Shader_GetStaticFloat(MonoObject* self, MonoString* name)
{
    Shader* shader = WrapperToNativeOrThrow<Shader>(self);
    return shader != nullptr ? shader->GetStaticFloat(MonoStringToPropertyName(name)) : 0.0f;
}

void Shader_SetStaticColor(MonoObject* self, MonoString* name, const ColorRGBAf* color)
{
    if (Shader* shader = WrapperToNativeOrThrow<Shader>(self))
        shader->SetStaticColor(MonoStringToPropertyName(name), *color);
}

ColorRGBAf Shader_GetStaticColor(MonoObject* self, MonoString* name)
{
    Shader* shader = WrapperToNativeOrThrow<Shader>(self);
    return shader != nullptr ? shader->GetStaticColor(MonoStringToPropertyName(name)) : ColorRGBAf();
}

void Shader_SetStaticTexture(MonoObject* self, MonoString* name, MonoObject* textureWrapper)
{
    Shader* shader = WrapperToNativeOrThrow<Shader>(self);
    if (shader == nullptr)
        return;
    // A null texture is allowed and arrives as ID 0, which Shader_GetStaticTexture gives back as
    // null.
    shader->SetStaticTexture(MonoStringToPropertyName(name),
                             TextureInstanceID(WrapperToNativeOptional<Texture>(textureWrapper)));
}

MonoObject* Shader_GetStaticTexture(MonoObject* self, MonoString* name)
{
    Shader* shader = WrapperToNativeOrThrow<Shader>(self);
    if (shader == nullptr)
        return nullptr;
    const int id = shader->GetStaticTexture(MonoStringToPropertyName(name));
    // The wrapper is requested by ID, so this binding never handles a native texture pointer. ID 0
    // is filtered out first because it names no object.
    return id != 0 ? GetMonoWrapperForInstanceID(id) : nullptr;
}

int Shader_PropertyToID(MonoString* name)
{
    // The ID comes from the same interning as the calls that take a name, so both address the same
    // property. The property block calls below take such an ID and no string.
    return MonoStringToPropertyName(name);
}

// ---- Material ----

Material* SelfMaterial(MonoObject* self)
{
    return WrapperToNativeOrThrow<Material>(self);
}

MonoObject* Material_get_shader(MonoObject* self)
{
    Material* material = SelfMaterial(self);
    return material != nullptr ? GetMonoWrapper(material->GetShader()) : nullptr;
}

void Material_set_shader(MonoObject* self, MonoObject* shaderWrapper)
{
    // The shader is converted only when the material exists. Its conversion is the optional one,
    // so SetShader must cope with a null pointer.
    if (Material* material = SelfMaterial(self))
        material->SetShader(WrapperToNativeOptional<Shader>(shaderWrapper));
}

void Material_SetColor(MonoObject* self, MonoString* name, const ColorRGBAf* color)
{
    if (Material* material = SelfMaterial(self))
        material->SetColor(MonoStringToPropertyName(name), *color);
}

ColorRGBAf Material_GetColor(MonoObject* self, MonoString* name)
{
    Material* material = SelfMaterial(self);
    // The colour is returned by value, so the managed struct must have the same layout as
    // ColorRGBAf. The vector and matrix getters below have the same requirement.
    return material != nullptr ? material->GetColor(MonoStringToPropertyName(name)) : ColorRGBAf();
}

void Material_SetTexture(MonoObject* self, MonoString* name, MonoObject* textureWrapper)
{
    Material* material = SelfMaterial(self);
    if (material == nullptr)
        return;
    // Null is accepted here and stored as ID 0, so a script can take a texture off a material.
    material->SetTexture(MonoStringToPropertyName(name),
                         TextureInstanceID(WrapperToNativeOptional<Texture>(textureWrapper)));
}

MonoObject* Material_GetTexture(MonoObject* self, MonoString* name)
{
    Material* material = SelfMaterial(self);
    if (material == nullptr)
        return nullptr;
    const int id = material->GetTexture(MonoStringToPropertyName(name));
    // The counterpart of the setter: a stored 0 becomes null, and other IDs are turned into a
    // wrapper without a native pointer passing through here.
    return id != 0 ? GetMonoWrapperForInstanceID(id) : nullptr;
}

Vector2f Material_GetTextureOffset(MonoObject* self, MonoString* name)
{
    Material* material = SelfMaterial(self);
    return material != nullptr ? material->GetTextureOffset(MonoStringToPropertyName(name)) : Vector2f();
}

Vector2f Material_GetTextureScale(MonoObject* self, MonoString* name)
{
    Material* material = SelfMaterial(self);
    return material != nullptr ? material->GetTextureScale(MonoStringToPropertyName(name)) : Vector2f();
}

void Material_SetTextureOffset(MonoObject* self, MonoString* name, const Vector2f* offset)
{
    if (Material* material = SelfMaterial(self))
        material->SetTextureOffset(MonoStringToPropertyName(name), *offset);
}

void Material_SetTextureScale(MonoObject* self, MonoString* name, const Vector2f* scale)
{
    if (Material* material = SelfMaterial(self))
        material->SetTextureScale(MonoStringToPropertyName(name), *scale);
}

void Material_SetMatrix(MonoObject* self, MonoString* name, const Matrix4x4f* matrix)
{
    if (Material* material = SelfMaterial(self))
        material->SetMatrix(MonoStringToPropertyName(name), *matrix);
}

Matrix4x4f Material_GetMatrix(MonoObject* self, MonoString* name)
{
    Material* material = SelfMaterial(self);
    return material != nullptr ? material->GetMatrix(MonoStringToPropertyName(name)) : Matrix4x4f();
}

void Material_SetFloat(MonoObject* self, MonoString* name, float value)
{
    if (Material* material = SelfMaterial(self))
        material->SetFloat(MonoStringToPropertyName(name), value);
}

float Material_GetFloat(MonoObject* self, MonoString* name)
{
    Material* material = SelfMaterial(self);
    return material != nullptr ? material->GetFloat(MonoStringToPropertyName(name)) : 0.0f;
}

ScriptingBool Material_HasProperty(MonoObject* self, MonoString* name)
{
    Material* material = SelfMaterial(self);
    // A missing material answers false, so a script cannot tell it from a missing property by the
    // result alone.
    return material != nullptr && material->HasProperty(MonoStringToPropertyName(name));
}

MonoString* Material_GetTag(MonoObject* self, MonoString* tag, ScriptingBool searchFallbacks,
                            MonoString* defaultValue)
{
    // A null string is returned only when there is no material. The choice between a found tag and
    // the default is left to GetTag, which receives both strings in native form.
    Material* material = SelfMaterial(self);
    if (material == nullptr)
        return nullptr;
    // Material::GetTag takes "search all subshaders", the negation of "current subshader only".
    return CreateMonoStringFromStdString(material->GetTag(MonoStringToStdString(tag), searchFallbacks != 0,
                                                          MonoStringToStdString(defaultValue)));
}

void Material_Lerp(MonoObject* self, MonoObject* startWrapper, MonoObject* endWrapper, float t)
{
    // The two sources are converted before the target, and each step ends the call if it fails, so
    // the target is changed only when all three materials exist. The factor t is not clamped here:
    // 1.5 reaches LerpProperties as 1.5.
    Material* start = WrapperToNativeOrThrow<Material>(startWrapper);
    if (start == nullptr)
        return;
    Material* end = WrapperToNativeOrThrow<Material>(endWrapper);
    if (end == nullptr)
        return;
    if (Material* material = SelfMaterial(self))
        material->LerpProperties(*start, *end, t);
}

int Material_get_passCount(MonoObject* self)
{
    Material* material = SelfMaterial(self);
    return material != nullptr ? material->GetPassCount() : 0;
}

// A pass drawn from script: the device and the global sheet are prepared for a first or a later pass, a
// first pass with the scene ambient times the material's colour as the render loop's objects get it.
void Material_SetPass(MonoObject* self, int pass)
{
    Material* target = SelfMaterial(self);
    if (target == nullptr)
        return;
    // The lighting has to be set up before the pass is applied, since the pass draws with the
    // state prepared here. The material goes along because its colour enters into the ambient
    // term.
    SetPassLightingForMaterial(pass, *target);
    // The wrapper is converted a second time, so the pass is set through a pointer obtained after
    // the lighting setup and not through one held across it.
    if (Material* material = SelfMaterial(self))
        material->SetPass(pass);
}

int Material_get_renderQueue(MonoObject* self)
{
    Material* material = SelfMaterial(self);
    return material != nullptr ? material->GetRenderQueue() : 0;
}

void Material_set_renderQueue(MonoObject* self, int queue)
{
    // The number is stored as the material's custom queue. It is handed on without a range check
    // here.
    if (Material* material = SelfMaterial(self))
        material->SetCustomRenderQueue(queue);
}

void Material_CreateWithString(MonoObject* wrapper, MonoString* contents)
{
    const std::string text = MonoStringToStdString(contents);
    // The managed object already exists when this runs, and the native material is attached to it
    // only if one could be made from the text. Otherwise the wrapper stays unbound, and later
    // calls on it find no material.
    if (Material* material = Material::CreateMaterialFromShaderText(text, 0))
        BindMonoWrapper(wrapper, material);
}

void Material_CreateWithShader(MonoObject* wrapper, MonoObject* shaderWrapper)
{
    // Binding needs both steps to succeed: a shader behind the wrapper and a material made from
    // it. The shader is passed by reference, which is why null must be ruled out first.
    if (Shader* shader = WrapperToNativeOrThrow<Shader>(shaderWrapper))
        if (Material* material = Material::CreateMaterial(*shader, 0))
            BindMonoWrapper(wrapper, material);
}

void Material_CreateWithMaterial(MonoObject* wrapper, MonoObject* sourceWrapper)
{
    // The copy is a native object of its own, so the new wrapper and the source wrapper do not
    // share one material.
    if (Material* source = WrapperToNativeOrThrow<Material>(sourceWrapper))
        if (Material* material = Material::CreateMaterialCopy(*source, 0))
            BindMonoWrapper(wrapper, material);
}

void Material_CopyPropertiesFromMaterial(MonoObject* self, MonoObject* sourceWrapper)
{
    // The target is converted before the source, the reverse of Material_Lerp. If the target is
    // missing, the source is not looked at.
    Material* material = SelfMaterial(self);
    if (material == nullptr)
        return;
    if (Material* source = WrapperToNativeOrThrow<Material>(sourceWrapper))
        material->CopyPropertiesFromMaterial(*source);
}

// ---- MaterialPropertyBlock ----

// The managed block keeps the native block's address in its first field.
MaterialPropertyBlock*& NativeBlock(MonoObject* block)
{
    // Returns a reference into the managed object, so callers can read the stored address and also
    // replace it. The block must not be null, and the pointer must remain the first field of the
    // managed class. Callers use the reference at once and do not keep it.
    return *reinterpret_cast<MaterialPropertyBlock**>(reinterpret_cast<char*>(block) + GetFirstFieldOffset());
}

void PropertyBlock_InitBlock(MonoObject* block)
{
    if (block == nullptr)
        return;
    // The nothrow form reports a failed allocation as null, so no C++ exception travels out into
    // managed frames.
    MaterialPropertyBlock* native = new (std::nothrow) MaterialPropertyBlock();
    // The field is written before the test, so after a failed allocation it holds null and the Add
    // and Clear calls do nothing.
    NativeBlock(block) = native;
    if (native == nullptr)
        return;
    // The count is changed under the block's own lock. This adds the reference held by the managed
    // object, which PropertyBlock_DestroyBlock gives back.
    std::lock_guard<std::recursive_mutex> guard(native->lock);
    native->references++;
}

void PropertyBlock_DestroyBlock(MonoObject* block)
{
    // Both a null wrapper and a wrapper without a native block end the call quietly, so a destroy
    // after a failed init does no harm.
    MaterialPropertyBlock* native = block != nullptr ? NativeBlock(block) : nullptr;
    if (native == nullptr)
        return;
    // The lock is taken and released by hand because the mutex is a member of the block deleted
    // below. A guard lasting to the end of the function would unlock it in freed memory.
    native->lock.lock();
    // The outcome is saved while the lock is held, so the decision rests on this call's own
    // decrement. A count of 2 drops to 1 and the block stays; a count of 1 drops to 0 and the
    // block is deleted.
    const bool last = --native->references <= 0;
    native->lock.unlock();
    if (!last)
        return;
    // The field is cleared before the delete, so a second destroy or a later Add call finds null
    // and not the address of a deleted block.
    NativeBlock(block) = nullptr;
    delete native;
}

void PropertyBlock_AddFloat(MonoObject* block, int id, float value)
{
    // The property is given by ID, as Shader_PropertyToID returns it. Without a native block the
    // value is dropped.
    if (MaterialPropertyBlock* native = NativeBlock(block))
        native->AddFloat(id, value);
}

void PropertyBlock_AddVector(MonoObject* block, int id, const float* value)
{
    // The pointer must lead to four floats, the same shape that PropertyBlock_AddColor builds for
    // this native call.
    if (MaterialPropertyBlock* native = NativeBlock(block))
        native->AddVector(id, value);
}

void PropertyBlock_AddColor(MonoObject* block, int id, const ColorRGBAf* color)
{
    // A colour has no entry kind of its own here: it is packed in the order r, g, b, a and added
    // as a vector, so adding the same numbers through PropertyBlock_AddVector makes the same
    // native call.
    const float values[4] = {color->r, color->g, color->b, color->a};
    if (MaterialPropertyBlock* native = NativeBlock(block))
        native->AddVector(id, values);
}

void PropertyBlock_AddMatrix(MonoObject* block, int id, const Matrix4x4f* matrix)
{
    // The matrix is passed as a pointer to its floats, so their order in memory is the one
    // Matrix4x4f uses.
    if (MaterialPropertyBlock* native = NativeBlock(block))
        native->AddMatrix(id, matrix->GetPtr());
}

void PropertyBlock_Clear(MonoObject* block)
{
    // Only the contents are cleared. The native block, its address in the managed field and its
    // reference count stay, so the same block can be filled again.
    if (MaterialPropertyBlock* native = NativeBlock(block))
        native->Clear();
}

// Ties each managed method to its function. The C++ names are free, as the PropertyBlock functions
// show, but the strings must follow the managed declarations, including the doubled
// "INTERNAL_CALL_Internal_" of some entries. Helpers such as SelfMaterial, GlobalSheet and
// NativeBlock are not listed because only the functions above call them.
const InternalCallEntry kMaterialBindings[] = {
    ZELVO_ICALL("Shader::INTERNAL_CALL_ClearAll", Shader_ClearAll),
    ZELVO_ICALL("Shader::INTERNAL_CALL_Find", Shader_Find),
    ZELVO_ICALL("Shader::get_isSupported", Shader_get_isSupported),
    ZELVO_ICALL("Shader::INTERNAL_CALL_EnableKeyword", Shader_EnableKeyword),
    ZELVO_ICALL("Shader::INTERNAL_CALL_DisableKeyword", Shader_DisableKeyword),
    ZELVO_ICALL("Shader::get_maximumLOD", Shader_get_maximumLOD),
    ZELVO_ICALL("Shader::set_maximumLOD", Shader_set_maximumLOD),
    ZELVO_ICALL("Shader::get_globalMaximumLOD", Shader_get_globalMaximumLOD),
    ZELVO_ICALL("Shader::set_globalMaximumLOD", Shader_set_globalMaximumLOD),
    ZELVO_ICALL("Shader::get_renderQueue", Shader_get_renderQueue),
    ZELVO_ICALL("Shader::INTERNAL_CALL_SetGlobalColor", Shader_SetGlobalColor),
    ZELVO_ICALL("Shader::INTERNAL_CALL_SetGlobalFloat", Shader_SetGlobalFloat),
    ZELVO_ICALL("Shader::INTERNAL_CALL_SetGlobalTexture", Shader_SetGlobalTexture),
    ZELVO_ICALL("Shader::INTERNAL_CALL_SetGlobalMatrix", Shader_SetGlobalMatrix),
    ZELVO_ICALL("Shader::INTERNAL_CALL_SetGlobalTexGenMode", Shader_SetGlobalTexGenMode),
    ZELVO_ICALL("Shader::INTERNAL_CALL_SetGlobalTextureMatrixName", Shader_SetGlobalTextureMatrixName),
    ZELVO_ICALL("Shader::INTERNAL_CALL_SetStaticFloat", Shader_SetStaticFloat),
    ZELVO_ICALL("Shader::INTERNAL_CALL_GetStaticFloat", Shader_GetStaticFloat),
    ZELVO_ICALL("Shader::INTERNAL_CALL_SetStaticColor", Shader_SetStaticColor),
    ZELVO_ICALL("Shader::INTERNAL_CALL_GetStaticColor", Shader_GetStaticColor),
    ZELVO_ICALL("Shader::INTERNAL_CALL_SetStaticTexture", Shader_SetStaticTexture),
    ZELVO_ICALL("Shader::INTERNAL_CALL_GetStaticTexture", Shader_GetStaticTexture),
    ZELVO_ICALL("Shader::INTERNAL_CALL_PropertyToID", Shader_PropertyToID),
    ZELVO_ICALL("Material::get_shader", Material_get_shader),
    ZELVO_ICALL("Material::set_shader", Material_set_shader),
    ZELVO_ICALL("Material::INTERNAL_CALL_SetColor", Material_SetColor),
    ZELVO_ICALL("Material::INTERNAL_CALL_GetColor", Material_GetColor),
    ZELVO_ICALL("Material::INTERNAL_CALL_SetTexture", Material_SetTexture),
    ZELVO_ICALL("Material::INTERNAL_CALL_GetTexture", Material_GetTexture),
    ZELVO_ICALL("Material::INTERNAL_CALL_Internal_GetTextureOffset", Material_GetTextureOffset),
    ZELVO_ICALL("Material::INTERNAL_CALL_Internal_GetTextureScale", Material_GetTextureScale),
    ZELVO_ICALL("Material::INTERNAL_CALL_SetTextureOffset", Material_SetTextureOffset),
    ZELVO_ICALL("Material::INTERNAL_CALL_SetTextureScale", Material_SetTextureScale),
    ZELVO_ICALL("Material::INTERNAL_CALL_SetMatrix", Material_SetMatrix),
    ZELVO_ICALL("Material::INTERNAL_CALL_GetMatrix", Material_GetMatrix),
    ZELVO_ICALL("Material::INTERNAL_CALL_SetFloat", Material_SetFloat),
    ZELVO_ICALL("Material::INTERNAL_CALL_GetFloat", Material_GetFloat),
    ZELVO_ICALL("Material::INTERNAL_CALL_HasProperty", Material_HasProperty),
    ZELVO_ICALL("Material::INTERNAL_CALL_GetTag", Material_GetTag),
    ZELVO_ICALL("Material::INTERNAL_CALL_Lerp", Material_Lerp),
    ZELVO_ICALL("Material::get_passCount", Material_get_passCount),
    ZELVO_ICALL("Material::INTERNAL_CALL_SetPass", Material_SetPass),
    ZELVO_ICALL("Material::get_renderQueue", Material_get_renderQueue),
    ZELVO_ICALL("Material::set_renderQueue", Material_set_renderQueue),
    ZELVO_ICALL("Material::INTERNAL_CALL_Internal_CreateWithString", Material_CreateWithString),
    ZELVO_ICALL("Material::INTERNAL_CALL_Internal_CreateWithShader", Material_CreateWithShader),
    ZELVO_ICALL("Material::INTERNAL_CALL_Internal_CreateWithMaterial", Material_CreateWithMaterial),
    ZELVO_ICALL("Material::INTERNAL_CALL_CopyPropertiesFromMaterial", Material_CopyPropertiesFromMaterial),
    ZELVO_ICALL("MaterialPropertyBlock::INTERNAL_CALL_InitBlock", PropertyBlock_InitBlock),
    ZELVO_ICALL("MaterialPropertyBlock::INTERNAL_CALL_DestroyBlock", PropertyBlock_DestroyBlock),
    ZELVO_ICALL("MaterialPropertyBlock::INTERNAL_CALL_AddFloat", PropertyBlock_AddFloat),
    ZELVO_ICALL("MaterialPropertyBlock::INTERNAL_CALL_AddVector", PropertyBlock_AddVector),
    ZELVO_ICALL("MaterialPropertyBlock::INTERNAL_CALL_AddColor", PropertyBlock_AddColor),
    ZELVO_ICALL("MaterialPropertyBlock::INTERNAL_CALL_AddMatrix", PropertyBlock_AddMatrix),
    ZELVO_ICALL("MaterialPropertyBlock::INTERNAL_CALL_Clear", PropertyBlock_Clear),
};
} // namespace

// Stands outside the unnamed namespace but in the same file, since the table has internal linkage.
// It shares its slot with the line, trail and skin bindings, so the slot value does not identify
// one table.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kMaterialBindings);
