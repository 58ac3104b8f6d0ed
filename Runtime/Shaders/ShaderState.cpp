/*
 * Gives the fixed-function render state its defaults, its inheritance between scopes and its check
 * against the device. A scope copies its parent's values and may then add tags, while channel
 * needs are merged upwards into a caller's bindings. Values can be literals or property
 * references; references are looked up only on resolving, through the active sheet of
 * gCurrentParsedShader, so the result depends on which shader is current at that moment. The ASCII
 * case helpers underneath make tag keys and channel names independent of case and locale.
 */
#include "Runtime/Shaders/ShaderState.h"

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tintvault
{
namespace
{
// The vertex channel bindings report invalid pairs through the shader library's errors.
void ReportChannelBindingError(const std::string& message)
{
    ReportError(message, 0);
}

// The comma expression calls the setter for its side effect during static initialization and then
// yields true, so the constant exists only to get the reporter installed.
const bool gChannelReporterInstalled = (SetChannelBindingErrorReporter(&ReportChannelBindingError), true);

// Folds A to Z only, whatever the locale; bytes of multi-byte characters pass through unchanged.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

ValueOrProperty ValueOrProperty::Property(int id)
{
    ValueOrProperty result;
    result.property = id;
    result.isProperty = true;
    return result;
}

float ValueOrProperty::ResolveProperty() const
{
    // Without a current shader there is no active sheet to start the search from, so the reference
    // resolves to 0, the same result as for a property that no sheet holds.
    if (gCurrentParsedShader == nullptr)
        return 0.0f;
    const float* found =
        FindInPassSheets(gCurrentParsedShader->GetActiveSheet(),
                         [this](const PropertySheet& sheet) { return sheet.FindFloat(property); });
    return found != nullptr ? *found : 0.0f;
}

// An id of -1 would not make a reference: -1 marks the per-component form, so the result would
// resolve to four zeros.
VectorOrProperty VectorOrProperty::Property(int id)
{
    VectorOrProperty result;
    result.vectorProperty = id;
    return result;
}

ShaderVector VectorOrProperty::ResolveProperties() const
{
    float v[4];
    ResolvePropertiesInto(v);
    return ShaderVector{v[0], v[1], v[2], v[3]};
}

void VectorOrProperty::ResolvePropertiesInto(float out[4]) const
{
    // Per-component form: each component resolves by itself, so literals and float properties can
    // be mixed within one vector.
    if (vectorProperty == -1)
    {
        out[0] = x.Resolve();
        out[1] = y.Resolve();
        out[2] = z.Resolve();
        out[3] = w.Resolve();
        return;
    }
    const ShaderVector* found =
        gCurrentParsedShader != nullptr
            ? FindInPassSheets(gCurrentParsedShader->GetActiveSheet(), [this](const PropertySheet& sheet)
                               { return sheet.FindVector(vectorProperty); })
            : nullptr;
    // A missing vector property gives zero in all four components, which for a colour means alpha
    // 0 as well.
    const ShaderVector value = found != nullptr ? *found : ShaderVector();
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
    out[3] = value.w;
}

int ChannelSourceFromName(const std::string& name)
{
    return VertexChannelFromName(ToUpperAscii(name).c_str());
}

// Compares the folded bytes as unsigned, so bytes above 127 sort after ASCII whether or not char
// is signed. When one string is a prefix of the other the shorter sorts first: "Queue" comes
// before "QueueX", while "Queue" and "QUEUE" are equivalent and share one map entry.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char ca = static_cast<unsigned char>(LowerAscii(a[i]));
        unsigned char cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b)
{
    // Equal lengths are what make indexing b with a's index valid in the loop below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string ToUpperAscii(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Lists the inherited members by hand. A new field must be added here and in Reset, or a nested
// scope starts with a default or, for a plain int or bool, an indeterminate value. The name is
// left out on purpose, since it belongs to one scope only.
ShaderState::ShaderState(const ShaderState& parent)
    : depthFunc(parent.depthFunc), alphaFunc(parent.alphaFunc), alphaRef(parent.alphaRef),
      shininess(parent.shininess), cullMode(parent.cullMode), depthWrite(parent.depthWrite),
      lighting(parent.lighting), alphaToMask(parent.alphaToMask), blendSrc(parent.blendSrc),
      blendDst(parent.blendDst), colorMask(parent.colorMask), color(parent.color),
      blendColor(parent.blendColor), diffuse(parent.diffuse), ambient(parent.ambient),
      specular(parent.specular), emission(parent.emission), shadeModel(parent.shadeModel),
      separateSpecular(parent.separateSpecular), fogStart(parent.fogStart), fogEnd(parent.fogEnd),
      fogDensity(parent.fogDensity), fogModeValue(parent.fogModeValue), fogColor(parent.fogColor),
      fogMode(parent.fogMode), offsetFactor(parent.offsetFactor), offsetUnits(parent.offsetUnits),
      channels(parent.channels), tags(parent.tags), colorMaterial(parent.colorMaterial), lod(parent.lod),
      hasPrograms(parent.hasPrograms)
{
}

// The default constructor relies on this to give the plain int and bool members their first
// values, as they have no initializers of their own.
void ShaderState::Reset()
{
    name.clear();
    depthFunc = 4;
    alphaFunc = 0;
    alphaRef = ValueOrProperty(0.0f);
    shininess = ValueOrProperty(0.0f);
    cullMode = 2;
    depthWrite = 2;
    lighting = false;
    alphaToMask = false;
    // One and zero give source * 1 + destination * 0, so the source replaces what is there.
    blendSrc = kBlendOne;
    blendDst = kBlendZero;
    colorMask = 15;
    color = VectorOrProperty(0, 0, 0, 1);
    blendColor = VectorOrProperty(0, 0, 0, 1);
    diffuse = VectorOrProperty(0, 0, 0, 1);
    ambient = VectorOrProperty(0, 0, 0, 1);
    specular = VectorOrProperty(0, 0, 0, 1);
    emission = VectorOrProperty(0, 0, 0, 1);
    shadeModel = 0;
    separateSpecular = false;
    fogStart = ValueOrProperty(0.0f);
    fogEnd = ValueOrProperty(1.0f);
    fogDensity = ValueOrProperty(1.0f);
    fogModeValue = ValueOrProperty(0.0f);
    fogColor = VectorOrProperty(0, 0, 0, 0);
    fogMode = 0;
    offsetFactor = ValueOrProperty(0.0f);
    offsetUnits = ValueOrProperty(0.0f);
    channels.Clear();
    tags.clear();
    colorMaterial = 0;
    lod = 0;
    hasPrograms = false;
}

void ShaderState::AddTags(const ShaderTagMap& added)
{
    // Inserting into a map leaves an existing key alone: with "Queue" = "Overlay" present, adding
    // "QUEUE" = "Geometry" changes nothing.
    for (const auto& pair : added)
        tags.insert(pair);
}

void ShaderState::CollectChannels(VertexChannelBindings& into, bool& /*needsScreenCopy*/)
{
    into.Merge(channels);
}

bool ShaderState::IsSupported() const
{
    // This device runs no GPU programs.
    if (hasPrograms)
        return false;
    const ShaderDeviceCaps& caps = GetShaderDeviceCaps();
    // Relies on the four constant factors having consecutive codes, 11 to 14.
    auto usesConstant = [](int factor)
    { return factor >= kBlendConstantColor && factor <= kBlendOneMinusConstantAlpha; };
    if ((usesConstant(blendSrc) || usesConstant(blendDst)) && !caps.hasConstantColorBlend)
        return false;
    // These factors multiply a colour by itself or by its own complement, which needs a separate
    // device capability.
    if (blendSrc == kBlendSrcColor || blendSrc == kBlendOneMinusSrcColor || blendDst == kBlendDstColor ||
        blendDst == kBlendOneMinusDstColor)
        return caps.hasColorAsOwnFactorBlend;
    return true;
}
} // namespace Tintvault
