/*
 * Draws and measures styled GUI controls made of a background, an image and text. Draw rounds the
 * rectangle, picks a state from the pointer, focus and on flags, and paints the background before
 * the content. Measuring, cursor lookup and drawing get their text layouts from the same cache
 * through GetTextMesh, so they agree as long as they are given the same rectangle, text and image.
 * Clipping works through a global texture stage whose matrix SetGUIClipRect writes. Colours, the
 * enabled flag, the default font and the clip rectangle are shared by all styles, and code that
 * narrows the clip rectangle must put it back.
 */
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/GUIClip.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextGenerator.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <vector>

// The first subshader multiplies the alpha by the clip texture in a single pass with two texture
// stages. The second is for hardware that cannot do so: it writes the image's alpha to the target,
// multiplies that by the clip alpha, then blends the colour by the stored result.
const char* const kGUITextureClipShaderText =
    "Shader \"__GUI_SHADER_TEXTURECLIP\" {\n"
    " Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
    " SubShader { Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest "
    "Always\n"
    " BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"TexCoord\", texcoord }\n"
    " Pass { SetTexture [_MainTex] { combine primary * texture }\n"
    " SetTexture [_GUIClipTexture] { combine previous, previous * texture alpha } \n"
    "} }\n"
    "SubShader { Lighting Off Cull Off ZWrite Off Fog { Mode Off } ZTest Always\n"
    " BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"TexCoord\", texcoord }\n"
    " Pass { ColorMask A SetTexture [_MainTex] { combine primary * texture } } \n"
    " Pass { ColorMask A Blend DstAlpha Zero SetTexture [_GUIClipTexture] { combine texture, texture alpha } "
    "} \n"
    " Pass { ColorMask RGB Blend DstAlpha OneMinusDstAlpha SetTexture [_MainTex] { combine primary * texture "
    "} } \n"
    "}\n"
    "}";

// The font texture supplies alpha, while the colour comes from the _Color property, which
// DrawTextMesh sets before drawing.
const char* const kGUITextClipShaderText =
    "Shader \"__GUI_SHADER_TEXTURECLIP\" {\n"
    " Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
    " SubShader { Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest "
    "Always\n"
    " Pass { SetTexture [_MainTex] { ConstantColor [_Color] combine constant, constant * texture alpha}\n"
    " SetTexture [_GUIClipTexture] { combine previous, previous * texture alpha } \n"
    "} }\n"
    "SubShader { Lighting Off Cull Off ZWrite Off Fog { Mode Off } ZTest Always\n"
    " Pass { ColorMask A SetTexture [_MainTex] { ConstantColor [_Color] combine constant * texture alpha, "
    "constant * texture alpha} } \n"
    " Pass { ColorMask A Blend DstAlpha Zero SetTexture [_GUIClipTexture] { combine previous, previous * "
    "texture alpha } } \n"
    " Pass { ColorMask RGB Blend DstAlpha OneMinusDstAlpha SetTexture [_MainTex] { ConstantColor [_Color] "
    "combine constant * texture} } \n"
    "}\n"
    "}";

namespace
{
constexpr int kClipHideFlags = 13;
constexpr int kBuiltinFontHideFlags = 15;
const char* const kBuiltinFontName = "Arial Rounded Bold.ttf";

ColorRGBAf gGUIColor(1, 1, 1, 1);
ColorRGBAf gGUIBackgroundColor(1, 1, 1, 1);
ColorRGBAf gGUIContentColor(1, 1, 1, 1);
bool gGUIEnabled = true;
// The current clip rectangle in the innermost area's local coordinates. SetGUIClipRect keeps it in
// step with the global matrix, so it should not be assigned directly.
Rectf gGUIClipRect(0, 0, 0, 0);
// An instance ID, with 0 for no default font. It is resolved at each use, so a font that is gone
// reads as null and the fallbacks apply.
int gGUIDefaultFont = 0;
PPtr<Font> gBuiltinGUIFont;
PPtr<Texture2D> gGUIClipTexture;
PPtr<Zelvo::Material> gGUITextureClipMaterial;
PPtr<Zelvo::Material> gGUITextClipMaterial;

// Gives null for the ID 0, for an object that cannot be found and for one of another type, so
// callers need a single test.
template <class T>
T* Resolve(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    PPtr<Object> object;
    object.SetInstanceID(instanceID);
    return dynamic_cast<T*>(object.Get());
}

// Decides whether GetStyleState may pick a state: one that sets a text colour but has no
// background is passed over.
bool HasBackground(const GUIStyleState& state)
{
    return Resolve<Texture2D>(state.background) != nullptr;
}

Font* LoadBuiltinGUIFont()
{
    if (Font* font = gBuiltinGUIFont)
        return font;
    gBuiltinGUIFont = GetBuiltinResource<Font>(kBuiltinFontName, kBuiltinFontHideFlags);
    return gBuiltinGUIFont;
}

/// The style's font, else the default font; null when neither resolves.
Font* MeasuringFont(const GUIStyle& style)
{
    if (Font* font = Resolve<Font>(style.font))
        return font;
    return Resolve<Font>(gGUIDefaultFont);
}

// Adds the built-in font as a last resort, so that an empty field still gets a line height when no
// font is set.
Font* LineHeightFont(const GUIStyle& style)
{
    if (Font* font = MeasuringFont(style))
        return font;
    return LoadBuiltinGUIFont();
}

// The pointer of an empty text is not touched, so it may be null.
std::vector<uint16_t> ToVector(UTF16String text)
{
    return text.empty() ? std::vector<uint16_t>() : std::vector<uint16_t>(text.text, text.text + text.length);
}

Vector2f ImageSize(Texture* image)
{
    return image != nullptr ? Vector2f(static_cast<float>(image->GetDataWidth()),
                                       static_cast<float>(image->GetDataHeight()))
                            : Vector2f(0, 0);
}

// Rectangles that do not overlap give a size of zero, not a negative one: 0 to 10 against 20 to 30
// gives x = 20 and width 0.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    return Rectf(left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f));
}

/// The position with the fixed sizes put in, rounded to whole pixels.
Rectf DrawRect(const GUIStyle& style, const Rectf& position)
{
    Rectf rect = position;
    // A fixed size of zero means that the size is not fixed.
    if (style.fixedWidth != 0.0f)
        rect.width = style.fixedWidth;
    if (style.fixedHeight != 0.0f)
        rect.height = style.fixedHeight;
    return Rectf(GUIRound(rect.x), GUIRound(rect.y), GUIRound(rect.width), GUIRound(rect.height));
}

// Marks disabled controls by fading them; the colour itself stays.
ColorRGBAf HalvedWhenDisabled(ColorRGBAf color)
{
    if (!gGUIEnabled)
        color.a *= 0.5f;
    return color;
}

void InstallClipTexture(Texture2D& texture)
{
    static FastPropertyName clipTextureName("_GUIClipTexture");
    static FastPropertyName clipMatrixName("_GUIClipTextureMatrix");
    Tintvault::PropertySheet* global = Tintvault::GetGlobalPropertySheet(0);
    if (global == nullptr)
        return;
    // Nothing is written when this texture is already installed with generated coordinates, which
    // matters because each request for a clip material comes through here.
    const Tintvault::TexEnv* existing = global->FindTexEnv(clipTextureName.index);
    if (existing != nullptr && existing->textureID == texture.GetInstanceID() && existing->texGen != 0)
        return;
    Tintvault::TexEnv& env = global->SetTexture(clipTextureName.index, texture.GetInstanceID());
    env.matrixProperty = clipMatrixName.index;
    env.isIdentity = false;
    // The coordinates are generated from the positions of the drawn vertices through the matrix
    // property, so the meshes need no second set of texture coordinates.
    env.SetTexGenMode(Tintvault::kTexGenEyeLinear);
    env.changeCount++;
    // The matrix of the current clip rectangle, so the stage never samples an unset property.
    GUIClip::SetGUIClipRect(gGUIClipRect);
}

/// The clip texture, made once; (re)installed as the global clip stage whenever the global sheet lacks it.
void EnsureClipTexture()
{
    if (!gGUIClipTexture.IsValid())
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID));
        if (texture == nullptr)
            return;
        texture->SetHideFlags(kClipHideFlags);
        if (!texture->InitTexture(4, 4, kTexFormatAlpha8, 0, 1))
            return;
        uint8_t* texels = texture->GetRawImageData();
        // The outer ring of texels is transparent and the inner two by two are opaque. Each texel
        // covers a quarter, so the opaque part runs from 0.25 to 0.75 on both axes, the range onto
        // which SetGUIClipRect maps the clip rectangle.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texels[y * 4 + x] = (x == 0 || x == 3 || y == 0 || y == 3) ? 0 : 255;
        texture->Apply();
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        gGUIClipTexture = texture;
    }
    if (Texture2D* texture = gGUIClipTexture)
        InstallClipTexture(*texture);
}

Zelvo::Material* EnsureMaterial(PPtr<Zelvo::Material>& material, int localID, const char* text)
{
    // Comes before the early return, so that the clip stage is put back even when the material
    // already exists.
    EnsureClipTexture();
    if (Zelvo::Material* found = material)
        return found;
    material = Zelvo::Material::CreateMaterialFromBuiltinShader(localID, text, kClipHideFlags);
    return material;
}
} // namespace

float GUIRound(float value)
{
    return RoundHalfAwayFromZero(value);
}

// Global state

void GUI::SetColors(const ColorRGBAf& color, const ColorRGBAf& backgroundColor,
                    const ColorRGBAf& contentColor)
{
    gGUIColor = color;
    gGUIBackgroundColor = backgroundColor;
    gGUIContentColor = contentColor;
}

void GUI::SetEnabled(bool enabled)
{
    gGUIEnabled = enabled;
}

bool GUI::GetEnabled()
{
    return gGUIEnabled;
}

const ColorRGBAf& GUI::GetColor()
{
    return gGUIColor;
}

const ColorRGBAf& GUI::GetBackgroundColor()
{
    return gGUIBackgroundColor;
}

const ColorRGBAf& GUI::GetContentColor()
{
    return gGUIContentColor;
}

// Maps the rectangle onto the opaque middle of the clip texture. For x = 100 and width 200 the
// scale is 0.5 / 200 = 0.0025 and the offset 0.25 - 100 * 0.0025 = 0, so 100 gives 0.25 and 300
// gives 0.75. Anything further out falls on the transparent ring. The rectangle is stored before
// the global sheet is fetched, so it is kept even when there is no sheet yet, and
// InstallClipTexture writes the matrix later.
void GUIClip::SetGUIClipRect(const Rectf& r)
{
    gGUIClipRect = r;
    static FastPropertyName clipMatrixName("_GUIClipTextureMatrix");
    Tintvault::PropertySheet* global = Tintvault::GetGlobalPropertySheet(0);
    if (global == nullptr)
        return;
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.5f / r.width;
    m.Get(1, 1) = 0.5f / r.height;
    m.Get(2, 2) = 0.0f;
    m.Get(0, 3) = 0.25f - r.x * 0.5f / r.width;
    m.Get(1, 3) = 0.25f - r.y * 0.5f / r.height;
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    global->SetMatrix(clipMatrixName.index, m);
}

const Rectf& GUIClip::GetGUIClipRect()
{
    return gGUIClipRect;
}

// Asking for the material also makes sure that the clip stage is installed, so draws should fetch
// it here each time and not keep the pointer.
Zelvo::Material* GetGUITextureClipMaterial()
{
    return EnsureMaterial(gGUITextureClipMaterial, kGUITextureClipShaderLocalID, kGUITextureClipShaderText);
}

Zelvo::Material* GetGUITextClipMaterial()
{
    return EnsureMaterial(gGUITextClipMaterial, kGUITextClipShaderLocalID, kGUITextClipShaderText);
}

Texture* GetGUIClipTexture()
{
    EnsureClipTexture();
    return gGUIClipTexture;
}

// The pointers are reset after the deletes, so the next request makes new objects. A new texture
// has another instance ID, which makes InstallClipTexture replace the old entry.
void CleanupGUIClipResources()
{
    for (PPtr<Zelvo::Material>* material : {&gGUITextureClipMaterial, &gGUITextClipMaterial})
    {
        if (Zelvo::Material* found = *material)
            DeleteObject(found);
        *material = PPtr<Zelvo::Material>();
    }
    if (Texture2D* texture = gGUIClipTexture)
        DeleteObject(texture);
    gGUIClipTexture = PPtr<Texture2D>();
}

int GetGUIDefaultFontID()
{
    return gGUIDefaultFont;
}

// Null selects the built-in font. If that cannot be loaded either, the ID becomes 0 and each use
// falls back by itself.
void GUIStyle::SetDefaultFont(Font* font)
{
    if (font == nullptr)
        font = GetBuiltinResource<Font>(kBuiltinFontName, kBuiltinFontHideFlags);
    gGUIDefaultFont = font != nullptr ? font->GetInstanceID() : 0;
}

// The four border widths lose their fractions; they arrive as floats but the drawing call takes
// whole pixels.
void DrawClippedTexture(const Rectf& rect, Texture* texture, float left, float right, float top, float bottom,
                        const ColorRGBAf& color)
{
    const ColorRGBA32 bytes = ColorRGBAfToColorRGBA(color);
    Zelvo::Material* material = GetGUITextureClipMaterial();
    DrawGUITextureWithBorders(rect, texture, static_cast<int>(left), static_cast<int>(right),
                              static_cast<int>(top), static_cast<int>(bottom), bytes, material);
}

// State selection and drawing

const GUIStyleState& GUIStyle::GetStyleState(bool isHover, bool isActive, bool on,
                                             bool hasKeyboardFocus) const
{
    // The later tests override the earlier ones, so active beats focused and focused beats hover.
    // Active also needs the pointer over the control, so dragging off a pressed button shows it
    // released.
    const GUIStyleState& hoverState = on ? onHover : hover;
    const GUIStyleState& focusedState = on ? onFocused : focused;
    const GUIStyleState& activeState = on ? onActive : active;
    const GUIStyleState* candidate = nullptr;
    if (isHover && HasBackground(hoverState))
        candidate = &hoverState;
    if (hasKeyboardFocus)
    {
        // A focused control without a focused background borrows the hover one, even when the
        // pointer is elsewhere.
        if (HasBackground(focusedState))
            candidate = &focusedState;
        else if (HasBackground(hoverState))
            candidate = &hoverState;
    }
    if (isActive && isHover && HasBackground(activeState))
        candidate = &activeState;
    if (!on)
    {
        // A disabled control shows its plain state, whatever the pointer or focus says.
        if (!gGUIEnabled)
            candidate = &normal;
        return candidate != nullptr && HasBackground(*candidate) ? *candidate : normal;
    }
    if (gGUIEnabled && candidate != nullptr && HasBackground(*candidate))
        return *candidate;
    // A style without a background for its switched-on state looks the same as when it is off. The
    // result is a reference into this style, so it lasts no longer than the style does.
    return HasBackground(onNormal) ? onNormal : normal;
}

void GUIStyle::Draw(const Rectf& position, UTF16String text, Texture* image, bool isHover, bool isActive,
                    bool on, bool hasKeyboardFocus)
{
    const Rectf rect = DrawRect(*this, position);
    const GUIStyleState& state = GetStyleState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(rect, state);
    DrawContent(rect, text, image, state);
}

void GUIStyle::DrawWithTextSelection(const Rectf& position, UTF16String text, Texture* image, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus, int cursorIndex,
                                     int selectIndex, const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor)
{
    const Rectf rect = DrawRect(*this, position);
    const GUIStyleState& state = GetStyleState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(rect, state);
    // The selection is painted between background and content, so the text stays readable on top
    // of it. Without keyboard focus neither cursor nor selection shows.
    if (hasKeyboardFocus)
        DrawTextSelection(rect, text, image, cursorIndex, selectIndex, cursorColor, selectionColor);
    DrawContent(rect, text, image, state);
}

void GUIStyle::DrawBackground(const Rectf& rect, const GUIStyleState& state) const
{
    Texture2D* background = Resolve<Texture2D>(state.background);
    if (background == nullptr)
        return;
    const ColorRGBAf color = HalvedWhenDisabled(gGUIColor * gGUIBackgroundColor);
    // The overflow enlarges the drawn background beyond the control's rectangle; layout and
    // content are not affected. The border widths mark the edges that are kept apart from the
    // stretched middle.
    DrawClippedTexture(overflow.Add(rect), background, static_cast<float>(border.left),
                       static_cast<float>(border.right), static_cast<float>(border.top),
                       static_cast<float>(border.bottom), color);
}

// May return null, which callers have to handle: with word wrap on, a style that shows the image
// alone has no text layout. Without word wrap the rectangle and the image have no influence on the
// layout.
GUITextMesh* GUIStyle::GetTextMesh(const Rectf& position, UTF16String text, Texture* image) const
{
    Font* font = MeasuringFont(*this);
    if (!wordWrap)
        return GUITextMeshCache::Get(ToVector(text), font, alignment, 0.0f, 16.0f);
    const Rectf content = padding.Remove(position);
    float wrapWidth = content.width;
    if (imagePosition == 2)
        return nullptr;
    if (imagePosition == 0 && image != nullptr)
    {
        const Vector2f size = ImageSize(image);
        if (size.x > 0 && size.y > 0)
        {
            // The image beside the text takes its share of the line first. In a content area of
            // 200 by 50, an image of 100 by 100 is scaled by min(2, 0.5) = 0.5 to a width of 50,
            // leaving 150 for the text. Images are never enlarged.
            const float scale =
                std::clamp(std::min(content.width / size.x, content.height / size.y), 0.0f, 1.0f);
            wrapWidth -= GUIRound(scale * size.x);
        }
    }
    return GUITextMeshCache::Get(ToVector(text), font, alignment, wrapWidth, 16.0f);
}

void GUIStyle::DrawContent(const Rectf& rect, UTF16String text, Texture* image, const GUIStyleState& state)
{
    const Rectf content = padding.Remove(rect);
    GUITextMesh* mesh = GetTextMesh(rect, text, image);
    Vector2f t(0, 0);
    // The text size stays zero for an empty text or an image-only style, so the layout below needs
    // no separate cases for them.
    if (mesh != nullptr && imagePosition != 2 && !text.empty())
        t = Vector2f(mesh->GetExtents().width, mesh->GetExtents().height);
    Vector2f i = imagePosition != 3 ? ImageSize(image) : Vector2f(0, 0);
    const Vector2f c(content.width, content.height);
    auto scaleImage = [&i](float s) { i = Vector2f(GUIRound(s * i.x), GUIRound(s * i.y)); };
    Vector2f total(0, 0);
    // As laid out here, 0 puts the image left of the text, 1 puts it above, 2 shows the image
    // alone and 3 the text alone. Any other value leaves the total at zero and draws neither.
    switch (imagePosition)
    {
    case 0:
        // The text keeps its size and the image gets the room that is left. With content of 100 by
        // 20, text 60 wide and an image of 80 by 40, the factor is min(40 / 80, 20 / 40) = 0.5 and
        // the image becomes 40 by 20. Text wider than the content makes the factor negative, and
        // the clamp then shrinks the image to nothing. The test on the width avoids dividing by
        // zero when there is no image.
        if (i.x > 0)
            scaleImage(std::clamp(std::min((c.x - t.x) / i.x, c.y / i.y), 0.0f, 1.0f));
        total = Vector2f(i.x + t.x, std::max(i.y, t.y));
        break;
    case 1:
        if (i.x > 0)
            scaleImage(std::clamp(std::min((c.y - t.y) / i.y, c.x / i.x), 0.0f, 1.0f));
        total = Vector2f(std::max(i.x, t.x), i.y + t.y);
        break;
    case 2:
        if (i.x > 0)
            scaleImage(std::min(std::min(c.x / i.x, c.y / i.y), 1.0f));
        total = i;
        break;
    case 3:
        total = t;
        break;
    default:
        break;
    }
    // Shares of the free space to put left of and above the content, row by row from the top left.
    // Alignment 5 is {1, 0.5}: with 40 pixels free across and 10 down, the content moves 40 right
    // and 5 down. Values outside the table fall back to the top left.
    static const float kAlign[9][2] = {{0, 0},    {0.5f, 0}, {1, 0},    {0, 0.5f}, {0.5f, 0.5f},
                                       {1, 0.5f}, {0, 1},    {0.5f, 1}, {1, 1}};
    const float fx = alignment >= 0 && alignment < 9 ? kAlign[alignment][0] : 0.0f;
    const float fy = alignment >= 0 && alignment < 9 ? kAlign[alignment][1] : 0.0f;
    const float x = GUIRound(content.x + fx * (c.x - total.x) + contentOffset.x);
    const float y = GUIRound(content.y + fy * (c.y - total.y) + contentOffset.y);

    // The state's text colour tints the text but not the image.
    const ColorRGBAf textColor = HalvedWhenDisabled(state.textColor * gGUIColor * gGUIContentColor);
    const ColorRGBAf imageColor = HalvedWhenDisabled(gGUIColor * gGUIContentColor);

    Rectf imageRect, textRect;
    switch (imagePosition)
    {
    case 0:
        imageRect = Rectf(x, y + (total.y - i.y) * 0.5f, i.x, i.y);
        // The extra pixel after the image is taken back before the text is drawn, so the text
        // starts right at the image's edge. In the other layouts the text ends up one pixel to the
        // left of its computed place.
        textRect = Rectf(x + i.x + 1, y + (total.y - t.y) * 0.5f, t.x, t.y);
        break;
    case 1:
        imageRect = Rectf(GUIRound(x + (total.x - i.x) * 0.5f), y, i.x, i.y);
        textRect = Rectf(GUIRound(x + (total.x - t.x) * 0.5f), y + i.y, t.x, t.y);
        break;
    case 2:
        imageRect = Rectf(GUIRound(x + (total.x - i.x) * 0.5f), y, i.x, i.y);
        break;
    case 3:
        textRect = Rectf(x, y, t.x, t.y);
        break;
    default:
        break;
    }
    const bool drawImage = imagePosition >= 0 && imagePosition <= 2 && i.x > 0 && imageRect.width != 0;
    const bool drawText =
        (imagePosition == 0 || imagePosition == 1 || imagePosition == 3) && t.x > 0 && textRect.width != 0;

    // Content that fits is drawn without touching the clip rectangle, which saves two updates of
    // the global matrix.
    const bool clip = clipping != 0 && (total.x > c.x || total.y > c.y);
    // A copy, because the call below overwrites the global. Intersecting with it keeps a nested
    // control from drawing outside the area around it.
    const Rectf saved = gGUIClipRect;
    if (clip)
        GUIClip::SetGUIClipRect(Intersect(
            Rectf(content.x + contentOffset.x, content.y + contentOffset.y, content.width, content.height),
            saved));
    if (drawText && mesh != nullptr)
    {
        // This changes the local rectangle after all measuring is done, so sizes and clipping do
        // not see the shift.
        textRect.x -= 1.0f;
        DrawTextMesh(textRect, *mesh, textColor);
    }
    if (drawImage)
        DrawClippedTexture(imageRect, image, 0, 0, 0, 0, imageColor);
    if (clip)
        GUIClip::SetGUIClipRect(saved);
}

// Draws a finished layout at the place its alignment gives it inside the rectangle. The caller has
// already set up the clip rectangle and the faded colour.
void GUIStyle::DrawTextMesh(const Rectf& rect, GUITextMesh& mesh, const ColorRGBAf& color)
{
    // The font found is written back into the style: the default font first, then the built-in
    // one. Later draws and measurements with this style then use it directly, and a later change
    // of the default font does not reach the style while this font still resolves.
    if (Resolve<Font>(font) == nullptr)
    {
        font = gGUIDefaultFont;
        if (Resolve<Font>(font) == nullptr)
        {
            Font* builtin = LoadBuiltinGUIFont();
            if (builtin == nullptr || !builtin->GetMaterial().IsValid())
                LogStdStringWithLocation("Couldn't load default font or font material!", 0,
                                         "Runtime/GUI/GUIStyle", 339, kLogError, 0, 0);
            font = builtin != nullptr ? builtin->GetInstanceID() : 0;
        }
    }
    Zelvo::Material* material = GetGUITextClipMaterial();
    Font* meshFont = mesh.GetFont();
    if (material == nullptr || meshFont == nullptr || gGfxDevice == nullptr)
        return;
    static FastPropertyName colorName("_Color");
    static FastPropertyName mainTexName("_MainTex");
    // The material is shared by all GUI text, so colour and texture have to be set again before
    // each draw.
    material->SetColor(colorName.index, color);
    Font* styleFont = Resolve<Font>(font);
    Texture* texture = styleFont != nullptr ? static_cast<Texture*>(styleFont->GetTexture()) : nullptr;
    material->SetTexture(mainTexName.index, texture != nullptr ? texture->GetInstanceID() : 0);
    GfxDeviceGLES& device = *gGfxDevice;
    device.SetPolygonOffset(0.0f, 0.0f);
    device.PushModelViewMatrix();
    const Vector2f origin = mesh.GetAlignedOrigin(rect);
    // The layout is in the font's own pixels. A font with a pixel scale of 2 is drawn at k = 0.5,
    // which brings it back to GUI size.
    const float k = 1.0f / meshFont->GetPixelScale();
    Matrix4x4f modelView;
    modelView.SetTranslate(Vector3f(origin.x, origin.y, 0.0f));
    modelView.Scale(Vector3f(k, k, 1.0f));
    device.SetModelViewMatrix(modelView.GetPtr());
    // Through the dynamic buffer, like every other GUI draw, so the clip stage's coordinates come from the
    // quads' positions.
    constexpr int kTextChannels = (1 << kChannelVertex) | (1 << kChannelTexCoord0);
    Shader* shader = material->GetShader();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (material->SetPass(pass))
            mesh.Render(GetPassChannelBindings(shader, 0, pass, kTextChannels));
    device.PopModelViewMatrix();
}

// Paints the text cursor when both indices are equal, otherwise bars behind the selected text. It
// relies on the caller to draw the text afterwards.
void GUIStyle::DrawTextSelection(const Rectf& rect, UTF16String text, Texture* image, int cursorIndex,
                                 int selectIndex, const ColorRGBAf& cursorColor,
                                 const ColorRGBAf& selectionColor)
{
    if (!gGUIEnabled)
        return;
    // As in DrawTextMesh, the default font is stored in the style. The built-in font is used for
    // the line height here without being stored.
    if (Resolve<Font>(font) == nullptr)
        font = gGUIDefaultFont;
    Font* lineFont = Resolve<Font>(font);
    if (lineFont == nullptr)
        lineFont = LoadBuiltinGUIFont();
    const float h = lineFont != nullptr ? lineFont->GetLineSpacing() : 0.0f;
    Zelvo::Material* material = GetGUITextureClipMaterial();
    Rectf content = padding.Remove(rect);
    const Rectf saved = gGUIClipRect;
    const bool clip = clipping != 0;
    if (clip)
    {
        Rectf clipped = Intersect(content, saved);
        clipped.x += contentOffset.x;
        clipped.y += contentOffset.y;
        GUIClip::SetGUIClipRect(clipped);
    }
    Texture* white = BuiltinTextures::GetWhiteTexture();
    // Draws a plain coloured bar by stretching the white texture; without that texture nothing is
    // drawn.
    auto bar = [&](const Rectf& r, const ColorRGBAf& color)
    {
        if (white != nullptr)
            DrawGUITextureNoBorder(r, white, ColorRGBAfToColorRGBA(color), material);
    };
    if (cursorIndex == selectIndex)
    {
        const Vector2f p = GetCursorPixelPosition(rect, text, image, cursorIndex);
        // The cursor is one pixel wide and one line high.
        bar(Rectf(p.x, p.y, 1, h), cursorColor * gGUIColor);
    }
    else
    {
        const ColorRGBAf color = selectionColor * gGUIColor;
        // The selection may have been made backwards, so the smaller index is taken as its start.
        const Vector2f p1 = GetCursorPixelPosition(rect, text, image, std::min(cursorIndex, selectIndex));
        const Vector2f p2 = GetCursorPixelPosition(rect, text, image, std::max(cursorIndex, selectIndex));
        if (p1.y == p2.y)
            bar(Rectf(p1.x, p1.y, p2.x - p1.x + 1, h), color);
        else
        {
            // A selection over several lines takes up to three bars: from its start to the right
            // edge, the full lines between, and from the left edge to its end. With a line height
            // of 16, a start at y = 0 and an end at y = 48, the middle bar starts at 16 and is 48
            // - 0 - 16 = 32 high, which is two lines. For two neighbouring lines its height is
            // zero.
            bar(Rectf(p1.x, p1.y, content.x + content.width - p1.x, h), color);
            bar(Rectf(content.x, p1.y + h, content.width, p2.y - p1.y - h), color);
            // A selection that ends at the very start of a line needs no bar there.
            if (p2.x != content.x)
                bar(Rectf(content.x, p2.y, p2.x - content.x + 1, h), color);
        }
    }
    if (clip)
        GUIClip::SetGUIClipRect(saved);
}

// Measuring

Vector2f GUIStyle::CalcSize(UTF16String text, Texture* image) const
{
    if (fixedWidth != 0.0f && fixedHeight != 0.0f)
        return Vector2f(fixedWidth, fixedHeight);
    Vector2f t(0, 0);
    if (!text.empty() && imagePosition != 2)
    {
        GUITextMesh* mesh = GetTextMesh(Rectf(0, 0, 0, 0), text, image);
        if (mesh != nullptr)
            t = Vector2f(mesh->GetExtents().width, mesh->GetExtents().height);
    }
    const Vector2f i = imagePosition != 3 ? ImageSize(image) : Vector2f(0, 0);
    Vector2f size(0, 0);
    switch (imagePosition)
    {
    case 0:
        size = Vector2f(t.x + i.x, std::max(t.y, i.y));
        break;
    case 1:
        size = Vector2f(std::max(t.x, i.x), t.y + i.y);
        break;
    case 2:
        size = i;
        break;
    case 3:
        size = t;
        break;
    default:
        break;
    }
    // An empty control still gets the height of one line, so a text field does not collapse when
    // its text is deleted. The width stays at the padding alone.
    if (text.empty() && image == nullptr && imagePosition != 2)
    {
        Font* lineFont = LineHeightFont(*this);
        size.y = lineFont != nullptr ? lineFont->GetLineSpacing() : 0.0f;
    }
    // A fixed size replaces content and padding together. Otherwise a text 50 wide with a padding
    // of 4 on each side gives 58.
    const float width = fixedWidth != 0.0f ? fixedWidth : size.x + padding.left + padding.right;
    const float height = fixedHeight != 0.0f ? fixedHeight : size.y + padding.top + padding.bottom;
    return Vector2f(width, height);
}

float GUIStyle::CalcHeight(UTF16String text, Texture* image, float width) const
{
    if (fixedHeight != 0.0f)
        return fixedHeight;
    const Vector2f i = ImageSize(image);
    Vector2f t(0, 0);
    if (GUITextMesh* mesh = GetTextMesh(Rectf(0, 0, width, 1000), text, image))
        t = Vector2f(mesh->GetExtents().width, mesh->GetExtents().height);
    float height = 0.0f;
    switch (imagePosition)
    {
    case 0:
        height = std::max(t.y, i.y);
        break;
    case 1:
        height = t.y + i.y;
        break;
    case 2:
        height = i.y;
        break;
    case 3:
        height = t.y;
        break;
    default:
        break;
    }
    return height + padding.top + padding.bottom;
}

std::pair<float, float> GUIStyle::CalcMinMaxWidth(UTF16String text, Texture* image) const
{
    if (fixedWidth != 0.0f)
        return {fixedWidth, fixedWidth};
    // Laid out without wrapping even for a style that wraps, because the widest useful width is
    // that of the unbroken lines.
    GUITextMesh* mesh = GUITextMeshCache::Get(ToVector(text), MeasuringFont(*this), alignment, 0.0f, 16.0f);
    const float w = mesh != nullptr ? mesh->GetExtents().width : 0.0f;
    float maximum = w;
    // A wrapping text may be squeezed down to 32 pixels, or to its own width if that is smaller. A
    // text 120 wide gives 32 to 120; an image 20 wide beside it makes that 52 to 140, and a total
    // padding of 6 gives 58 to 146.
    float minimum = wordWrap ? std::min(w, 32.0f) : w;
    if (image != nullptr)
    {
        const float iw = static_cast<float>(image->GetDataWidth());
        switch (imagePosition)
        {
        case 0:
            minimum += iw;
            maximum += iw;
            break;
        case 1:
            minimum = std::max(minimum, iw);
            maximum = std::max(maximum, iw);
            break;
        case 2:
            // The text is not shown, so the image's width replaces both limits.
            minimum = maximum = iw;
            break;
        default:
            break;
        }
    }
    const float pad = static_cast<float>(padding.left + padding.right);
    return {minimum + pad, maximum + pad};
}

// Uses the same fallback fonts as the empty case of CalcSize, so the two heights agree.
float GUIStyle::GetLineHeight() const
{
    Font* lineFont = LineHeightFont(*this);
    return lineFont != nullptr ? lineFont->GetLineSpacing() : 0.0f;
}

// The position, text and image must be those used for drawing, otherwise the cursor is looked up
// in another line layout. The content offset is added here and taken off again in
// GetCursorStringIndex, which goes the other way.
Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& position, UTF16String text, Texture* image,
                                          int index) const
{
    GUITextMesh* mesh = GetTextMesh(position, text, image);
    if (mesh == nullptr)
        return Vector2f(0, 0);
    const Vector2f p = mesh->GetCursorPosition(padding.Remove(position), index);
    return Vector2f(contentOffset.x + p.x, contentOffset.y + p.y);
}

int GUIStyle::GetCursorStringIndex(const Rectf& position, UTF16String text, Texture* image,
                                   Vector2f point) const
{
    GUITextMesh* mesh = GetTextMesh(position, text, image);
    // Without a layout there is no text to point into, so the index is that of the start.
    if (mesh == nullptr)
        return 0;
    return mesh->GetCursorIndexAtPosition(padding.Remove(position),
                                          Vector2f(point.x - contentOffset.x, point.y - contentOffset.y));
}
