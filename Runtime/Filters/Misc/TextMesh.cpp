/*
 * Lays a string out with a font into a mesh that the component owns, and hands that mesh to the
 * mesh renderer of the same game object. The constructor makes the mesh; loading, a changed text
 * or RebuildAllTextMeshes then runs ApplyToMesh, which copies the fields into a generator, clears
 * the mesh and fills it again. A change to the font or to the public layout fields shows after the
 * next ApplyToMesh. Class start-up also hooks the GUI text layout cache into the player loop and
 * scene loading.
 */
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/BaseClasses/HideFlags.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextGenerator.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(TextMesh);
IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

namespace
{
// A mesh holds at most 65000 vertices, four per unit of text.
constexpr size_t kMaxMeshTextUnits = 16250;

// A mesh renderer added after the text mesh gets its mesh here. The handler does not look at which
// component was added, so the hand-over has to stay harmless when repeated.
int OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
    return 0;
}
} // namespace

TextMesh::TextMesh(int mode) : Component(mode)
{
    if (Object* mesh = Object::Produce(ClassID(Mesh)))
    {
        // The mesh is built from the text again after loading, so it is kept out of saved data.
        mesh->SetHideFlags(kHideFlagsHideAndDontSave);
        m_Mesh = PPtr<Mesh>(static_cast<Mesh*>(mesh));
    }
    Reset();
}

TextMesh::~TextMesh()
{
    // The constructor produced this mesh for this object, so the two go together.
    if (Mesh* mesh = m_Mesh)
        DeleteObject(mesh);
}

void TextMesh::InitializeClass()
{
    RegisterMessageHandler(ClassID(TextMesh), kDidAddComponent, &OnDidAddComponent, kMessageParamComponent);
    // The GUI text layouts share this class's start-up: idle ones expire each frame, a scene load drops all.
    SetPlayerLoopStep(kPlayerLoopExpireTextMeshes, static_cast<void (*)()>(&GUITextMeshCache::ExpireUnused));
    GetSceneLoadingServices().clearTextMeshCache = &GUITextMeshCache::Clear;
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_TabSize = 4.0f;
}

template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    if (transfer.IsVersion(1))
        transfer.Transfer(m_Font, "m_Settings");
    else
        transfer.Transfer(m_Font, "m_Font");
    // Runs after the font was read above, because the conversion needs its line spacing. With a
    // font spacing of 20, a stored extra of 5 becomes the factor 25 / 20 = 1.25. A font spacing of
    // zero leaves the stored value alone instead of dividing by it.
    if (transfer.IsVersion(1) || transfer.IsVersion(2))
    {
        // Older data stored the line spacing as an extra distance.
        if (Font* font = GetFont())
        {
            const float f = font->GetLineSpacing();
            if (f != 0.0f)
                m_LineSpacing = (f + m_LineSpacing) / f;
        }
    }
    if (TransferFunction::IsReading())
    {
        // The offset, size and spacings place every glyph's vertices: a NaN would draw no text.
        m_FileValues.Replace(m_OffsetZ, 0.0f, "m_OffsetZ");
        m_FileValues.Replace(m_CharacterSize, 1.0f, "m_CharacterSize");
        m_FileValues.Replace(m_LineSpacing, 1.0f, "m_LineSpacing");
        m_FileValues.Replace(m_TabSize, 4.0f, "m_TabSize");
    }
}

void TextMesh::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "text mesh");
    SetupMeshRenderer();
    ApplyToMesh();
}

Mesh* TextMesh::GetMesh() const
{
    return m_Mesh;
}

void TextMesh::SetText(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

Font* TextMesh::GetFont() const
{
    return GetFontOrBuiltin(m_Font);
}

void TextMesh::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
    SetDirty();
}

void TextMesh::SetupMeshRenderer()
{
    // An inactive object is skipped here, whereas ApplyToMesh attaches the mesh without this test.
    if (IsActive())
        AttachMeshToRenderer();
}

void TextMesh::AttachMeshToRenderer()
{
    Zelvo::GameObject* go = GetGameObjectPtr();
    const SharedMeshHolder* renderer = FindSharedMeshHolder(ClassID(MeshRenderer));
    if (go == nullptr || renderer == nullptr)
        return;
    if (Zelvo::Component* component = go->FindComponentByClass(ClassID(MeshRenderer)))
        renderer->set(*component, m_Mesh);
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = m_Mesh;
    Font* font = GetFont();
    if (mesh == nullptr)
        return;
    TextMeshGenerator generator;
    generator.SetFont(font);
    generator.SetText(m_Text, "The text of the text mesh", GetName());
    generator.offsetZ = m_OffsetZ;
    generator.alignment = m_Alignment;
    generator.anchor = m_Anchor;
    generator.lineSpacing = m_LineSpacing;
    // Fonts other than grid fonts are scaled to a tenth, so a character size of 1 becomes 0.1. The
    // tab size uses this scaled value and must be set after it: a tab size of 4 with a tab space
    // width of 5 gives 4 * 5 * 0.1 = 2.
    generator.characterSize = m_CharacterSize * (font != nullptr && !font->IsGridFont() ? 0.1f : 1.0f);
    generator.tabSize =
        font != nullptr ? m_TabSize * font->GetTabSpaceWidth() * generator.characterSize : 0.0f;
    generator.pixelCorrect = false;

    AttachMeshToRenderer();
    // Clearing before the checks below means that a missing font or an overlong text leaves an
    // empty mesh, not the previous text.
    mesh->Clear();
    if (font == nullptr)
        return;
    const size_t units = generator.text.size();
    if (units > kMaxMeshTextUnits)
    {
        ZELVO_LOG(Format("Text of %zu characters is too long for a text mesh (at most %zu)", units,
                         kMaxMeshTextUnits),
                  kLogError, GetInstanceID());
        return;
    }
    // Room for the worst case: a quad of four corners and two triangles per unit. Generate reports
    // how many it really filled, and the copies below stop there. The limit of 16250 units gives
    // 65000 vertices, which 16-bit indices can still address.
    std::vector<TextVertex> vertices(units * 4);
    std::vector<uint16_t> indices(units * 6);
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;
    generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);

    std::vector<Vector3f> positions(vertexCount);
    std::vector<Vector2f> uvs(vertexCount);
    for (int i = 0; i < vertexCount; ++i)
    {
        positions[i] = Vector3f(vertices[i].x, vertices[i].y, vertices[i].z);
        uvs[i] = Vector2f(vertices[i].u, vertices[i].v);
    }
    mesh->SetVertices(positions.data(), vertexCount);
    mesh->SetUV(uvs.data(), vertexCount);
    mesh->SetBounds(bounds);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices16(indices.data(), indexCount, 0, false);
    mesh->SetChannelsDirty(true, true);
}

void RebuildAllTextMeshes()
{
    // The IDs are collected first and looked up one by one, so an ID that no longer resolves to a
    // text mesh is skipped.
    std::vector<int> ids;
    Object::FindAllDerivedObjects(ClassID(TextMesh), &ids);
    for (int id : ids)
    {
        if (TextMesh* textMesh = dynamic_cast<TextMesh*>(Object::LookupInstanceID(id)))
            textMesh->ApplyToMesh();
    }
}
