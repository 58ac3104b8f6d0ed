#pragma once
// TextMesh: a string laid out into a mesh in its game object's local space, handed to the game object's
// mesh renderer, whose materials decide how it looks.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"
#include "Runtime/Serialize/SerializationTypes.h"

#include <string>

class Font;
class Mesh;

class TextMesh : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(TextMesh, Component)
    DECLARE_OBJECT_SERIALIZE(TextMesh)
public:
    explicit TextMesh(int mode);
    ~TextMesh() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    const std::string& GetText() const { return m_Text; }
    /// Rebuilds the mesh when the text differs.
    void SetText(const std::string& text);
    /// The font, else the built-in font.
    Font* GetFont() const;
    /// Stores the font without rebuilding.
    void SetFont(Font* font);
    void ApplyToMesh();
    void SetupMeshRenderer();
    Mesh* GetMesh() const;

    float m_OffsetZ;
    float m_CharacterSize;
    float m_LineSpacing;
    SInt16 m_Anchor;
    SInt16 m_Alignment;
    float m_TabSize;
    NonFiniteFileValues m_FileValues;

private:
    /// Hands the text mesh to the game object's mesh renderer, when it has one.
    void AttachMeshToRenderer();

    std::string m_Text;
    PPtr<Font> m_Font;
    PPtr<Mesh> m_Mesh;
};

/// Every text mesh in memory builds its mesh again (a font changed at run time).
void RebuildAllTextMeshes();
