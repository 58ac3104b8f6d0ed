#pragma once
// GUIText: a string drawn over the scene at its transform's position in viewport units plus a pixel
// offset. It is laid out again at every draw straight into the device's dynamic vertex buffer.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"
#include "Runtime/Serialize/SerializationTypes.h"

#include <string>
#include <utility>

class Font;
struct TextMeshGenerator;
namespace Zelvo
{
class Material;
}

class GUIText : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUIText, GUIElement)
    DECLARE_OBJECT_SERIALIZE(GUIText)
public:
    explicit GUIText(int mode);

    void Reset() override;
    void AwakeAfterLoad(int mode) override;

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    Font* GetFont() const;
    void SetFont(Font* font);
    Zelvo::Material* GetMaterial() const;
    void SetMaterial(Zelvo::Material* material);
    /// Either may be null.
    std::pair<Font*, Zelvo::Material*> GetFontAndMaterial() const;
    void SetupTextMeshGenerator(TextMeshGenerator& generator, Font* font) const;

    void Render(Shader* replacementShader, const std::string& replacementTag) override;
    Rectf GetScreenRect(Camera* camera) override;

    SInt16 m_Anchor;
    SInt16 m_Alignment;
    Vector2f m_PixelOffset;
    float m_LineSpacing;
    float m_TabSize;
    NonFiniteFileValues m_FileValues;
    bool m_PixelCorrect;

private:
    std::string m_Text;
    PPtr<Font> m_Font;
    PPtr<Zelvo::Material> m_Material;
};
