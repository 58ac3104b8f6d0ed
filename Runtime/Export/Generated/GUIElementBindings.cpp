// Internal calls of the screen-space GUI components and the text components: ZelvoEngine.GUIElement,
// GUILayer, GUITexture, GUIText, Font and TextMesh. "self" is converted first; raising happens only at the
// tail. Reference arguments are stored by instance ID without resolving them (0 for null).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Export/Generated/PropertyBindings.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Gives scripts access to screen-space GUI elements, text components and fonts. Each binding turns
// the managed wrapper into a native component, then reads or changes it; without a component,
// getters answer with null or an empty value and setters change nothing. Numbers guarded by
// CHECK_FINITE_SETTING are tested before the component is touched, so a refused value leaves the
// old one in place. Font references pass through InstanceIDOf and an ID lookup, while textures and
// GUIText materials are resolved straight to pointers. GUIText fields written directly are
// followed by SetDirty.
int InstanceIDOf(MonoObject* wrapper)
{
    // A null wrapper and one whose native object is gone both end as 0, so callers cannot tell
    // them apart and need no separate test.
    Object* object = wrapper != nullptr ? WrapperToNativeOrNull(wrapper) : nullptr;
    return object != nullptr ? object->GetInstanceID() : 0;
}

// GUIElement and GUILayer

bool GUIElement_HitTest(MonoObject* self, const Vector3f* position, MonoObject* camera)
{
    GUIElement* element = WrapperToNativeOrThrow<GUIElement>(self);
    if (element == nullptr)
        return false;
    // Only x and y take part, so a position of (100, 50, 7) is tested at (100, 50). The camera is
    // optional and is handed on as null when the script gave none.
    return element->HitTest(Vector2f(position->x, position->y), WrapperToNativeOptional<Camera>(camera));
}

Rectf GUIElement_GetScreenRect(MonoObject* self, MonoObject* camera)
{
    GUIElement* element = WrapperToNativeOrThrow<GUIElement>(self);
    // Without an element the script receives a default rectangle; a null camera is passed on for
    // GetScreenRect to deal with.
    return element != nullptr ? element->GetScreenRect(WrapperToNativeOptional<Camera>(camera)) : Rectf();
}

MonoObject* GUILayer_HitTest(MonoObject* self, const Vector3f* position)
{
    GUILayer* layer = WrapperToNativeOrThrow<GUILayer>(self);
    if (layer == nullptr)
        return nullptr;
    GUIElement* element = layer->HitTest(Vector2f(position->x, position->y));
    // A miss is a normal result and comes back to the script as null.
    return element != nullptr ? GetMonoWrapper(element) : nullptr;
}

// GUITexture

ColorRGBAf GUITexture_get_color(MonoObject* self)
{
    GUITexture* texture = WrapperToNativeOrThrow<GUITexture>(self);
    // The fallback is spelled out with all four channels at 0, including alpha, and does not rely
    // on the colour's default constructor.
    return texture != nullptr ? texture->GetColor() : ColorRGBAf(0, 0, 0, 0);
}

// A script's colour, inset, offset, spacing or tab size that is no finite number is refused with a line: the
// element would draw nowhere (a NaN line spacing sends a text off the screen), and a copy would hold it as if
// its file did.
void GUITexture_set_color(MonoObject* self, ColorRGBAf color)
{
    GUITexture* texture = WrapperToNativeOrThrow<GUITexture>(self);
    // The component is tested first because the check reads its instance ID. One bad channel
    // refuses the whole colour.
    if (texture != nullptr && CHECK_FINITE_SETTING(FirstNonFinite({color.r, color.g, color.b, color.a}),
                                                   "GUITexture.color", texture->GetInstanceID()))
        texture->SetColor(color);
}

Rectf GUITexture_get_pixelInset(MonoObject* self)
{
    GUITexture* texture = WrapperToNativeOrThrow<GUITexture>(self);
    return texture != nullptr ? texture->m_PixelInset : Rectf();
}

void GUITexture_set_pixelInset(MonoObject* self, Rectf inset)
{
    GUITexture* texture = WrapperToNativeOrThrow<GUITexture>(self);
    // The four numbers are judged together, so an inset with only a bad width is refused entirely
    // and x, y and height keep their old values too.
    if (texture != nullptr &&
        CHECK_FINITE_SETTING(FirstNonFinite({inset.x, inset.y, inset.width, inset.height}),
                             "GUITexture.pixelInset", texture->GetInstanceID()))
        texture->m_PixelInset = inset;
}

MonoObject* GUITexture_get_texture(MonoObject* self)
{
    GUITexture* texture = WrapperToNativeOrThrow<GUITexture>(self);
    return texture != nullptr ? GetMonoWrapper(texture->GetTexture()) : nullptr;
}

void GUITexture_set_texture(MonoObject* self, MonoObject* value)
{
    // A null value is allowed and reaches SetTexture as a null pointer.
    Texture* image = WrapperToNativeOptional<Texture>(value);
    if (GUITexture* texture = WrapperToNativeOrThrow<GUITexture>(self))
        texture->SetTexture(image);
}

// GUIText

/// The text's own copy of its material, made (and set on the text) on first access.
MonoObject* GUIText_get_material(MonoObject* self)
{
    GUIText* text = WrapperToNativeOrThrow<GUIText>(self);
    if (text == nullptr)
        return nullptr;
    // The source of the copy is the text's own material if it has one, otherwise the built-in font
    // material. In the second case the copy is set on the text below, so merely reading this
    // property changes the component.
    Zelvo::Material* shared = text->GetMaterial();
    if (shared == nullptr)
        shared = GetBuiltinResource<Zelvo::Material>("Font.mat", 15);
    // Without either there is nothing to copy: no stand-in material is made up.
    if (shared == nullptr)
        return nullptr;
    Zelvo::Material* copy = Zelvo::Material::InstantiateForOwner(shared, text);
    // InstantiateForOwner may hand back the very material it was given; then there is nothing new
    // to set, and the text is left as it is.
    if (copy != shared)
        text->SetMaterial(copy);
    return GetMonoWrapper(copy);
}

void GUIText_set_material(MonoObject* self, MonoObject* value)
{
    // A null value is handed to SetMaterial as a null pointer. No copy is made here; copying
    // happens in the getter.
    Zelvo::Material* material = WrapperToNativeOptional<Zelvo::Material>(value);
    if (GUIText* text = WrapperToNativeOrThrow<GUIText>(self))
        text->SetMaterial(material);
}

MonoString* GUIText_get_text(MonoObject* self)
{
    GUIText* text = WrapperToNativeOrThrow<GUIText>(self);
    // Null is returned only for a missing component here; the text itself goes through the
    // conversion, together with a description and the component's name.
    return text != nullptr
               ? CreateMonoStringFromOutsideText(text->GetText(), "The text of the GUI text", text->GetName())
               : nullptr;
}

void GUIText_set_text(MonoObject* self, MonoString* value)
{
    // A null managed string becomes an empty one, so the conversion is never asked to read null
    // and SetText always receives a string.
    if (GUIText* text = WrapperToNativeOrThrow<GUIText>(self))
        text->SetText(value != nullptr ? MonoStringToStdString(value) : std::string());
}

void GUIText_GetPixelOffset(MonoObject* self, Vector2f* output)
{
    // Without a component nothing is written, so the caller's vector keeps what it held before the
    // call.
    if (GUIText* text = WrapperToNativeOrThrow<GUIText>(self))
        *output = text->m_PixelOffset;
}

void GUIText_SetPixelOffset(MonoObject* self, const Vector2f* value)
{
    GUIText* text = WrapperToNativeOrThrow<GUIText>(self);
    // Both coordinates are judged together: an offset of (NaN, 5) is refused whole, and the old
    // offset stays.
    if (text != nullptr && CHECK_FINITE_SETTING(FirstNonFinite({value->x, value->y}), "GUIText.pixelOffset",
                                                text->GetInstanceID()))
    {
        text->m_PixelOffset = *value;
        // The field is written directly, with no setter in between, so the change has to be marked
        // here.
        text->SetDirty();
    }
}

MonoObject* GUIText_get_font(MonoObject* self)
{
    GUIText* text = WrapperToNativeOrThrow<GUIText>(self);
    if (text == nullptr)
        return nullptr;
    Font* font = text->GetFont();
    return font != nullptr ? GetMonoWrapper(font) : nullptr;
}

void GUIText_set_font(MonoObject* self, MonoObject* font)
{
    // The font travels from wrapper to instance ID, then to the object registered under that ID.
    // The dynamic_cast turns an object of another type into null, so SetFont is never given
    // something that is no Font.
    if (GUIText* text = WrapperToNativeOrThrow<GUIText>(self))
        text->SetFont(dynamic_cast<Font*>(Object::LookupInstanceID(InstanceIDOf(font))));
}

// Generates the getter and setter of one GUIText field. The setter runs the value through Store,
// writes the field and marks the text dirty; the getter casts the field back to the script's type
// and gives 0 without a component. The finite check works on the value cast to float, so it can
// refuse only the float properties: an int is always finite.
#define GUITEXT_FIELD(Name, Type, Field, Store)                                                              \
    Type GUIText_get_##Name(MonoObject* self)                                                                \
    {                                                                                                        \
        GUIText* text = WrapperToNativeOrThrow<GUIText>(self);                                               \
        return text != nullptr ? static_cast<Type>(text->Field) : Type();                                    \
    }                                                                                                        \
    void GUIText_set_##Name(MonoObject* self, Type value)                                                    \
    {                                                                                                        \
        GUIText* text = WrapperToNativeOrThrow<GUIText>(self);                                               \
        if (text != nullptr &&                                                                               \
            CHECK_FINITE_SETTING(static_cast<float>(value), "GUIText." #Name, text->GetInstanceID()))        \
        {                                                                                                    \
            text->Field = Store(value);                                                                      \
            text->SetDirty();                                                                                \
        }                                                                                                    \
    }
// Keeps the low 16 bits as a signed number. Values from -32768 to 32767 survive, while 65537 is
// stored as 1 and 40000 as -25536, and the getter then reports the stored number.
#define GUITEXT_LOW16(value) static_cast<SInt16>(value)
// The macro needs some Store argument, so fields that take the value unchanged use this one.
#define GUITEXT_AS_IS(value) (value)
GUITEXT_FIELD(alignment, int, m_Alignment, GUITEXT_LOW16)
GUITEXT_FIELD(anchor, int, m_Anchor, GUITEXT_LOW16)
GUITEXT_FIELD(lineSpacing, float, m_LineSpacing, GUITEXT_AS_IS)
GUITEXT_FIELD(tabSize, float, m_TabSize, GUITEXT_AS_IS)
#undef GUITEXT_FIELD
#undef GUITEXT_LOW16
#undef GUITEXT_AS_IS

// Font

bool Font_HasCharacter(MonoObject* self, uint16_t character)
{
    // For example, character 0x0141 keeps only 0x41 and is looked up as 65, while 0x00E9 is above
    // 127 as a byte and is looked up as -23.
    Font* font = WrapperToNativeOrThrow<Font>(self);
    // Only the low byte arrives, read as a signed number.
    return font != nullptr && font->HasCharacter(static_cast<signed char>(character & 0xFF));
}

MonoObject* Font_get_material(MonoObject* self)
{
    Font* font = WrapperToNativeOrThrow<Font>(self);
    // The font holds a reference rather than a pointer, so Get() resolves it before it is wrapped.
    return font != nullptr ? GetMonoWrapper(font->GetMaterial().Get()) : nullptr;
}

void Font_set_material(MonoObject* self, MonoObject* value)
{
    // Null and a destroyed material both give 0, which clears the font's reference. The Projector
    // material setter differs: it takes the ID from the wrapper without asking for the native
    // object.
    const int id = InstanceIDOf(value);
    if (Font* font = WrapperToNativeOrThrow<Font>(self))
        font->SetMaterial(PPtr<Zelvo::Material>::FromInstanceID(id));
}

Vector2f Font_get_hackedOffset(MonoObject* self)
{
    Font* font = WrapperToNativeOrThrow<Font>(self);
    return font != nullptr ? font->GetHackedOffset() : Vector2f();
}

void Font_set_hackedOffset(MonoObject* self, Vector2f offset)
{
    if (Font* font = WrapperToNativeOrThrow<Font>(self))
        font->SetHackedOffset(offset);
}

// TextMesh

MonoString* TextMesh_get_text(MonoObject* self)
{
    TextMesh* mesh = WrapperToNativeOrThrow<TextMesh>(self);
    // The description and the mesh's name go along with the text, as in GUIText_get_text.
    return mesh != nullptr ? CreateMonoStringFromOutsideText(mesh->GetText(), "The text of the text mesh",
                                                             mesh->GetName())
                           : nullptr;
}

void TextMesh_set_text(MonoObject* self, MonoString* value)
{
    // As with GUIText, a null string is stored as empty text, so setting null and then reading
    // does not hand null to SetText.
    if (TextMesh* mesh = WrapperToNativeOrThrow<TextMesh>(self))
        mesh->SetText(value != nullptr ? MonoStringToStdString(value) : std::string());
}

MonoObject* TextMesh_get_font(MonoObject* self)
{
    TextMesh* mesh = WrapperToNativeOrThrow<TextMesh>(self);
    if (mesh == nullptr)
        return nullptr;
    Font* font = mesh->GetFont();
    return font != nullptr ? GetMonoWrapper(font) : nullptr;
}

void TextMesh_set_font(MonoObject* self, MonoObject* font)
{
    // Takes the same route as GUIText_set_font: an ID of 0 or an object that is no Font must end
    // as a null font, which the cast guarantees for a wrong type.
    if (TextMesh* mesh = WrapperToNativeOrThrow<TextMesh>(self))
        mesh->SetFont(dynamic_cast<Font*>(Object::LookupInstanceID(InstanceIDOf(font))));
}

// The pixel offset pair is registered under names with Internal_ in them, and every other name
// likewise has to match its managed declaration exactly. The generated GUIText functions appear
// here by the names the macro builds, so renaming a property means changing both places.
const InternalCallEntry kGUIElementBindings[] = {
    ZELVO_ICALL("GUIElement::INTERNAL_CALL_HitTest", GUIElement_HitTest),
    ZELVO_ICALL("GUIElement::INTERNAL_CALL_GetScreenRect", GUIElement_GetScreenRect),
    ZELVO_ICALL("GUILayer::INTERNAL_CALL_HitTest", GUILayer_HitTest),
    ZELVO_ICALL("GUITexture::get_color", GUITexture_get_color),
    ZELVO_ICALL("GUITexture::set_color", GUITexture_set_color),
    ZELVO_ICALL("GUITexture::get_pixelInset", GUITexture_get_pixelInset),
    ZELVO_ICALL("GUITexture::get_texture", GUITexture_get_texture),
    ZELVO_ICALL("GUITexture::set_texture", GUITexture_set_texture),
    ZELVO_ICALL("GUITexture::set_pixelInset", GUITexture_set_pixelInset),
    ZELVO_ICALL("GUIText::get_text", GUIText_get_text),
    ZELVO_ICALL("GUIText::set_text", GUIText_set_text),
    ZELVO_ICALL("GUIText::get_material", GUIText_get_material),
    ZELVO_ICALL("GUIText::set_material", GUIText_set_material),
    ZELVO_ICALL("GUIText::INTERNAL_CALL_Internal_GetPixelOffset", GUIText_GetPixelOffset),
    ZELVO_ICALL("GUIText::INTERNAL_CALL_Internal_SetPixelOffset", GUIText_SetPixelOffset),
    ZELVO_ICALL("GUIText::get_font", GUIText_get_font),
    ZELVO_ICALL("GUIText::set_font", GUIText_set_font),
    ZELVO_ICALL("GUIText::get_alignment", GUIText_get_alignment),
    ZELVO_ICALL("GUIText::set_alignment", GUIText_set_alignment),
    ZELVO_ICALL("GUIText::get_anchor", GUIText_get_anchor),
    ZELVO_ICALL("GUIText::set_anchor", GUIText_set_anchor),
    ZELVO_ICALL("GUIText::get_lineSpacing", GUIText_get_lineSpacing),
    ZELVO_ICALL("GUIText::set_lineSpacing", GUIText_set_lineSpacing),
    ZELVO_ICALL("GUIText::get_tabSize", GUIText_get_tabSize),
    ZELVO_ICALL("GUIText::set_tabSize", GUIText_set_tabSize),
    ZELVO_ICALL("Font::get_material", Font_get_material),
    ZELVO_ICALL("Font::set_material", Font_set_material),
    ZELVO_ICALL("Font::INTERNAL_CALL_HasCharacter", Font_HasCharacter),
    ZELVO_ICALL("Font::get_hackedOffset", Font_get_hackedOffset),
    ZELVO_ICALL("Font::set_hackedOffset", Font_set_hackedOffset),
    ZELVO_ICALL("TextMesh::get_text", TextMesh_get_text),
    ZELVO_ICALL("TextMesh::set_text", TextMesh_set_text),
    ZELVO_ICALL("TextMesh::get_font", TextMesh_get_font),
    ZELVO_ICALL("TextMesh::set_font", TextMesh_set_font),
};
} // namespace

// Registers under the graphics slot, shared with the effect bindings, and not under the slot of
// the GUI state bindings.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kGUIElementBindings);
