/*
 * Draws a texture on screen as a nine-slice grid whose borders keep their pixel size while the
 * middle stretches. The component path runs from Render through CalculateScreenRect to DrawQuads,
 * with y up and a property sheet the object owns; the immediate path, DrawGUITexture, works with y
 * down and writes into a material's sheet. Both first fill one chunk of the device's dynamic
 * vertex buffer and then draw that chunk once per shader pass. The built-in shaders they share are
 * made on demand, so EnsureSharedResources runs before they are used and the result is still
 * checked for null.
 */
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/BaseClasses/HideFlags.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/TextGenerator.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(GUITexture);
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

namespace
{
constexpr int kQuadChannels = (1 << kChannelVertex) | (1 << kChannelColor) | (1 << kChannelTexCoord0);

Zelvo::Material* gGUITexture2DMaterial = nullptr;
Shader* gGUITexture2DShader = nullptr;
Shader* gGUITextureRectShader = nullptr;

// The two placeholders take the shader's name and the texture type, 2D or RECT. DOUBLE multiplies
// the product of vertex colour and texel by two, so a vertex colour of 0.5 shows the texture
// unchanged and larger values brighten it. ZTest Always with ZWrite Off draws over the scene
// whatever its depth and leaves that depth alone.
const char* kGUITextureShader =
    "Shader \"%s\" {\n"
    " Properties { _MainTex (\"Texture\", %s) = \"\" {}\n"
    " }\n"
    " SubShader { Tags {\"RenderType\"=\"Overlay\"} Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off "
    "ZWrite "
    "Off Fog { Mode Off } ZTest Always\n"
    " BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"TexCoord\", texcoord }\n"
    " Pass { SetTexture [_MainTex] {combine primary * texture DOUBLE, primary * texture DOUBLE} }\n"
    "} Fallback off }";

int MainTex()
{
    static FastPropertyName name("_MainTex");
    return name.index;
}

// A creation that fails leaves its pointer null, so the next call tries again and callers have to
// cope with null. For the rectangle variant just the shader is kept; the fallback material in
// DrawGUITexture is the 2D one.
void EnsureSharedResources()
{
    if (gGUITexture2DMaterial == nullptr)
    {
        gGUITexture2DMaterial = Zelvo::Material::CreateMaterialFromBuiltinShader(
            kGUITexture2DShaderLocalID, Format(kGUITextureShader, "__GUI_TEXTURE_2D_SHADER", "2D"),
            kHideFlagsHideAndDontSave);
        gGUITexture2DShader = gGUITexture2DMaterial != nullptr ? gGUITexture2DMaterial->GetShader() : nullptr;
    }
    if (gGUITextureRectShader == nullptr)
    {
        Zelvo::Material* rect = Zelvo::Material::CreateMaterialFromBuiltinShader(
            kGUITextureRectShaderLocalID, Format(kGUITextureShader, "__GUI_TEXTURE_RECT_SHADER", "RECT"),
            kHideFlagsHideAndDontSave);
        gGUITextureRectShader = rect != nullptr ? rect->GetShader() : nullptr;
    }
}

// Must be applied exactly once per colour, since a second call would undo the swap. Both draw
// paths do so just before DrawChunkWithQuads, which writes the colour as it gets it.
ColorRGBA32 DeviceColor(ColorRGBA32 color)
{
    if (gDeviceCapabilities.swapVertexColorRedBlue)
        std::swap(color.r, color.b);
    return color;
}

// A power of two has a single bit set, so clearing the lowest one leaves zero: 64 & 63 is 0, but
// 96 & 95 is 64. Zero is refused, so a cached size still at 0 goes on to the scaling in
// ApplyNPOTScale.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Corrects the UV scale of a 2D texture whose data fills part of its GL storage. A width of 100
// held in 128 texels gives su = 100 / 128 = 0.78125, so a coordinate of 1 lands on the edge of the
// image and not beyond it.
void ApplyNPOTScale(Tintvault::PropertySheet& sheet, Texture& texture, int width, int height, int mipLimit)
{
    if (texture.GetDimension() != 2 || (IsPowerOfTwo(width) && IsPowerOfTwo(height)))
        return;
    Tintvault::TexEnv* env = sheet.FindTexEnv(MainTex());
    if (env == nullptr)
        return;
    // Both sizes are shifted before the division because each rounds down by itself: 5 data texels
    // in 8 with a limit of 1 give 2 / 4 = 0.5, not 0.625. If the shift brings the GL size to 0,
    // the factor falls back to 1 instead of dividing by zero.
    const int shift = texture.HasMipMap() ? mipLimit : 0;
    const int gw = texture.GetGLWidth() >> shift;
    const int gh = texture.GetGLHeight() >> shift;
    const float su = gw >= 1 ? static_cast<float>(texture.GetDataWidth() >> shift) / gw : 1.0f;
    const float sv = gh >= 1 ? static_cast<float>(texture.GetDataHeight() >> shift) / gh : 1.0f;
    env->SetTextureName(static_cast<unsigned>(texture.GetUnscaledTextureID()), su * texture.GetUVScaleX(),
                        sv * texture.GetUVScaleY());
}

// False means there is no device or no chunk, and the callers then draw nothing. After true the
// chunk is filled and released and gGfxDevice is known to be set, which both callers rely on when
// they fetch the VBO again for DrawChunk.
bool DrawChunkWithQuads(const Rectf& rect, Texture& texture, const Rectf& textureRect, int left, int right,
                        int top, int bottom, ColorRGBA32 color, bool yDown)
{
    if (gGfxDevice == nullptr)
        return false;
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(kQuadChannels, 16, 54, DynamicVBO::kIndexedTriangles, &vertices, &indices))
        return false;
    GUIQuadVertex quad[16];
    uint16_t quadIndices[54];
    BuildBorderQuads(rect, static_cast<float>(texture.GetDataWidth()),
                     static_cast<float>(texture.GetDataHeight()), textureRect, left, right, top, bottom,
                     color, yDown, quad, quadIndices);
    std::memcpy(vertices, quad, sizeof(quad));
    std::memcpy(indices, quadIndices, sizeof(quadIndices));
    vbo.ReleaseChunk(16, 54);
    return true;
}
} // namespace

// The vertices are copied raw into the chunk: 12 bytes of position, 4 of colour and 8 of texture
// coordinates. Padding or a new field would shift what the device reads, so kQuadChannels has to
// change together with the struct.
static_assert(sizeof(GUIQuadVertex) == 24);

// Row 0 is the bottom edge of the image in both y directions, so t rises from bottom to top either
// way and the picture is not flipped when yDown changes.
void BuildBorderQuads(const Rectf& r, float tw, float th, const Rectf& textureRect, int left, int right,
                      int top, int bottom, ColorRGBA32 color, bool yDown, GUIQuadVertex vertices[16],
                      uint16_t indices[54])
{
    const float s0 = textureRect.x, t0 = textureRect.y;
    const float s3 = s0 + textureRect.width, t3 = t0 + textureRect.height;
    float x[4], y[4];
    // The small nudge makes an edge that float error left just under a half pixel round up like an
    // exact half: 10.4995 becomes 10.5005 and then 11. The borders are counted from the rounded
    // edges, so the inner lines also fall on whole pixels.
    x[0] = RoundHalfAwayFromZero(r.x + 0.001f);
    x[3] = RoundHalfAwayFromZero(r.x + r.width + 0.001f);
    x[1] = x[0] + left;
    x[2] = x[3] - right;
    if (yDown)
    {
        y[0] = RoundHalfAwayFromZero(r.y + r.height + 0.001f);
        y[3] = RoundHalfAwayFromZero(r.y + 0.001f);
        y[1] = y[0] - bottom;
        y[2] = y[3] + top;
    }
    else
    {
        y[0] = RoundHalfAwayFromZero(r.y + 0.001f);
        y[3] = RoundHalfAwayFromZero(r.y + r.height + 0.001f);
        y[1] = y[0] + bottom;
        y[2] = y[3] - top;
    }
    // Borders are turned into fractions of the whole texture, so they show their texels one to
    // one. With tw = 64, left = right = 8 and the full texture range, s is 0, 0.125, 0.875, 1. A
    // texture size of 0 puts the inner lines on the outer ones.
    const float s[4] = {s0, tw > 0 ? s0 + left / tw : s0, tw > 0 ? s3 - right / tw : s3, s3};
    const float t[4] = {t0, th > 0 ? t0 + bottom / th : t0, th > 0 ? t3 - top / th : t3, t3};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] = {x[column], y[row], 0.0f, color, s[column], t[row]};
    int n = 0;
    // Three cells per row of four vertices, as the last column has no neighbour to its right. Cell
    // 0 gives the triangles 0, 4, 1 and 1, 4, 5; the last cell has i = 10 and ends at vertex 15.
    // Nine cells of six indices make the 54.
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const uint16_t i = static_cast<uint16_t>(4 * row + column);
            const uint16_t cell[6] = {i,
                                      static_cast<uint16_t>(i + 4),
                                      static_cast<uint16_t>(i + 1),
                                      static_cast<uint16_t>(i + 1),
                                      static_cast<uint16_t>(i + 4),
                                      static_cast<uint16_t>(i + 5)};
            for (uint16_t index : cell)
                indices[n++] = index;
        }
    }
}

GUITexture::GUITexture(int mode) : GUIElement(mode)
{
    m_CachedMipLimit = Texture::GetMasterTextureLimit();
    Reset();
}

GUITexture::~GUITexture() = default;

void GUITexture::CleanupClass()
{
    // Nothing is destroyed here. The null pointers make EnsureSharedResources create the objects
    // again at the next use.
    gGUITexture2DMaterial = nullptr;
    gGUITexture2DShader = nullptr;
    gGUITextureRectShader = nullptr;
}

void GUITexture::Reset()
{
    Super::Reset();
    // Half grey is the neutral tint because the shader doubles: 0.5 * texel * 2 is the texel
    // itself.
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf();
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

template <class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
    if (TransferFunction::IsReading())
    {
        m_FileValues.Replace(m_Color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), "m_Color");
        m_FileValues.Replace(m_PixelInset, Rectf(), "m_PixelInset");
    }
}

void GUITexture::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "GUI texture");
    UpdatePropertySheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
    // With null, the cached size and the old sheet stay as they are, since UpdatePropertySheet
    // returns early. Render checks the texture first and so does not reach that sheet.
    if (texture != nullptr)
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipLimit = texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    }
    UpdatePropertySheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdatePropertySheet();
    SetDirty();
}

void GUITexture::UpdatePropertySheet()
{
    EnsureSharedResources();
    Texture* texture = m_Texture;
    if (texture == nullptr)
        return;
    Shader* shader = texture->GetDimension() == 2 ? gGUITexture2DShader : gGUITextureRectShader;
    if (shader == nullptr)
        return;
    m_Sheet.reset(shader->MakeProperties());
    if (m_Sheet == nullptr)
        return;
    // The texture has to be set before the scale, because ApplyNPOTScale edits the entry it finds
    // for _MainTex and gives up when there is none.
    m_Sheet->SetTexture(MainTex(), texture->GetInstanceID());
    ApplyNPOTScale(*m_Sheet, *texture, m_CachedWidth, m_CachedHeight, m_CachedMipLimit);
}

// The transform gives centre and size as fractions of the viewport, and the inset adds pixels.
// With width 800, pos.x 0.5, scale.x 0.5 and an inset of x -32 and width 64, x is -32 + 200 = 168
// and right is 32 + 600 = 632, so the result is 464 wide. A scale of 0 leaves just the inset's 64
// pixels.
Rectf GUITexture::CalculateScreenRect(float width, float height)
{
    Vector3f pos(0, 0, 0), scale(1, 1, 1);
    if (Zelvo::GameObject* go = GetGameObjectPtr())
    {
        if (Transform* transform = go->QueryComponent<Transform>())
        {
            pos = transform->GetPosition();
            // Only the diagonal is read, so a rotated transform changes the rectangle's size but
            // does not turn it.
            const Matrix3x3f m = transform->GetWorldRotationAndScale();
            scale = Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
        }
    }
    const Rectf& inset = m_PixelInset;
    const float x = inset.x + (pos.x - scale.x * 0.5f) * width;
    const float right = inset.x + inset.width + (pos.x + scale.x * 0.5f) * width;
    const float y = inset.y + (pos.y - scale.y * 0.5f) * height;
    const float top = inset.y + inset.height + (pos.y + scale.y * 0.5f) * height;
    return Rectf(x, y, right - x, top - y);
}

Rectf GUITexture::GetScreenRect(Camera* camera)
{
    // Only the viewport's size is passed on, so the result is relative to the viewport's own
    // corner and not to the window's.
    const Rectf viewport =
        camera != nullptr ? camera->GetScreenViewportRect() : GetRenderManager().GetWindowRect();
    return CalculateScreenRect(viewport.width, viewport.height);
}

void GUITexture::Render(Shader* replacementShader, const std::string& replacementTag)
{
    Texture* texture = m_Texture;
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (texture == nullptr || camera == nullptr || gGfxDevice == nullptr)
        return;
    const int mipLimit = texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    // Catches a texture resized, or a mip limit changed, since the sheet was built. The cached
    // size starts at 0, so an object loaded with a texture also rebuilds its sheet here at its
    // first draw.
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight ||
        mipLimit != m_CachedMipLimit)
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipLimit = mipLimit;
        UpdatePropertySheet();
    }
    const Rectf viewport = camera->GetScreenViewportRect();
    GfxDeviceGLES& device = *gGfxDevice;
    // DrawQuads can return early at several points, so the matrices are saved and restored around
    // the call and not inside it.
    device.PushMatrices();
    LoadPixelMatrix(Rectf(0, 0, viewport.width, viewport.height), device, true, false);
    DrawQuads(CalculateScreenRect(viewport.width, viewport.height), replacementShader, replacementTag);
    device.PopMatrices();
}

void GUITexture::DrawQuads(const Rectf& rect, Shader* replacementShader, const std::string& replacementTag)
{
    EnsureSharedResources();
    Texture* texture = m_Texture;
    Shader* own = texture->GetDimension() == 2 ? gGUITexture2DShader : gGUITextureRectShader;
    Shader* shader = nullptr;
    int subShader = 0;
    if (!ChooseReplacementShader(own, replacementShader, replacementTag, shader, subShader))
        return;
    if (m_Sheet == nullptr)
        UpdatePropertySheet();
    if (m_Sheet == nullptr)
        return;
    // The sheet must be active before SetPass so that the passes find this object's texture. It is
    // built from the built-in shader's properties even when a replacement shader draws.
    if (Tintvault::ParsedShader* parsed = shader->GetParsedShader())
        parsed->SetActiveSheet(m_Sheet.get());
    const ColorRGBA32 color = DeviceColor(ColorRGBAfToColorRGBA(m_Color));
    if (!DrawChunkWithQuads(rect, *texture, Rectf(0, 0, 1, 1), m_LeftBorder, m_RightBorder, m_TopBorder,
                            m_BottomBorder, color, false))
        return;
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    for (int pass = 0; pass < GetSubShaderPassCount(shader, subShader); ++pass)
    {
        if (Shader::SetPass(shader, subShader, pass))
            vbo.DrawChunk(GetPassChannelBindings(shader, subShader, pass, kQuadChannels));
    }
}

void SetMainTextureWithNPOTScale(Tintvault::PropertySheet& sheet, Texture* texture)
{
    if (texture == nullptr)
        return;
    sheet.SetTexture(MainTex(), texture->GetInstanceID());
    // The limit can be passed unfiltered because ApplyNPOTScale ignores it for a texture without
    // mip maps.
    ApplyNPOTScale(sheet, *texture, texture->GetDataWidth(), texture->GetDataHeight(),
                   Texture::GetMasterTextureLimit());
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& textureRect, int left, int right,
                    int top, int bottom, ColorRGBA32 color, Zelvo::Material* material)
{
    EnsureSharedResources();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (!DrawChunkWithQuads(screenRect, *texture, textureRect, left, right, top, bottom, DeviceColor(color),
                            true))
        return;
    if (material == nullptr)
        material = gGUITexture2DMaterial;
    if (material == nullptr)
        return;
    // This writes into the material's own sheet, so a material passed in by the caller keeps this
    // texture as its _MainTex after the draw.
    SetMainTextureWithNPOTScale(material->GetOrBuildProperties(), texture);
    Shader* shader = material->GetShader();
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        if (material->SetPass(pass))
            vbo.DrawChunk(GetPassChannelBindings(shader, 0, pass, kQuadChannels));
    }
}

void DrawGUITextureWithBorders(const Rectf& screenRect, Texture* texture, int left, int right, int top,
                               int bottom, ColorRGBA32 color, Zelvo::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), left, right, top, bottom, color, material);
}

// With all borders 0 the eight outer cells shrink to zero area and the middle one covers the
// rectangle, so the same 16 vertices and 54 indices serve here too.
void DrawGUITextureNoBorder(const Rectf& screenRect, Texture* texture, ColorRGBA32 color,
                            Zelvo::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}
