#pragma once
// The native record of a managed GUI style and what draws and measures with it: state selection,
// background, content (text and image) placement and clipping, text selection bars. Also the process-wide
// GUI tints, the enabled flag, the clip rectangle with its clip texture, and the two materials all GUI text
// and images are drawn with.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <utility>

class Font;
class Texture;
class GUITextMesh;
namespace Zelvo
{
class Material;
}

/// A view over UTF-16 text owned by someone else (a managed string for the length of one call).
struct UTF16String
{
    const uint16_t* text = nullptr;
    int length = 0;
    bool empty() const { return length <= 0; }
};

struct GUIStyleState
{
    int background = 0; ///< instance ID of a Texture2D, 0 for none
    ColorRGBAf textColor{0.0f, 0.0f, 0.0f, 1.0f};
};

struct RectSpacing
{
    int left = 0, right = 0, top = 0, bottom = 0;
    Rectf Remove(const Rectf& r) const
    {
        return Rectf(r.x + left, r.y + top, r.width - left - right, r.height - top - bottom);
    }
    Rectf Add(const Rectf& r) const
    {
        return Rectf(r.x - left, r.y - top, r.width + left + right, r.height + top + bottom);
    }
};

struct GUIStyle
{
    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
    RectSpacing border, margin, padding, overflow;
    int font = 0; ///< instance ID of a Font, 0 for none
    // Given values before the first copy from the managed style (the managed defaults).
    int alignment = 0;
    bool wordWrap = false;
    int clipping = 1;
    int imagePosition = 0;
    Vector2f contentOffset{0.0f, 0.0f};
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;

    const GUIStyleState& GetStyleState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    void Draw(const Rectf& position, UTF16String text, Texture* image, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    void DrawWithTextSelection(const Rectf& position, UTF16String text, Texture* image, bool isHover,
                               bool isActive, bool on, bool hasKeyboardFocus, int cursorIndex,
                               int selectIndex, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor);
    void DrawBackground(const Rectf& rect, const GUIStyleState& state) const;
    void DrawContent(const Rectf& rect, UTF16String text, Texture* image, const GUIStyleState& state);
    void DrawTextMesh(const Rectf& rect, GUITextMesh& mesh, const ColorRGBAf& color);
    void DrawTextSelection(const Rectf& rect, UTF16String text, Texture* image, int cursorIndex,
                           int selectIndex, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor);

    /// The cached layout of the content, null when there is none (image only, word-wrapped).
    GUITextMesh* GetTextMesh(const Rectf& position, UTF16String text, Texture* image) const;
    Vector2f CalcSize(UTF16String text, Texture* image) const;
    float CalcHeight(UTF16String text, Texture* image, float width) const;
    std::pair<float, float> CalcMinMaxWidth(UTF16String text, Texture* image) const;
    float GetLineHeight() const;
    Vector2f GetCursorPixelPosition(const Rectf& position, UTF16String text, Texture* image, int index) const;
    int GetCursorStringIndex(const Rectf& position, UTF16String text, Texture* image, Vector2f point) const;

    static void SetDefaultFont(Font* font);
};

namespace GUI
{
void SetColors(const ColorRGBAf& color, const ColorRGBAf& backgroundColor, const ColorRGBAf& contentColor);
void SetEnabled(bool enabled);
bool GetEnabled();
const ColorRGBAf& GetColor();
const ColorRGBAf& GetBackgroundColor();
const ColorRGBAf& GetContentColor();
} // namespace GUI

namespace GUIClip
{
/// The rectangle GUI drawing is clipped to (absolute GUI pixels), through the clip texture's matrix.
void SetGUIClipRect(const Rectf& rect);
} // namespace GUIClip

/// Image drawing through the clip material: borders truncated to whole pixels, texture coordinates 0..1.
void DrawClippedTexture(const Rectf& rect, Texture* texture, float left, float right, float top, float bottom,
                        const ColorRGBAf& color);
/// The clip material of GUI images and of GUI text (made on first use, with the clip texture).
Zelvo::Material* GetGUITextureClipMaterial();
Zelvo::Material* GetGUITextClipMaterial();
Texture* GetGUIClipTexture();
/// Deletes the clip texture and both clip materials (made again on next use), as when the device goes.
void CleanupGUIClipResources();
/// The default font: the one set, else none (0).
int GetGUIDefaultFontID();
/// Half away from zero, as every native GUI placement rounds.
float GUIRound(float value);

extern const char* const kGUITextureClipShaderText;
extern const char* const kGUITextClipShaderText;
