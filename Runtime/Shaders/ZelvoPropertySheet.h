#pragma once
// The stored form of shader property values: what a shader asset keeps as its default and static values
// and what a material saves. Textures by reference with a UV scale and offset, floats and colours, each
// keyed by property name. Carried into and out of a run-time PropertySheet, never drawn from directly.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <map>

namespace Tintvault
{
class PropertySheet;
}

/// Stored texture references are handled by instance ID; the texture code resolves them.
using TextureReference = PPtr<Texture>;

struct ZelvoTexEnv
{
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    TextureReference m_Texture;

    static const char* GetTypeString() { return "ZelvoTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

class ZelvoPropertySheet
{
public:
    using TexEnvs = std::map<FastPropertyName, ZelvoTexEnv>;
    using Floats = std::map<FastPropertyName, float>;
    using Colors = std::map<FastPropertyName, ColorRGBAf>;

    TexEnvs m_TexEnvs;
    Floats m_Floats;
    Colors m_Colors;

    static const char* GetTypeString() { return "ZelvoPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }

    /// Clears saved textures whose dimension does not fit the sheet's property; true when one was cleared.
    bool ClearTexturesOfWrongDimension(const Tintvault::PropertySheet& sheet);
    /// Drops the saved textures the sheet has no texture property for.
    void RemoveUndeclaredTextures(const Tintvault::PropertySheet& sheet);
    /// Stores the saved values of the properties the sheet has into it.
    void AssignDeclaredValues(Tintvault::PropertySheet& sheet) const;
    /// Adds copies of the entries of other this sheet lacks.
    void AddMissing(const ZelvoPropertySheet& other);
    /// Adds the sheet's values this one lacks (vectors as colours, textures with their matrix's scale
    /// and offset).
    void AddMissingFromSheet(const Tintvault::PropertySheet& sheet);
};
