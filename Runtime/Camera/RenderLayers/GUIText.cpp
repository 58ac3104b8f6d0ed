/*
 * Draws a string as textured quads at a place given by its transform, and measures the same string
 * for hit tests. Render and GetScreenRect both fill a TextMeshGenerator through
 * SetupTextMeshGenerator, so the drawn and the measured layout agree. The transform's x and y are
 * fractions of the screen, to which a pixel offset is added. Pixel-correct text is placed on whole
 * pixels and ignores the transform's scale, while other text is drawn in a 0 to 1 projection and
 * follows it.
 */
#include "Runtime/Camera/RenderLayers/GUIText.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextGenerator.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_CLASS(GUIText);
IMPLEMENT_OBJECT_SERIALIZE(GUIText)

namespace
{
// The vertices carry position and texture coordinates but no colour. The mask must match the
// TextVertex layout that Generate writes into the chunk.
constexpr int kTextChannels = (1 << kChannelVertex) | (1 << kChannelTexCoord0);
constexpr UInt32 kHiddenText = 2048;

// Set once the built-in font has been found, so that the search and its warnings in
// GetFontAndMaterial are not repeated after that.
bool gFoundDefaultFont = false;

Transform* TransformOf(GUIText& text)
{
    Zelvo::GameObject* go = text.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}
} // namespace

// Starts from the Reset defaults, which also leave text, font and material alone when Reset is
// called later.
GUIText::GUIText(int mode) : GUIElement(mode)
{
    Reset();
}

void GUIText::Reset()
{
    Super::Reset();
    m_Anchor = 0;
    m_Alignment = 0;
    m_PixelOffset = Vector2f(0, 0);
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
}

template <class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", kHiddenText);
    transfer.Transfer(m_Anchor, "m_Anchor", kHiddenText);
    transfer.Transfer(m_Alignment, "m_Alignment", kHiddenText);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    // Version 1 data always ends up not pixel-correct, whatever the transfer above left in the
    // field.
    if (transfer.IsVersion(1))
        m_PixelCorrect = false;
    if (transfer.IsVersion(1) || transfer.IsVersion(2))
    {
        // Older data stored the line spacing as an extra distance.
        if (Font* font = GetFont())
        {
            // With a font line spacing of 16, a stored extra distance of 4 becomes the factor (16
            // + 4) / 16 = 1.25. m_Font must be transferred before this, since GetFont reads it,
            // and a zero spacing is skipped to avoid dividing by it.
            const float f = font->GetLineSpacing();
            if (f != 0.0f)
                m_LineSpacing = (f + m_LineSpacing) / f;
        }
    }
    if (TransferFunction::IsReading())
    {
        // The offset and spacings place every glyph: a NaN would draw no text.
        m_FileValues.Replace(m_PixelOffset, Vector2f(0.0f, 0.0f), "m_PixelOffset");
        m_FileValues.Replace(m_LineSpacing, 1.0f, "m_LineSpacing");
        m_FileValues.Replace(m_TabSize, 4.0f, "m_TabSize");
    }
}

void GUIText::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "GUI text");
}

Font* GUIText::GetFont() const
{
    return GetFontOrBuiltin(m_Font);
}

void GUIText::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
    SetDirty();
}

Zelvo::Material* GUIText::GetMaterial() const
{
    return GetFontAndMaterial().second;
}

void GUIText::SetMaterial(Zelvo::Material* material)
{
    m_Material = PPtr<Zelvo::Material>(material);
    SetDirty();
}

// Fills in whichever of the two is not set: the font's own material comes first, then the built-in
// font and its material. A material set without a font is kept and paired with the built-in font.
// Either result can be null, so callers must check both.
std::pair<Font*, Zelvo::Material*> GUIText::GetFontAndMaterial() const
{
    Font* font = m_Font;
    Zelvo::Material* material = m_Material;
    if (material == nullptr && font != nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return {font, material};
    if (!gFoundDefaultFont)
    {
        Font* builtin = GetBuiltinFont();
        if (builtin == nullptr)
        {
            WarningString("Couldn't load default font!");
            return {nullptr, nullptr};
        }
        // Set before the material check, so a missing default material is warned about once; later
        // calls skip this block and may return a null material, which Render rejects.
        gFoundDefaultFont = true;
        if (static_cast<Zelvo::Material*>(builtin->GetMaterial()) == nullptr)
        {
            WarningString("Couldn't load default font material!");
            return {nullptr, nullptr};
        }
    }
    Font* builtin = GetBuiltinFont();
    if (font == nullptr)
        font = builtin;
    if (material == nullptr && builtin != nullptr)
        material = builtin->GetMaterial();
    return {font, material};
}

void GUIText::SetupTextMeshGenerator(TextMeshGenerator& generator, Font* font) const
{
    generator.SetFont(font);
    generator.SetText(m_Text, "The text of the GUI text", GetName());
    generator.offsetZ = 0.0f;
    generator.alignment = m_Alignment;
    generator.anchor = m_Anchor;
    generator.characterSize = !m_PixelCorrect && font != nullptr && !font->IsGridFont() ? 0.1f : 1.0f;
    generator.lineSpacing = m_LineSpacing;
    // The tab size counts spaces: 4 with a space width of 5 gives 20.
    generator.tabSize = font != nullptr ? m_TabSize * font->GetTabSpaceWidth() : 0.0f;
    generator.pixelCorrect = m_PixelCorrect;
}

void GUIText::Render(Shader* replacementShader, const std::string& replacementTag)
{
    if (m_Text.empty() || gGfxDevice == nullptr)
        return;
    const std::pair<Font*, Zelvo::Material*> fontAndMaterial = GetFontAndMaterial();
    Font* font = fontAndMaterial.first;
    Zelvo::Material* material = fontAndMaterial.second;
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (font == nullptr || material == nullptr || camera == nullptr)
        return;
    Shader* shader = nullptr;
    int subShader = 0;
    if (!ChooseReplacementShader(material->GetShader(), replacementShader, replacementTag, shader, subShader))
        return;

    TextMeshGenerator generator;
    SetupTextMeshGenerator(generator, font);
    const size_t units = generator.text.size();
    // Every unit takes four vertices under 16-bit indices: longer text would wrap its indices around.
    if (units > static_cast<size_t>(kMaxIndexableTextUnits))
    {
        ZELVO_LOG(Format("GUIText of %zu characters is too long to draw (at most %d)", units,
                         kMaxIndexableTextUnits),
                  kLogError, GetInstanceID());
        return;
    }
    const int n = static_cast<int>(units);
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    // Each unit is one quad of four vertices and two triangles, so 2 units reserve 8 vertices and
    // 12 indices. This is an upper limit; the chunk is released with the counts Generate reports.
    // A refused chunk returns before any device matrix is changed.
    if (!vbo.GetChunk(kTextChannels, 4 * n, 6 * n, DynamicVBO::kIndexedTriangles, &vertices, &indices))
        return;
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;
    generator.Generate(static_cast<TextVertex*>(vertices), indices, vertexCount, indexCount, bounds);
    vbo.ReleaseChunk(vertexCount, indexCount);

    GfxDeviceGLES& device = *gGfxDevice;
    device.PushMatrices();
    const Rectf screen = camera->GetScreenViewportRect();
    Transform* transform = TransformOf(*this);
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    Matrix4x4f modelView;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf(0, 0, screen.width, screen.height), device, true, false);
        const float k = 1.0f / font->GetPixelScale();
        // On an 800 by 600 screen, a position of (0.5, 0.5) with offset (10, 0) gives (410, 300).
        // Rounding keeps the origin of the text on a whole pixel.
        modelView.SetTranslate(Vector3f(RoundHalfAwayFromZero(m_PixelOffset.x + screen.width * p.x),
                                        RoundHalfAwayFromZero(m_PixelOffset.y + screen.height * p.y), 0.0f));
        modelView.Scale(Vector3f(k, k, 1.0f));
    }
    else
    {
        Matrix4x4f projection;
        // The screen spans 0 to 1 on both axes here, so the position is used as it is and the
        // pixel offset is divided by the screen size: 8 pixels of 800 become 0.01.
        projection.SetOrtho(0, 1, 0, 1, -1, 100);
        device.SetProjectionMatrix(projection.GetPtr());
        const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
        modelView.SetTranslate(
            Vector3f(p.x + m_PixelOffset.x / screen.width, p.y + m_PixelOffset.y / screen.height, 0.0f));
        modelView.Scale(Vector3f(scale.x * 0.05f, scale.y * 0.05f, 1.0f));
    }
    device.SetModelViewMatrix(modelView.GetPtr());
    // The same chunk is drawn again for each pass, and a pass that cannot be set is skipped. No
    // return lies between PushMatrices and PopMatrices, which must stay paired.
    for (int pass = 0; pass < GetSubShaderPassCount(shader, subShader); ++pass)
    {
        if (material->SetPassWithShader(pass, shader, subShader))
            vbo.DrawChunk(GetPassChannelBindings(shader, subShader, pass, kTextChannels));
    }
    device.PopMatrices();
}

// Applies the scale and translation of Render to the bounds of the text instead of its vertices.
// Empty text or a missing font gives an empty rectangle, which no point can hit.
Rectf GUIText::GetScreenRect(Camera* camera)
{
    Font* font = GetFont();
    if (m_Text.empty() || font == nullptr)
        return Rectf();
    TextMeshGenerator generator;
    SetupTextMeshGenerator(generator, font);
    AABB bounds;
    generator.GetTextRect(bounds);
    const float cx = bounds.GetCenter().x, cy = bounds.GetCenter().y;
    const float ex = bounds.GetExtent().x, ey = bounds.GetExtent().y;
    const Rectf& window = GetRenderManager().GetWindowRect();
    Transform* transform = TransformOf(*this);
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    if (!m_PixelCorrect)
    {
        const Rectf screen = camera != nullptr ? camera->GetScreenViewportRect() : window;
        const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
        // These factors must stay equal to the model-view scale in Render, or the rectangle would
        // no longer fit the drawn text.
        const float a = scale.x * 0.05f, b = scale.y * 0.05f;
        const float centerX = m_PixelOffset.x / screen.width + p.x + a * cx;
        const float centerY = m_PixelOffset.y / screen.height + p.y + b * cy;
        const float halfWidth = a * ex, halfHeight = b * ey;
        // Turns fractions into window pixels, the units in which GUILayer::HitTest passes its
        // point: a centre of 0.5 and half width of 0.1 in an 800 pixel wide window give x = 320
        // and width 160.
        return Rectf((centerX - halfWidth) * window.width, (centerY - halfHeight) * window.height,
                     2 * halfWidth * window.width, 2 * halfHeight * window.height);
    }
    const float tx = RoundHalfAwayFromZero(m_PixelOffset.x + window.width * p.x);
    const float ty = RoundHalfAwayFromZero(m_PixelOffset.y + window.height * p.y);
    const float k = 1.0f / font->GetPixelScale();
    return Rectf(tx + k * cx - k * ex, ty + k * cy - k * ey, 2 * k * ex, 2 * k * ey);
}
