/*
 * Records program texts together with their parameters, channels and keywords. SetProgramText
 * hands a text to the one shared cache, which judges it on first sight and answers null on each
 * path, so the result is false and the object's program is null. AddLocalParameter and AddKeyword
 * turn names into indices and append them in call order, duplicates included.
 */
#include "Runtime/Shaders/Tintvault/ShaderProgram.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tintvault
{
namespace
{
const char* const kProgramPrefixes[] = {
    "!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL",  "!!ATIfs1.0", "vs_1_1",
    "vs_2_0",     "vs_3_0",         "ps_2_0",     "ps_3_0",         "!!TS1.0", "!!RC1.0"};
} // namespace

GpuProgramCache& GetGpuProgramCache()
{
    static GpuProgramCache cache;
    return cache;
}

void* GpuProgramCache::Lookup(const std::string& text)
{
    // A text already in the map is not judged again, so a bad one is reported once until Clear
    // empties the map. Clear leaves both counters as they are.
    auto found = m_Entries.find(text);
    if (found != m_Entries.end())
    {
        m_Hits++;
        return nullptr;
    }
    bool recognised = false;
    for (const char* prefix : kProgramPrefixes)
    {
        // A text shorter than the prefix compares unequal, so an empty or cut-off one is not
        // recognised.
        if (text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0)
            recognised = true;
    }
    if (!recognised)
    {
        if (text == "!!error")
            ConsolePrintf("Shader had programs with errors, disabling subshader\n");
        else if (text.empty())
            ReportError("Empty program string", -1);
        else
            ReportError(Format("Unrecognized program string: %s ...", text.substr(0, 10).c_str()), -1);
    }
    m_Entries.emplace(text, 0);
    m_Created++;
    return nullptr;
}

bool ShaderProgramObject::SetProgramText(const std::string& text)
{
    program = GetGpuProgramCache().Lookup(text);
    return program != nullptr;
}

void ShaderProgramObject::AddLocalParameter(int index, const VectorOrProperty& value,
                                            const std::string& propertyName)
{
    int scaleOffsetTexture = -1;
    // Four characters are the minimum, so a bare "_ST" names no texture. From the 11 characters of
    // "_MainTex_ST" the first 8 give the index of "_MainTex".
    if (propertyName.size() >= 4 && propertyName.compare(propertyName.size() - 3, 3, "_ST") == 0)
        scaleOffsetTexture = FastPropertyName(propertyName.substr(0, propertyName.size() - 3).c_str()).index;
    localParameters.push_back(ShaderLocalParameter{index, value, 4, scaleOffsetTexture});
}

void ShaderProgramObject::BindChannel(const std::string& sourceName, int target)
{
    channels.Bind(ChannelSourceFromName(sourceName), target);
}

void ShaderProgramObject::AddKeyword(const std::string& keyword)
{
    keywords.push_back(ShaderKeywordRegistry::GetKeywordIndex(keyword));
}

void ShaderProgramSet::Add(std::unique_ptr<ShaderProgramObject> object)
{
    // No device program is ever built here: the object has kind 0, which adds nothing to the masks, and it
    // is dropped.
    object.reset();
}

bool SkipSubProgramForRenderer(const std::string& platform, int rendererKind)
{
    bool d3d9 = platform.find("d3d9") != std::string::npos;
    bool opengl = platform.find("opengl") != std::string::npos;
    // A platform text naming both APIs is skipped for kinds 0, 1 and 2; one naming neither is
    // skipped for none.
    switch (rendererKind)
    {
    case 0:
        return d3d9;
    case 1:
        return opengl;
    case 2:
        return d3d9 || opengl;
    default:
        return false;
    }
}
} // namespace Tintvault
