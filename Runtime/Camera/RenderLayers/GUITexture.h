#pragma once
// GUITexture: one texture drawn as a screen rectangle that follows its transform (normalised screen units)
// plus a pixel inset, with four borders that keep their size (nine-slice). The same quad builder draws every
// image of the immediate-mode GUI (DrawGUITexture).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

#include <memory>

class Texture;
namespace Tintvault
{
class PropertySheet;
}
namespace Zelvo
{
class Material;
}

class GUITexture : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITexture, GUIElement)
    DECLARE_OBJECT_SERIALIZE(GUITexture)
public:
    explicit GUITexture(int mode);
    ~GUITexture() override;
    static void InitializeClass() {}
    /// Forgets the shared shaders and material.
    static void CleanupClass();

    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);

    void Render(Shader* replacementShader, const std::string& replacementTag) override;
    Rectf GetScreenRect(Camera* camera) override;
    Rectf CalculateScreenRect(float width, float height);

    Rectf m_PixelInset;
    int m_LeftBorder;
    int m_RightBorder;
    int m_TopBorder;
    int m_BottomBorder;

private:
    void UpdatePropertySheet();
    void DrawQuads(const Rectf& rect, Shader* replacementShader, const std::string& replacementTag);

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    NonFiniteFileValues m_FileValues;
    std::unique_ptr<Tintvault::PropertySheet> m_Sheet;
    int m_CachedWidth = 0;
    int m_CachedHeight = 0;
    int m_CachedMipLimit = 0;
};

/// Draws an immediate-mode GUI image (y down) with nine-slice borders; material null means the built-in
/// GUI texture material.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& textureRect, int left, int right,
                    int top, int bottom, ColorRGBA32 color, Zelvo::Material* material);
void DrawGUITextureWithBorders(const Rectf& screenRect, Texture* texture, int left, int right, int top,
                               int bottom, ColorRGBA32 color, Zelvo::Material* material);
void DrawGUITextureNoBorder(const Rectf& screenRect, Texture* texture, ColorRGBA32 color,
                            Zelvo::Material* material);
void SetMainTextureWithNPOTScale(Tintvault::PropertySheet& sheet, Texture* texture);

/// One vertex of the nine-slice quads.
struct GUIQuadVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
/// Fills the 16 vertices and 54 indices of the nine-slice grid (rect y up, or y down).
void BuildBorderQuads(const Rectf& rect, float textureWidth, float textureHeight, const Rectf& textureRect,
                      int left, int right, int top, int bottom, ColorRGBA32 color, bool yDown,
                      GUIQuadVertex vertices[16], uint16_t indices[54]);
