#pragma once
// The fixed-function render state that every scope of a parsed shader carries (root, category, subshader,
// pass), with values that may refer to shader properties, the vertex-channel bindings and the tag map.
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <cstdint>
#include <map>
#include <string>

namespace Tintvault
{
/// One float that is either a literal or a reference to a float property, resolved when applied.
struct ValueOrProperty
{
    float value = 0.0f;
    int property = -1;
    bool isProperty = false;

    ValueOrProperty() = default;
    ValueOrProperty(float literal) : value(literal) {}
    static ValueOrProperty Property(int id);

    /// The literal, or the current parsed shader's value of the property (0 without one).
    float Resolve() const { return isProperty ? ResolveProperty() : value; }
    float ResolveProperty() const;
    friend bool operator==(const ValueOrProperty&, const ValueOrProperty&) = default;
};

/// Four resolved floats (x, y, z, w; colours as r, g, b, a).
struct ShaderVector
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    friend bool operator==(const ShaderVector&, const ShaderVector&) = default;
};

/// An RGBA colour or four-component vector given per component or as one vector property.
struct VectorOrProperty
{
    ValueOrProperty x, y, z, w;
    int vectorProperty = -1;

    VectorOrProperty() = default;
    VectorOrProperty(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static VectorOrProperty Property(int id);

    bool IsLiteral() const
    {
        return vectorProperty == -1 && !x.isProperty && !y.isProperty && !z.isProperty && !w.isProperty;
    }
    ShaderVector Resolve() const
    {
        if (IsLiteral())
            return ShaderVector{x.value, y.value, z.value, w.value};
        return ResolveProperties();
    }
    /// Resolve, written as four floats (what the device takes).
    void ResolveInto(float out[4]) const
    {
        if (IsLiteral())
        {
            out[0] = x.value;
            out[1] = y.value;
            out[2] = z.value;
            out[3] = w.value;
        }
        else
            ResolvePropertiesInto(out);
    }
    ShaderVector ResolveProperties() const;
    void ResolvePropertiesInto(float out[4]) const;
    friend bool operator==(const VectorOrProperty&, const VectorOrProperty&) = default;
};

/// The source channel of a name as written in shader text (any case), -1 when unknown.
int ChannelSourceFromName(const std::string& name);

/// ASCII case-insensitive ordering, used by tag keys.
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
std::string ToUpperAscii(std::string text);

using ShaderTagMap = std::map<std::string, std::string, CaseInsensitiveLess>;

class ShaderState
{
public:
    ShaderState() { Reset(); }
    /// A new scope inside parent: everything but the name is inherited.
    explicit ShaderState(const ShaderState& parent);
    ShaderState& operator=(const ShaderState&) = delete;
    virtual ~ShaderState() = default;

    virtual const ShaderTagMap& GetTags() const { return tags; }
    virtual ShaderTagMap& GetTags() { return tags; }
    /// Merges this scope's channel needs into `into`; only a grab pass raises needsScreenCopy.
    virtual void CollectChannels(VertexChannelBindings& into, bool& needsScreenCopy);
    virtual const VertexChannelBindings& GetChannels() const { return channels; }
    virtual int GetRequirementFlags() const { return 0; }

    void Reset();
    void SetName(const std::string& text) { name = ToUpperAscii(text); }
    /// Adds the pairs whose keys are not present yet: inherited tags win over a scope's own.
    void AddTags(const ShaderTagMap& added);
    /// False when the device cannot run this state (GPU programs, constant-colour blending).
    bool IsSupported() const;
    /// Pushes the state to the graphics device, property references resolved against the current parsed
    /// shader; always true.
    bool ApplyState() const;

    std::string name;
    int depthFunc;
    int alphaFunc;
    ValueOrProperty alphaRef;
    ValueOrProperty shininess;
    int cullMode;
    int depthWrite;
    bool lighting;
    bool alphaToMask;
    int blendSrc;
    int blendDst;
    int colorMask;
    VectorOrProperty color;
    VectorOrProperty blendColor;
    VectorOrProperty diffuse;
    VectorOrProperty ambient;
    VectorOrProperty specular;
    VectorOrProperty emission;
    int shadeModel;
    bool separateSpecular;
    ValueOrProperty fogStart;
    ValueOrProperty fogEnd;
    ValueOrProperty fogDensity;
    ValueOrProperty fogModeValue;
    VectorOrProperty fogColor;
    int fogMode;
    ValueOrProperty offsetFactor;
    ValueOrProperty offsetUnits;
    VertexChannelBindings channels;
    ShaderTagMap tags;
    int colorMaterial;
    int lod;
    bool hasPrograms;
};

/// Blend factor codes of the language and the device.
enum BlendFactor
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendConstantColor = 11,
    kBlendOneMinusConstantColor = 12,
    kBlendConstantAlpha = 13,
    kBlendOneMinusConstantAlpha = 14,
    kBlendAppSrcAdd = 15,
    kBlendAppDstAdd = 16
};

} // namespace Tintvault
