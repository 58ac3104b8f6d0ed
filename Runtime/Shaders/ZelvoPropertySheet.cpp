/*
 * Matches stored values with a run-time sheet by property id and copies them in either direction.
 * The sheet decides which properties count: assigning values and checking dimensions walk the
 * sheet's entries and look up the saved ones, so saved names it lacks are passed over. The two
 * AddMissing methods only fill gaps, so when several sources are merged the one added first wins.
 */
#include "Runtime/Shaders/ZelvoPropertySheet.h"

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTextures.h"

using namespace Tintvault;

namespace
{
FastPropertyName NameOf(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}
} // namespace

bool ZelvoPropertySheet::ClearTexturesOfWrongDimension(const PropertySheet& sheet)
{
    bool cleared = false;
    for (const auto& [id, entry] : sheet.GetTextures())
    {
        const int dimension = entry.texEnv->dimension;
        if (dimension == kTexDimAny)
            continue;
        auto saved = m_TexEnvs.find(NameOf(id));
        if (saved == m_TexEnvs.end())
            continue;
        ShaderTextureInfo info;
        // A texture that cannot be described keeps its reference, as its dimension is unknown. On
        // a mismatch only the reference is cleared; the entry stays with its scale and offset.
        if (DescribeShaderTexture(saved->second.m_Texture.GetInstanceID(), info) &&
            info.dimension != dimension)
        {
            saved->second.m_Texture.SetInstanceID(0);
            cleared = true;
        }
    }
    return cleared;
}

void ZelvoPropertySheet::RemoveUndeclaredTextures(const PropertySheet& sheet)
{
    for (auto it = m_TexEnvs.begin(); it != m_TexEnvs.end();)
    {
        // The loop has no step of its own because erase already returns the next entry, and an
        // erased iterator must not be advanced. Floats and colours are left alone.
        if (sheet.FindTexEnv(it->first.index) == nullptr)
            it = m_TexEnvs.erase(it);
        else
            ++it;
    }
}

void ZelvoPropertySheet::AssignDeclaredValues(PropertySheet& sheet) const
{
    // A property without a saved value keeps the one the sheet already holds; the same goes for
    // the vectors and textures below.
    for (const auto& [id, value] : sheet.GetFloats())
    {
        auto saved = m_Floats.find(NameOf(id));
        if (saved != m_Floats.end())
            sheet.SetFloat(id, saved->second);
    }
    for (const auto& [id, value] : sheet.GetVectors())
    {
        auto saved = m_Colors.find(NameOf(id));
        if (saved != m_Colors.end())
            sheet.SetVectorXYZW(id, saved->second.r, saved->second.g, saved->second.b, saved->second.a);
    }
    for (const auto& [id, entry] : sheet.GetTextures())
    {
        auto saved = m_TexEnvs.find(NameOf(id));
        if (saved == m_TexEnvs.end())
            continue;
        const ZelvoTexEnv& env = saved->second;
        // A reference to a texture that cannot be had clears the property, like a null one.
        const int textureID =
            Object::IsInstanceIDAvailable(env.m_Texture.GetInstanceID()) ? env.m_Texture.GetInstanceID() : 0;
        sheet.SetTextureWithScaleOffset(id, textureID, env.m_Scale.x, env.m_Scale.y, env.m_Offset.x,
                                        env.m_Offset.y);
    }
}

void ZelvoPropertySheet::AddMissing(const ZelvoPropertySheet& other)
{
    for (const auto& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const auto& entry : other.m_Colors)
        m_Colors.insert(entry);
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
}

void ZelvoPropertySheet::AddMissingFromSheet(const PropertySheet& sheet)
{
    for (const auto& [id, value] : sheet.GetFloats())
        m_Floats.emplace(NameOf(id), value);
    for (const auto& [id, value] : sheet.GetVectors())
        m_Colors.emplace(NameOf(id), ColorRGBAf(value.x, value.y, value.z, value.w));
    for (const auto& [id, entry] : sheet.GetTextures())
    {
        if (m_TexEnvs.count(NameOf(id)) != 0)
            continue;
        const TexEnv& texEnv = *entry.texEnv;
        ZelvoTexEnv saved;
        // The scale is read from the matrix diagonal and the offset from elements 12 and 13: scale
        // (2, 3) with offset (0.5, 0) means m[0] = 2, m[5] = 3, m[12] = 0.5 and m[13] = 0.
        saved.m_Scale = Vector2f(texEnv.matrix.m[0], texEnv.matrix.m[5]);
        saved.m_Offset = Vector2f(texEnv.matrix.m[12], texEnv.matrix.m[13]);
        saved.m_Texture.SetInstanceID(texEnv.textureID);
        m_TexEnvs.emplace(NameOf(id), saved);
    }
}
