/*
 * Turns shader text into the parsed form that drawing uses, and keeps the stored property sheets,
 * the shadow passes and the listed materials connected to it. Loading, a script change and a
 * reparse all take the same path: DestroyParsedShader, then ParseScript, then PostParse. Text that
 * yields no subshader makes the shader point at one process-wide default parsed shader, which is
 * shared and must not be deleted by its users. SetPass publishes the current shader in globals
 * before it applies a pass, so destruction and ClearAll have to reset such pointers. Materials
 * hang on an intrusive list through which static property changes reach them.
 */
#include "Runtime/Shaders/Shader.h"
#include "Runtime/BaseClasses/HideFlags.h"

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Shaders/Tintvault/ShaderParser.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Version.h"

#include <climits>
#include <functional>
#include <set>
#include <utility>

using namespace Tintvault;

IMPLEMENT_OBJECT_CLASS(Shader);

CurrentShader gCurrentShader;

namespace
{
/// The texts whose faults were told, by shader object (instance ID, hash of the text): an object of a file
/// keeps its instance ID when it is read again.
std::set<std::pair<int, std::size_t>>& TextFaultsTold()
{
    // Nothing removes entries, so a shader that is given a faulty text, then another, then the
    // first again stays quiet the second time.
    static std::set<std::pair<int, std::size_t>> told;
    return told;
}

// The second pass culls front faces and has a red diffuse colour, so it draws the back faces
// differently from the first.
const char* const kDefaultShaderText = "Shader \"Default\" {\t\tSubShader {\t\t\t\tLighting on\t\t\tMaterial "
                                       "{\t\t\t\t\tAmbient (.5,.5,.5,1)\t\t\t"
                                       "Diffuse (.5,.5,.5,1)\t\t\tSpecular (.1,.1,.1)\t\t}\t\tPass "
                                       "{}\t\tPass { Material {Diffuse (.5,0,0)} Cull "
                                       "Front ZWrite On }}}";
const char* const kBaseStateText =
    "Shader \"__BaseState__\" { \nSubShader { \n  Fog { \nMode [_FogMode] range [_FogStart], [_FogEnd] "
    "density "
    "[_FogDensity] Color [_FogColor] \n} \n  Cull Back ZTest Lequal Lighting Off \n  Pass {}}}";

ParsedShader* gDefaultParsedShader = nullptr;
PropertySheet* gDefaultShaderSheet = nullptr;
Shader* gDefaultShader = nullptr;
// Starts at the largest int, so setting any lower limit counts as a change.
int gGlobalMaximumLOD = INT_MAX;

std::uint32_t ShaderNameVersion()
{
    static const std::uint32_t version = ParseVersionString("2.1a1");
    return version;
}

// Order matters: the globals come first, then the finder that resolves names during parsing, then
// the base state, and the default text last. If the default text fails to parse, the pointer stays
// null and the next caller tries again; this is why methods here check m_ParsedShader for null.
void CreateDefaultParsedShader()
{
    InitializeTintvaultGlobals();
    // Fallbacks and UsePass name shaders the script mapper knows.
    if (GetShaderFinder() == nullptr)
        SetShaderFinder(&FindTintvaultShaderByName);
    if (ParsedShader* base = ParseShader(kBaseStateText))
    {
        if (base->GetSubShaderCount() > 0)
            SetBaseShaderState(&base->GetSubShader(0));
        delete base;
    }
    gDefaultParsedShader = ParseShader(kDefaultShaderText);
    if (gDefaultParsedShader != nullptr)
    {
        gDefaultParsedShader->ChooseSubShader();
        gDefaultShaderSheet = gDefaultParsedShader->MakeDefaultSheetCopy();
    }
}

// Searches the subshaders in index order, not just the chosen one, and returns the first match.
// The result points into the parsed shader and dies with it. The tag's value is compared without
// regard to case.
Pass* FindPassWithLightMode(ParsedShader* parsed, const char* mode)
{
    if (parsed == nullptr)
        return nullptr;
    for (int s = 0; s < parsed->GetSubShaderCount(); ++s)
    {
        SubShader& subShader = parsed->GetSubShader(s);
        for (int p = 0; p < subShader.GetTotalPassCount(); ++p)
        {
            Pass& pass = subShader.GetPass(p);
            const ShaderTagMap& tags = pass.GetTags();
            auto found = tags.find("LIGHTMODE");
            if (found != tags.end() && EqualsIgnoreCase(found->second, mode))
                return &pass;
        }
    }
    return nullptr;
}

template <class Function>
void ForEachUser(MaterialUserNode& head, Function function)
{
    for (MaterialUserNode* node = head.next; node != nullptr;)
    {
        // Read before the call, because the function may unlink or relink the node, which changes
        // its next pointer.
        MaterialUserNode* next = node->next;
        function(*node->material);
        node = next;
    }
}
} // namespace

// The list head is itself a node, so the first material needs no special case: in head, A, B,
// unlinking A makes head.next B and B.previous head. On an unlinked node both pointers are null
// and the call has no effect on any list.
void MaterialUserNode::Unlink()
{
    if (previous != nullptr)
        previous->next = next;
    if (next != nullptr)
        next->previous = previous;
    previous = next = nullptr;
    shader = nullptr;
}

// A new shader shares the default parsed form until text is loaded or set, so it can be drawn with
// at once.
Shader::Shader(int mode) : TextAsset(mode)
{
    if (gDefaultParsedShader == nullptr)
        CreateDefaultParsedShader();
    m_ParsedShader = gDefaultParsedShader;
    PostParse();
}

Shader::~Shader()
{
    // Drawing state must not keep a pointer to a destroyed shader.
    if (gCurrentShader.shader == this)
        gCurrentShader = CurrentShader();
    DestroyParsedShader();
    if (!IsPersistent())
    {
        // The mapper may be absent by now, hence the lookup that can return null.
        if (ScriptMapper* mapper = GetScriptMapperOrNull())
            mapper->RemoveShader(this);
    }
    // Each Unlink moves m_Users.next on to the following node, so the loop ends with an empty
    // list. The materials live on with a null shader in their nodes.
    while (m_Users.next != nullptr)
        m_Users.next->Unlink();
    if (gDefaultShader == this)
        gDefaultShader = nullptr;
}

void Shader::DestroyParsedShader()
{
    // The default is shared by every shader that fell back to it, and only
    // ReleaseDefaultParsedShader deletes it.
    if (m_ParsedShader != gDefaultParsedShader)
        delete m_ParsedShader;
    m_ParsedShader = nullptr;
    // Both pointers refer to passes inside the parsed shader that has just been let go.
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
}

// Callers must run DestroyParsedShader first, because m_ParsedShader is overwritten here without
// being deleted. Afterwards it holds either a shader with at least one subshader or the shared
// default, and PostParse must follow to rebuild what depends on it.
void Shader::ParseScript(const std::string& text)
{
    m_NeedsParse = false;
    // A damaged text may not even hold the shader's name: its faults name the file and the object, and a
    // shader read or parsed again with the same text does not tell them again.
    const std::pair<int, std::size_t> told(GetInstanceID(), std::hash<std::string>()(text));
    // Taken before parsing, since parse errors add the pair below. The message about missing
    // subshaders can then still appear in the same run as those errors.
    const bool toldBefore = TextFaultsTold().count(told) != 0;
    {
        std::string owner;
        ObjectFileKey key;
        PersistentManager* persistent = GetPersistentManager();
        if (persistent != nullptr && persistent->InstanceIDToFileKey(GetInstanceID(), key))
            owner = Format("the shader '%s', object %d of '%s'", m_Name.c_str(), key.localID,
                           persistent->GetPathNameOfInstanceID(GetInstanceID()).c_str());
        ErrorReportScope scope(owner, toldBefore);
        m_ParsedShader = ParseShader(text);
        if (GetErrorsOccurred())
            TextFaultsTold().insert(told);
    }
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    if (m_ParsedShader != nullptr && m_ParsedShader->GetSubShaderCount() > 0)
        return;
    if (m_ParsedShader != nullptr)
    {
        std::string message = Format("No valid subshaders in '%s'.shader", m_ParsedShader->GetName().c_str());
        // The opening words take 24 characters, so a 300-character name is cut after its first 231
        // and the closing part is lost.
        if (message.size() > 255)
            message.resize(255);
        if (!toldBefore)
        {
            TextFaultsTold().insert(told);
            ZELVO_LOG(message, kLogError, GetInstanceID());
        }
        delete m_ParsedShader;
    }
    // Reached when parsing gave nothing, or gave a shader without subshaders that was deleted just
    // above.
    m_ParsedShader = gDefaultParsedShader;
}

// Joins the fresh parse with the stored values. The sheets are added to rather than replaced, so
// values read from the file survive, and static textures the text no longer declares are dropped.
// The shadow passes are looked up last, from the same parsed shader.
void Shader::PostParse()
{
    if (m_ParsedShader == nullptr)
        return;
    m_ParsedShader->ChooseSubShader();
    m_DefaultProperties.AddMissingFromSheet(*m_ParsedShader->GetDefaultSheet());
    m_StaticProperties.AddMissingFromSheet(*m_ParsedShader->GetStaticSheet());
    m_StaticProperties.RemoveUndeclaredTextures(*m_ParsedShader->GetStaticSheet());
    m_ShadowCasterPass = FindPassWithLightMode(m_ParsedShader, "SHADOWCASTER");
    m_ShadowCollectorPass = FindPassWithLightMode(m_ParsedShader, "SHADOWCOLLECTOR");
}

void Shader::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The constructor gave the shader the default form before its text was read, so that is let go
    // and the loaded text parsed.
    DestroyParsedShader();
    ParseScript(m_Script);
    PostParse();
}

bool Shader::SetScript(const std::string& script)
{
    // The base class takes the text first, because later reparses start from m_Script and not from
    // this argument.
    TextAsset::SetScript(script);
    DestroyParsedShader();
    ParseScript(script);
    PostParse();
    return IsSupported();
}

std::string Shader::GetShaderName() const
{
    return m_ParsedShader != nullptr ? m_ParsedShader->GetName() : std::string();
}

// The reference may point into the parsed shader, so it must not be held across a reparse. Without
// build settings, or with an empty version, the data counts as current and the name in the text is
// used.
const std::string& Shader::GetName() const
{
    BuildSettings* settings = GetBuildSettings();
    const bool oldData = settings != nullptr && !settings->GetVersion().empty() &&
                         ParseVersionString(settings->GetVersion()) < ShaderNameVersion();
    if (oldData || m_ParsedShader == nullptr)
        return m_Name;
    return m_ParsedShader->GetName();
}

Shader* Shader::GetDefault()
{
    if (gDefaultShader == nullptr)
    {
        // No text is set on this object: the constructor has already given it the default parsed
        // form. The destructor clears gDefaultShader, so a later call produces a new one.
        gDefaultShader = static_cast<Shader*>(Object::Produce(ClassID(Shader)));
        if (gDefaultShader != nullptr)
            gDefaultShader->SetHideFlags(kHideFlagsHideAndDontSave);
    }
    return gDefaultShader;
}

ParsedShader* Shader::GetDefaultParsedShader()
{
    if (gDefaultParsedShader == nullptr)
        CreateDefaultParsedShader();
    return gDefaultParsedShader;
}

bool Shader::IsSupported() const
{
    // A shader counts as unsupported exactly when it shares the default's pointer; no capability
    // is tested here.
    return m_ParsedShader != gDefaultParsedShader;
}

// ClearAll leaves shaders marked and unparsed, and this parses such a shader on demand when
// another one names it as a fallback or in UsePass.
ParsedShader* Shader::GetParsedShaderParsingIfNeeded()
{
    if (m_NeedsParse || m_ParsedShader == nullptr)
    {
        DestroyParsedShader();
        ParseScript(m_Script);
        PostParse();
    }
    return m_ParsedShader;
}

bool Shader::SetPass(Shader* shader, int subShaderIndex, int passIndex)
{
    if (shader == nullptr)
        shader = GetDefault();
    ParsedShader* parsed = shader != nullptr ? shader->m_ParsedShader : nullptr;
    if (parsed == nullptr)
        return false;
    // Recorded before the indices are checked, so after a false result for a bad index the globals
    // still name this shader.
    gCurrentShader.shader = shader;
    gCurrentShader.subShader = subShaderIndex;
    // The default parsed shader belongs to no single material, so it draws with its own sheet of
    // defaults.
    if (parsed == gDefaultParsedShader)
        parsed->SetActiveSheet(gDefaultShaderSheet);
    gCurrentParsedShader = parsed;
    RunPendingPassCleanup();
    // Indices come from scripts and renderers: a pass the shader lacks draws nothing.
    if (subShaderIndex < 0 || subShaderIndex >= parsed->GetSubShaderCount())
        return false;
    SubShader& subShader = parsed->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= subShader.GetTotalPassCount())
        return false;
    // With two passes, indices 0 and 1 reach this line and 2 has already returned false. ApplyPass
    // can still return false itself.
    return subShader.GetPass(passIndex).ApplyPass();
}

unsigned int Shader::GetChannelMask(int subShaderIndex) const
{
    if (m_ParsedShader == nullptr || subShaderIndex < 0 ||
        subShaderIndex >= m_ParsedShader->GetSubShaderCount())
        return 0;
    return m_ParsedShader->GetSubShader(subShaderIndex).GetChannels().sourcesMask;
}

std::string Shader::GetTag(const std::string& tag, bool searchAll, const std::string& defaultValue) const
{
    // The parsed shader's flag has the opposite sense to searchAll, hence the negation.
    return m_ParsedShader != nullptr ? m_ParsedShader->GetTag(tag, !searchAll, defaultValue) : defaultValue;
}

// Unlike the light mode search, this compares the value exactly, including case.
int Shader::GetSubShaderWithTagValue(const std::string& tag, const std::string& value) const
{
    if (m_ParsedShader == nullptr)
        return -1;
    for (int i = 0; i < m_ParsedShader->GetSubShaderCount(); ++i)
    {
        const ShaderTagMap& tags = m_ParsedShader->GetSubShader(i).GetTags();
        auto found = tags.find(tag);
        if (found != tags.end() && found->second == value)
            return i;
    }
    return -1;
}

// Only the passes of subshader 0 are told. BecameInvisible walks the same passes, so the two must
// be changed together.
void Shader::BecameVisible() const
{
    if (m_ParsedShader == nullptr || m_ParsedShader->GetSubShaderCount() == 0)
        return;
    SubShader& subShader = m_ParsedShader->GetSubShader(0);
    for (int i = 0; i < subShader.GetTotalPassCount(); ++i)
        subShader.GetPass(i).BecameVisible();
}

void Shader::BecameInvisible() const
{
    if (m_ParsedShader == nullptr || m_ParsedShader->GetSubShaderCount() == 0)
        return;
    SubShader& subShader = m_ParsedShader->GetSubShader(0);
    for (int i = 0; i < subShader.GetTotalPassCount(); ++i)
        subShader.GetPass(i).BecameInvisible();
}

PropertySheet* Shader::MakeProperties() const
{
    // An unparsed shader falls back to the default text's values, and if even that is missing the
    // caller gets an empty sheet instead of null.
    ParsedShader* parsed = m_ParsedShader != nullptr ? m_ParsedShader : GetDefaultParsedShader();
    return parsed != nullptr ? parsed->MakeDefaultSheetCopy() : new PropertySheet();
}

void Shader::AddMaterialUser(Zelvo::Material& material, MaterialUserNode& node)
{
    PropertySheet& sheet = material.GetOrBuildProperties();
    if (m_ParsedShader != nullptr)
        sheet.CopyProperties(*m_ParsedShader->GetStaticSheet());
    // The node may still be in another shader's list, or in this one. Unlink also clears
    // node.shader, so the fields have to be filled in after it.
    node.Unlink();
    node.material = &material;
    node.shader = this;
    node.previous = &m_Users;
    // Inserts at the front: head, A becomes head, B, A. The old first node is read and relinked
    // before m_Users.next is overwritten.
    node.next = m_Users.next;
    if (m_Users.next != nullptr)
        m_Users.next->previous = &node;
    m_Users.next = &node;
}

ColorRGBAf Shader::GetStaticColor(int id) const
{
    const ShaderVector* value =
        m_ParsedShader != nullptr ? m_ParsedShader->GetStaticSheet()->FindVector(id) : nullptr;
    // The vector's x, y, z and w are taken as r, g, b and a; a missing value gives a
    // default-constructed colour.
    return value != nullptr ? ColorRGBAf(value->x, value->y, value->z, value->w) : ColorRGBAf();
}

float Shader::GetStaticFloat(int id) const
{
    return m_ParsedShader != nullptr ? m_ParsedShader->GetStaticSheet()->GetFloat(id) : 0.0f;
}

int Shader::GetStaticTexture(int id) const
{
    FastPropertyName name;
    name.index = id;
    auto found = m_StaticProperties.m_TexEnvs.find(name);
    if (found == m_StaticProperties.m_TexEnvs.end())
        return 0;
    const int textureID = found->second.m_Texture.GetInstanceID();
    // A stored reference can outlive its texture, so an ID that is no longer available is reported
    // as 0.
    return Object::IsInstanceIDAvailable(textureID) ? textureID : 0;
}

void Shader::SetStaticColor(int id, const ColorRGBAf& color)
{
    FastPropertyName name;
    name.index = id;
    auto found = m_StaticProperties.m_Colors.find(name);
    // A colour the stored sheet does not hold is ignored altogether, and the materials are left as
    // they are.
    if (found == m_StaticProperties.m_Colors.end())
        return;
    found->second = color;
    SetDirty();
    ForEachUser(m_Users, [&](Zelvo::Material& material)
                { material.GetOrBuildProperties().SetVectorXYZW(id, color.r, color.g, color.b, color.a); });
}

void Shader::SetStaticFloat(int id, float value)
{
    FastPropertyName name;
    name.index = id;
    auto found = m_StaticProperties.m_Floats.find(name);
    if (found != m_StaticProperties.m_Floats.end())
    {
        found->second = value;
        SetDirty();
    }
    // Runs whether or not the stored sheet holds the value, so listed materials receive it in both
    // cases.
    ForEachUser(m_Users,
                [&](Zelvo::Material& material) { material.GetOrBuildProperties().SetFloat(id, value); });
}

void Shader::SetStaticTexture(int id, int textureID)
{
    FastPropertyName name;
    name.index = id;
    auto found = m_StaticProperties.m_TexEnvs.find(name);
    if (found != m_StaticProperties.m_TexEnvs.end())
    {
        found->second.m_Texture.SetInstanceID(textureID);
        SetDirty();
    }
    ForEachUser(m_Users, [&](Zelvo::Material& material)
                { material.GetOrBuildProperties().SetTexture(id, textureID); });
}

int Shader::GetGlobalMaximumLOD()
{
    return gGlobalMaximumLOD;
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    if (lod == gGlobalMaximumLOD)
        return;
    gGlobalMaximumLOD = lod;
    // Both copies of the limit are set before any shader chooses again, so that the choices below
    // follow the new value.
    SetGlobalMaximumLODValue(lod);
    std::vector<Object*> shaders;
    Object::FindAllDerivedObjectPointers(ClassID(Shader), &shaders);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        // A shader waiting for a reparse has no parsed form and is skipped; PostParse chooses its
        // subshader later.
        if (shader->m_ParsedShader != nullptr)
            shader->m_ParsedShader->ChooseSubShader();
    }
    // Covers the case where no loaded shader shares the default at the moment.
    if (gDefaultParsedShader != nullptr)
        gDefaultParsedShader->ChooseSubShader();
}

void Shader::ClearAll()
{
    // A script pass's method runs while its shader is drawing (or being parsed): parsing again there would
    // destroy the pass under it, and would judge support by the textures the drawing has bound for the
    // moment.
    const char* method = nullptr;
    if (ScriptPass* running = GetRunningScriptPass(&method))
    {
        // The flag lives on the script pass, so a method that calls this every frame reports it
        // once.
        if (!running->toldReparseRefused)
        {
            running->toldReparseRefused = true;
            ErrorString(
                Format("Shader.ClearAll is ignored in %s of the script pass '%s': shaders are not parsed "
                       "again while one of their passes is applied",
                       method, running->scriptName.c_str()));
        }
        return;
    }
    // IDs are collected rather than pointers, and each is looked up again before use, because an
    // object may be gone by the time its turn comes.
    std::vector<int> ids;
    Object::FindAllDerivedObjects(ClassID(Shader), &ids);
    // These may point into parsed shaders that the next loop deletes.
    gCurrentParsedShader = nullptr;
    gCurrentPass = nullptr;
    // All old forms are dropped before any is parsed again. If A falls back to B, parsing A then
    // finds B marked and parses it on demand, instead of picking up a form that is about to be
    // deleted.
    for (int id : ids)
    {
        Shader* shader = static_cast<Shader*>(Object::LookupInstanceID(id));
        if (shader == nullptr || shader->m_ParsedShader == gDefaultParsedShader)
            continue;
        shader->DestroyParsedShader();
        shader->m_NeedsParse = true;
    }
    for (int id : ids)
    {
        Shader* shader = static_cast<Shader*>(Object::LookupInstanceID(id));
        // Shaders that fell back to the default were not marked above but do get another try here;
        // only the default shader object itself is left out.
        if (shader == nullptr || shader == gDefaultShader)
            continue;
        // A shader that an earlier one's fallback or UsePass already parsed again is kept.
        if (!shader->m_NeedsParse && shader->m_ParsedShader != nullptr &&
            shader->m_ParsedShader != gDefaultParsedShader)
            continue;
        shader->DestroyParsedShader();
        shader->ParseScript(shader->m_Script);
        shader->PostParse();
    }
}

// Shaders that share the default hold a raw pointer and recognise it by comparing it with this
// global, so none may still be using it when this runs. The sheet came from MakeDefaultSheetCopy
// and is deleted separately.
void Shader::ReleaseDefaultParsedShader()
{
    delete gDefaultParsedShader;
    gDefaultParsedShader = nullptr;
    delete gDefaultShaderSheet;
    gDefaultShaderSheet = nullptr;
    ShutdownTintvaultGlobals();
}

// The parsed shader is not transferred: AwakeAfterLoad rebuilds it from the text and merges it
// into the two sheets read here.
template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DefaultProperties, "m_DefaultProperties");
    transfer.Transfer(m_StaticProperties, "m_StaticProperties");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Never stored: what the shader's script passes use and its fallback, so that whoever collects
        // references keeps them with the shader.
        ScriptMapper* scripts = GetScriptMapperOrNull();
        std::vector<int> usedIDs;
        if (scripts != nullptr)
            scripts->GetShaderIncludes(this, usedIDs);
        std::vector<PPtr<TextAsset>> usedScripts;
        usedScripts.reserve(usedIDs.size());
        for (int id : usedIDs)
            usedScripts.push_back(PPtr<TextAsset>::FromInstanceID(id));
        // The list is a local copy, so whatever the transfer does to its references does not reach
        // the shader or the mapper.
        transfer.Transfer(usedScripts, "usedScriptsPPtrHack", 1);
        if (m_ParsedShader != nullptr && !m_ParsedShader->GetFallbackName().empty())
        {
            ScriptMapper* mapper = GetScriptMapperOrNull();
            // The fallback is known only by name, so it is resolved to an object here; a name the
            // mapper lacks gives a null reference.
            PPtr<Shader> fallback =
                mapper != nullptr ? mapper->FindShader(m_ParsedShader->GetFallbackName()) : nullptr;
            transfer.Transfer(fallback, "m_Fallback", 1);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)
