/*
 * Turns the parsed pieces of a shader into something that can be drawn with, and answers property
 * lookups while it is in use. Finalize appends the fallback's subshaders, expands pass references,
 * builds the property sheets and drops what the device cannot run. ChooseSubShader then picks one
 * survivor by level of detail and derives queue and light-mode facts from it, so it has to follow
 * Finalize, which shifts the indices. Lookups go through the active sheet first and the global
 * sheets after it. A shared stack of the names being finalized stops references from running in
 * circles.
 */
#include "Runtime/Shaders/Tintvault/ParsedShader.h"

#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Tintvault
{
namespace
{
ShaderFinderFunc gShaderFinder = nullptr;

// Names of the shaders whose Finalize is running, innermost last. Looking one of them up again would
// parse it again and recurse without end.
std::vector<std::string>& FinalizingShaders()
{
    // Being a function-local static, the list is created on first use, so it works whatever the
    // order of static initialization.
    static std::vector<std::string> names;
    return names;
}

// Bounds a chain of distinct shaders that each reference the next.
const size_t kMaxReferenceDepth = 64;

// Pushes and pops in pairs, also on an early return or exception, so a name cannot stay on the
// stack and make later references to it look circular.
struct FinalizeScope
{
    explicit FinalizeScope(const std::string& name) { FinalizingShaders().push_back(name); }
    ~FinalizeScope() { FinalizingShaders().pop_back(); }
};
} // namespace

void SetShaderFinder(ShaderFinderFunc finder)
{
    gShaderFinder = finder;
}

ShaderFinderFunc GetShaderFinder()
{
    return gShaderFinder;
}

// Returns null in three cases: a circular reference, too deep a chain, or a finder that is missing
// or finds nothing. The first two are reported here and set cycle, which lets the caller avoid a
// second "not found" message.
ParsedShader* FindReferencedShader(const std::string& name, bool& cycle)
{
    cycle = false;
    std::vector<std::string>& finalizing = FinalizingShaders();
    // Points into the stack, so it is used only before the finder runs: finalizing another shader
    // may push a name and reallocate the vector.
    const char* referrer = finalizing.empty() ? "" : finalizing.back().c_str();
    // The match is exact, including case.
    if (std::find(finalizing.begin(), finalizing.end(), name) != finalizing.end())
    {
        cycle = true;
        ReportError(Format("Shader '%s': reference to shader '%s' is circular and is ignored", referrer,
                           name.c_str()),
                    -1);
        return nullptr;
    }
    if (finalizing.size() >= kMaxReferenceDepth)
    {
        cycle = true;
        ReportError(Format("Shader '%s': references to other shaders are nested too deeply at '%s'", referrer,
                           name.c_str()),
                    -1);
        return nullptr;
    }
    return gShaderFinder != nullptr ? gShaderFinder(name) : nullptr;
}

// The active sheet is taken from m_DefaultSheet, so that member has to be declared before
// m_ActiveSheet in the class.
ParsedShader::ParsedShader()
    : m_DefaultSheet(std::make_unique<PropertySheet>()), m_StaticSheet(std::make_unique<PropertySheet>()),
      m_ActiveSheet(m_DefaultSheet.get())
{
}

ParsedShader::~ParsedShader()
{
    // The global pointer does not own the shader, and property references are resolved through it,
    // so it must not outlive the object.
    if (gCurrentParsedShader == this)
        gCurrentParsedShader = nullptr;
}

void ParsedShader::AddSubShader(std::unique_ptr<SubShader> subShader)
{
    m_SubShaders.push_back(std::move(subShader));
}

void ParsedShader::AddProgramSet(std::unique_ptr<ShaderProgramSet> programSet)
{
    m_ProgramSets.push_back(std::move(programSet));
}

void ParsedShader::SetPropertyDefinitions(std::unique_ptr<PropertyDefinitionList> definitions,
                                          std::unique_ptr<PropertyDefinitionList> staticDefinitions)
{
    m_Definitions = std::move(definitions);
    m_StaticDefinitions = std::move(staticDefinitions);
    // BuildSheets destroys the old default sheet. Clearing the pointer beforehand keeps it from
    // dangling; a sheet set from elsewhere stays active. Lookups skip a null sheet until Finalize
    // or SetActiveSheet provides one.
    if (m_ActiveSheet == m_DefaultSheet.get())
        m_ActiveSheet = nullptr;
    BuildSheets();
}

// Replaces both sheets, with empty ones where no definitions exist. Pointers to the old default
// sheet become invalid, so both callers deal with m_ActiveSheet themselves.
void ParsedShader::BuildSheets()
{
    static const PropertyDefinitionList kNone;
    m_DefaultSheet.reset(CreatePropertySheet(m_Definitions != nullptr ? *m_Definitions : kNone));
    m_StaticSheet.reset(CreatePropertySheet(m_StaticDefinitions != nullptr ? *m_StaticDefinitions : kNone));
}

void ParsedShader::SetActiveSheet(PropertySheet* sheet)
{
    m_ActiveSheet = sheet != nullptr ? sheet : m_DefaultSheet.get();
}

// The caller owns the returned sheet.
PropertySheet* ParsedShader::MakeDefaultSheetCopy() const
{
    return new PropertySheet(*m_DefaultSheet);
}

bool ParsedShader::Finalize()
{
    // Has to come before the fallback lookup and the pass references, so that a shader leading
    // back to this one is detected.
    FinalizeScope scope(m_Name);

    if (!m_FallbackName.empty())
    {
        bool cycle = false;
        ParsedShader* fallback = FindReferencedShader(m_FallbackName, cycle);
        // Excluding this shader also protects the loop below, which would otherwise append to the
        // very vector it iterates over.
        if (fallback != nullptr && fallback != this)
        {
            // The subshaders are cloned because each parsed shader owns its own. They go after
            // this shader's, so they are considered last.
            for (const auto& subShader : fallback->m_SubShaders)
                m_SubShaders.push_back(std::make_unique<SubShader>(*subShader));
        }
        else if (fallback == nullptr && !cycle)
        {
            ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", m_Name.c_str(),
                          m_FallbackName.c_str());
        }
    }

    // Comes after the fallback merge, so the copied subshaders are covered too, and before the
    // support test, which then sees the actual passes.
    for (const auto& subShader : m_SubShaders)
        subShader->ResolvePassReferences();

    gCurrentParsedShader = this;
    if (m_Definitions == nullptr)
        m_Definitions = std::make_unique<PropertyDefinitionList>();
    if (m_StaticDefinitions == nullptr)
        m_StaticDefinitions = std::make_unique<PropertyDefinitionList>();
    BuildSheets();
    m_ActiveSheet = m_DefaultSheet.get();

    // Walking backwards keeps the indices still to be visited valid after an erase. The list may
    // end up empty.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (!m_SubShaders[i]->IsSupported())
            m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(i));
    }

    m_NeedsScreenCopy = false;
    // The merged result is thrown away; the calls matter because each subshader refills its own
    // channels and may raise m_NeedsScreenCopy.
    VertexChannelBindings scratch;
    for (const auto& subShader : m_SubShaders)
        subShader->CollectChannels(scratch, m_NeedsScreenCopy);
    return true;
}

// Takes the first subshader whose lod does not exceed the limit, or the last one if none
// qualifies. With lods 600, 300 and 100, a limit of 400 picks index 1 and a limit of 50 picks
// index 2. With no subshaders left, the earlier results stay as they are.
void ParsedShader::ChooseSubShader()
{
    if (m_SubShaders.empty())
        return;
    // A maximum of -1 means that this shader sets no limit and the global one applies.
    int lod = m_MaximumLOD != -1 ? m_MaximumLOD : GetGlobalMaximumLOD();
    m_ActiveSubShader = static_cast<int>(m_SubShaders.size()) - 1;
    for (size_t i = 0; i < m_SubShaders.size(); ++i)
    {
        if (m_SubShaders[i]->lod <= lod)
        {
            m_ActiveSubShader = static_cast<int>(i);
            break;
        }
    }

    SubShader& active = GetActiveSubShader();
    const ShaderTagMap& tags = active.GetTags();
    m_Queue = kQueueGeometry;
    // Tag keys compare without regard to case, so "Queue" in the shader text is found here.
    auto queueTag = tags.find("QUEUE");
    if (queueTag != tags.end())
    {
        int queue = kQueueGeometry;
        if (ParseQueueName(queueTag->second, queue))
        {
            m_Queue = queue;
        }
        else
        {
            std::string message = "Undefined Queue: '" + queueTag->second + "'";
            LogMessageWithLocation(message.c_str(), 0, "External/tintvault/Library/intshader", 176, kLogError,
                                   0, 0);
        }
    }
    auto projectorTag = tags.find("IGNOREPROJECTOR");
    m_IgnoreProjector = projectorTag != tags.end() && EqualsIgnoreCase(projectorTag->second, "true");

    m_NeedsVisibilityCallbacks = false;
    m_RequirementFlags = 0;
    m_HasPixelLitPass = false;
    // Goes over all stored passes, including unsupported shadow passes that passCount no longer
    // includes.
    for (int i = 0; i < active.GetTotalPassCount(); ++i)
    {
        Pass& pass = active.GetPass(i);
        pass.PrepareLightMode();
        m_NeedsVisibilityCallbacks |= pass.NeedsVisibilityCallbacks();
        m_RequirementFlags |= pass.GetRequirementFlags();
        int mode = pass.GetLightModeIndex();
        m_HasPixelLitPass |= mode == kLightModePixelOnly || mode == kLightModePixel;
    }
}

void ParsedShader::SetMaximumLOD(int lod)
{
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    ChooseSubShader();
}

// With firstOnly set, only the first subshader in the list is asked, which need not be the active
// one.
std::string ParsedShader::GetTag(const std::string& tagName, bool firstOnly,
                                 const std::string& defaultValue) const
{
    for (const auto& subShader : m_SubShaders)
    {
        const ShaderTagMap& tags = subShader->GetTags();
        auto found = tags.find(tagName);
        if (found != tags.end())
            return found->second;
        if (firstOnly)
            break;
    }
    return defaultValue;
}

namespace
{
// The sheets a lookup searches, in order: the active one, then global sheet 1, then global sheet 0.
template <class Visit>
bool SearchSheets(const PropertySheet* active, Visit visit)
{
    const PropertySheet* sheets[3] = {active, GetGlobalPropertySheet(1), GetGlobalPropertySheet(0)};
    for (const PropertySheet* sheet : sheets)
    {
        if (sheet != nullptr && visit(*sheet))
            return true;
    }
    return false;
}
} // namespace

float ParsedShader::FindFloat(int id) const
{
    float result = 0.0f;
    SearchSheets(m_ActiveSheet,
                 [&](const PropertySheet& sheet)
                 {
                     const float* value = sheet.FindFloat(id);
                     if (value != nullptr)
                         result = *value;
                     return value != nullptr;
                 });
    return result;
}

ShaderVector ParsedShader::FindVector(int id) const
{
    ShaderVector result;
    SearchSheets(m_ActiveSheet,
                 [&](const PropertySheet& sheet)
                 {
                     const ShaderVector* value = sheet.FindVector(id);
                     if (value != nullptr)
                         result = *value;
                     return value != nullptr;
                 });
    return result;
}

// Returns a reference into the sheet that holds the matrix, so it must not be kept beyond that
// sheet. The fallback is static so that a reference to it stays valid after the call.
const Matrix4x4f& ParsedShader::FindMatrix(int id) const
{
    static const Matrix4x4f kIdentity;
    const Matrix4x4f* result = &kIdentity;
    SearchSheets(m_ActiveSheet,
                 [&](const PropertySheet& sheet)
                 {
                     const Matrix4x4f* value = sheet.FindMatrix(id);
                     if (value != nullptr)
                         result = value;
                     return value != nullptr;
                 });
    return *result;
}

TextureInfo ParsedShader::FindTextureInfo(int id) const
{
    TextureInfo result;
    SearchSheets(m_ActiveSheet,
                 [&](const PropertySheet& sheet)
                 {
                     const TexEnv* texEnv = sheet.FindTexEnv(id);
                     if (texEnv != nullptr)
                     {
                         result.dimension = texEnv->dimension;
                         result.texGen = texEnv->texGen;
                     }
                     return texEnv != nullptr;
                 });
    return result;
}

// Tries in turn the active sheet's own environment, the global texture named by its default, and
// the global sheets under the same id. An environment without a texture or lightmap mode is passed
// over, so a global texture of that name can take its place.
TexEnv& ParsedShader::FindTexEnv(int id) const
{
    PropertySheet* global0 = GetGlobalPropertySheet(0);
    PropertySheet* global1 = GetGlobalPropertySheet(1);
    if (m_ActiveSheet != nullptr)
    {
        TexEnv* own = m_ActiveSheet->FindTexEnv(id);
        // A lightmap stage keeps its own environment even without a texture: it binds the current lightmap.
        if (own != nullptr && (own->textureID != 0 || own->lightmapMode))
            return *own;
        if (own != nullptr && own->defaultTexture != -1 && global0 != nullptr)
        {
            TexEnv* named = global0->FindTexEnv(own->defaultTexture);
            if (named != nullptr)
                return *named;
        }
    }
    for (PropertySheet* sheet : {global1, global0})
    {
        TexEnv* texEnv = sheet != nullptr ? sheet->FindTexEnv(id) : nullptr;
        if (texEnv != nullptr)
            return *texEnv;
    }
    // The last resort is one shared object, so a change made through the returned reference shows
    // up in every later lookup that ends here. It is never deleted.
    static TexEnv* shared = new TexEnv();
    return *shared;
}

int ParsedShader::GetActiveSheetTexGen(int id) const
{
    const TexEnv* texEnv = m_ActiveSheet != nullptr ? m_ActiveSheet->FindTexEnv(id) : nullptr;
    return texEnv != nullptr ? texEnv->texGen : -1;
}

// Accepts a queue name in any case, optionally followed by a signed offset: "Transparent+10"
// leaves "+10" after the name and gives kQueueTransparent + 10. Text after the digits is ignored.
// On failure queue is left untouched, so the caller's default survives.
bool ParseQueueName(const std::string& value, int& queue)
{
    static const struct
    {
        const char* name;
        int queue;
    } kQueues[] = {{"BACKGROUND", kQueueBackground},
                   {"GEOMETRY", kQueueGeometry},
                   {"TRANSPARENT", kQueueTransparent},
                   {"OVERLAY", kQueueOverlay}};

    std::string upper = ToUpperAscii(value);
    for (const auto& entry : kQueues)
    {
        size_t length = std::char_traits<char>::length(entry.name);
        // A value shorter than the name compares unequal too, so the pointer arithmetic below
        // stays within the string.
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = entry.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        long offset = std::strtol(rest, &end, 10);
        // No digits were read, as with "Geometryx" or "Geometry + 5", where a space separates the
        // sign from the number.
        if (end == rest)
            continue;
        // A huge offset clamps to the int range instead of overflowing.
        long long sum = static_cast<long long>(entry.queue) + std::clamp<long>(offset, INT_MIN, INT_MAX);
        queue = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        return true;
    }
    return false;
}
} // namespace Tintvault
