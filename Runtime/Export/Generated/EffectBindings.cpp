// Internal calls of ZelvoEngine.LensFlare, ZelvoEngine.Projector, ZelvoEngine.GL and the texture drawing of
// ZelvoEngine.Graphics: lens flare looks, projector frusta, immediate-mode drawing, matrices, viewports and
// clears of the device, and textures drawn into screen rectangles.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLayers/EffectDrawing.h"
#include "Runtime/Camera/RenderLayers/Flare.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderLayers/Projector.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/Generated/PropertyBindings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// LensFlare ------------------------------------------------------------------------------------------

MonoObject* LensFlare_get_flare(MonoObject* self)
{
    LensFlare* flare = WrapperToNativeOrThrow<LensFlare>(self);
    return flare != nullptr ? GetMonoWrapper(flare->GetFlare()) : nullptr;
}

void LensFlare_set_flare(MonoObject* self, MonoObject* value)
{
    // Unlike Projector_set_material below, this resolves the wrapper to a native Flare and builds
    // the reference from that pointer.
    if (LensFlare* flare = WrapperToNativeOrThrow<LensFlare>(self))
        flare->SetFlare(PPtr<Flare>(WrapperToNativeOptional<Flare>(value)));
}

float LensFlare_get_brightness(MonoObject* self)
{
    LensFlare* flare = WrapperToNativeOrThrow<LensFlare>(self);
    return flare != nullptr ? flare->GetBrightness() : 0.0f;
}

// A brightness or colour that is no finite number is refused with a line, as the flare's file values are
// replaced: a copy of the flare would otherwise hold it as if its file did.
void LensFlare_set_brightness(MonoObject* self, float value)
{
    LensFlare* flare = WrapperToNativeOrThrow<LensFlare>(self);
    // The null test comes first because the check needs the flare's instance ID for its line. A
    // refused value leaves the old brightness in place.
    if (flare != nullptr && CHECK_FINITE_SETTING(value, "LensFlare.brightness", flare->GetInstanceID()))
        flare->SetBrightness(value);
}

ColorRGBAf LensFlare_get_color(MonoObject* self)
{
    LensFlare* flare = WrapperToNativeOrThrow<LensFlare>(self);
    return flare != nullptr ? flare->GetColor() : ColorRGBAf();
}

void LensFlare_set_color(MonoObject* self, ColorRGBAf value)
{
    LensFlare* flare = WrapperToNativeOrThrow<LensFlare>(self);
    // FirstNonFinite reduces the four channels to one number for the check, so a single bad
    // channel refuses the whole colour: with (1, NaN, 0, 1) the red, blue and alpha values are not
    // taken either.
    if (flare != nullptr && CHECK_FINITE_SETTING(FirstNonFinite({value.r, value.g, value.b, value.a}),
                                                 "LensFlare.color", flare->GetInstanceID()))
        flare->SetColor(value);
}

// Projector ------------------------------------------------------------------------------------------

#define PROJECTOR_PROPERTY(Type, Name, Getter, Setter)                                                       \
    Type Projector_get_##Name(MonoObject* self)                                                              \
    {                                                                                                        \
        Projector* projector = WrapperToNativeOrThrow<Projector>(self);                                      \
        return projector != nullptr ? static_cast<Type>(projector->Getter()) : Type();                       \
    }                                                                                                        \
    void Projector_set_##Name(MonoObject* self, Type value)                                                  \
    {                                                                                                        \
        if (Projector* projector = WrapperToNativeOrThrow<Projector>(self))                                  \
            projector->Setter(value);                                                                        \
    }

// Each line expands to a getter and a setter named Projector_get_ and Projector_set_ plus the
// property name. The table at the end spells out both names, so a new property needs one line here
// and two entries there. Without a projector the getter returns Type(), which is 0 for these
// types, and the setter does nothing.
PROJECTOR_PROPERTY(float, nearClipPlane, GetNearClipPlane, SetNearClipPlane)
PROJECTOR_PROPERTY(float, farClipPlane, GetFarClipPlane, SetFarClipPlane)
PROJECTOR_PROPERTY(float, fieldOfView, GetFieldOfView, SetFieldOfView)
PROJECTOR_PROPERTY(float, aspectRatio, GetAspectRatio, SetAspectRatio)
PROJECTOR_PROPERTY(float, orthographicSize, GetOrthographicSize, SetOrthographicSize)
PROJECTOR_PROPERTY(int, ignoreLayers, GetIgnoreLayers, SetIgnoreLayers)
#undef PROJECTOR_PROPERTY

ScriptingBool Projector_get_orthographic(MonoObject* self)
{
    Projector* projector = WrapperToNativeOrThrow<Projector>(self);
    // The conditional binds more loosely than &&, so this reads as (projector exists and is
    // orthographic) ? 1 : 0, and a missing projector gives 0.
    return projector != nullptr && projector->GetOrthographic() ? 1 : 0;
}

void Projector_set_orthographic(MonoObject* self, ScriptingBool value)
{
    // The property macro would pass the ScriptingBool on as it is; here any non-zero value is
    // turned into a real bool first, which is why this property is written by hand.
    if (Projector* projector = WrapperToNativeOrThrow<Projector>(self))
        projector->SetOrthographic(value != 0);
}

MonoObject* Projector_get_material(MonoObject* self)
{
    Projector* projector = WrapperToNativeOrThrow<Projector>(self);
    return projector != nullptr ? GetMonoWrapper(projector->GetMaterial()) : nullptr;
}

void Projector_set_material(MonoObject* self, MonoObject* value)
{
    // A reference argument: the wrapper's instance ID as it comes, without loading the material.
    if (Projector* projector = WrapperToNativeOrThrow<Projector>(self))
        projector->SetMaterial(
            PPtr<Zelvo::Material>::FromInstanceID(value != nullptr ? GetWrapperInstanceID(value) : 0));
}

// Graphics -------------------------------------------------------------------------------------------

void Graphics_DrawTexture(const Rectf* screenRect, MonoObject* texture, const Rectf* sourceRect, int left,
                          int right, int top, int bottom, const ColorRGBAf* color, MonoObject* material)
{
    // The rectangles and the colour are dereferenced at once, so the managed side must always pass
    // them. Texture and material are optional and are handed on as null when the script gave none.
    // The four border numbers keep the order left, right, top, bottom on the way through.
    DrawGUITexture(*screenRect, WrapperToNativeOptional<Texture>(texture), *sourceRect, left, right, top,
                   bottom, ColorRGBAfToColorRGBA(*color), WrapperToNativeOptional<Zelvo::Material>(material));
}

// GL ------------------------------------------------------------------------------------------------

void GL_Vertex3(float x, float y, float z)
{
    // With no graphics device the call is dropped silently, the rule for the immediate-mode calls
    // below as well.
    if (gGfxDevice != nullptr)
        gGfxDevice->ImmediateVertex(x, y, z);
}

void GL_Vertex(const Vector3f* v)
{
    // The vector form goes through the scalar one, so the device test stands in one place. The
    // vector is read before that test and must not be null.
    GL_Vertex3(v->x, v->y, v->z);
}

void GL_Color(const ColorRGBAf* c)
{
    // The device takes a pointer to four floats, so the channels are laid out in the order r, g,
    // b, a.
    const float color[4] = {c->r, c->g, c->b, c->a};
    if (gGfxDevice != nullptr)
        gGfxDevice->ImmediateColor(color);
}

void GL_TexCoord3(float x, float y, float z)
{
    // The calls without a unit end here and use the device's "All" entry point, while the
    // MultiTexCoord family names a single unit.
    if (gGfxDevice != nullptr)
        gGfxDevice->ImmediateTexCoordAll(x, y, z);
}

void GL_TexCoord(const Vector3f* v)
{
    GL_TexCoord3(v->x, v->y, v->z);
}

void GL_TexCoord2(float x, float y)
{
    // The missing third coordinate becomes 0, so (0.5, 1) reaches the device as (0.5, 1, 0).
    GL_TexCoord3(x, y, 0.0f);
}

void GL_MultiTexCoord3(int unit, float x, float y, float z)
{
    // Both other MultiTexCoord forms pass through here, and the unit goes to the device as the
    // script gave it.
    if (gGfxDevice != nullptr)
        gGfxDevice->ImmediateTexCoord(unit, x, y, z);
}

void GL_MultiTexCoord2(int unit, float x, float y)
{
    GL_MultiTexCoord3(unit, x, y, 0.0f);
}

void GL_MultiTexCoord(int unit, const Vector3f* v)
{
    GL_MultiTexCoord3(unit, v->x, v->y, v->z);
}

void GL_Begin(int mode)
{
    // Left without a value on purpose of the switch: each case assigns it and the default returns,
    // so it is set wherever it is used. A new case must assign it too.
    int primitive;
    // Translates the script's mode numbers to the device's own primitive numbers, which follow a
    // different order: 4, 5, 7 and 1 become 0, 1, 2 and 3. GL.Begin(7) therefore reaches
    // ImmediateBegin as 2.
    switch (mode)
    {
    case 4:
        primitive = 0;
        break;
    case 5:
        primitive = 1;
        break;
    case 7:
        primitive = 2;
        break;
    case 1:
        primitive = 3;
        break;
    default:
        // The mode is judged before the device is looked at, so a wrong mode raises even when
        // there is no device, and no batch is begun.
        RaiseZelvoException("Invalid mode for GL.Begin");
        return;
    }
    if (gGfxDevice != nullptr)
        gGfxDevice->ImmediateBegin(primitive);
}

// A script's vertices feed the pass it set like any mesh does: a colour or texture coordinate set that the
// pass does not bind leaves the pass's own state in force.
void GL_End()
{
    // The bindings are fetched when the batch ends, not when it begins, so the pass in force at
    // this moment decides which channels are used.
    if (gGfxDevice != nullptr)
        gGfxDevice->ImmediateEnd(GetCurrentPassChannelBindings());
}

void GL_LoadOrtho()
{
    LoadFullScreenOrthoMatrix();
}

void GL_LoadPixelMatrix()
{
    // The matrix is built from the viewport of the camera being rendered. When there is no current
    // camera nothing is loaded, and the projection set before stays in force.
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera != nullptr && gGfxDevice != nullptr)
        LoadPixelMatrix(camera->GetScreenViewportRect(), *gGfxDevice, true, false);
}

void GL_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    // Turns four edges into an origin and a size: left 0, right 480, bottom 0, top 320 give a
    // rectangle at (0, 0) of 480 by 320. Edges in reverse order give a negative size, which is
    // passed on: bottom 320 and top 0 yield y 320 and height -320.
    if (gGfxDevice != nullptr)
        LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom), *gGfxDevice, true, false);
}

void GL_Viewport(const Rectf* rect)
{
    SetGLViewport(*rect);
}

void GL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    if (gGfxDevice != nullptr)
        gGfxDevice->SetProjectionMatrix(matrix->GetPtr());
}

void GL_LoadIdentity()
{
    if (gGfxDevice != nullptr)
        gGfxDevice->LoadIdentity();
}

Matrix4x4f GL_get_modelview()
{
    Matrix4x4f matrix;
    if (gGfxDevice != nullptr)
        gGfxDevice->GetModelViewMatrix(matrix.GetPtr());
    return matrix;
}

void GL_set_modelview(Matrix4x4f matrix)
{
    // The property setter receives its matrix by value, whereas GL_MultMatrix and
    // GL_LoadProjectionMatrix receive a pointer; each signature has to agree with its managed
    // declaration.
    if (gGfxDevice != nullptr)
        gGfxDevice->SetModelViewMatrix(matrix.GetPtr());
}

void GL_MultMatrix(const Matrix4x4f* matrix)
{
    // Combines with the current model-view matrix, where GL_set_modelview replaces it.
    if (gGfxDevice != nullptr)
        gGfxDevice->MultModelViewMatrix(matrix->GetPtr());
}

// The matrix pushes scripts made and have not popped: a pop beyond them would take what the engine pushed,
// or underflow the driver's stacks. A push the full stacks would refuse is not made, so not counted.
int gScriptMatrixPushes = 0;

void GL_PushMatrix()
{
    // Leaves before the counter is touched, so pushes asked for without a device do not later
    // permit pops.
    if (gGfxDevice == nullptr)
        return;
    if (!gGfxDevice->CanPushMatrices())
    {
        ErrorString("GL.PushMatrix on full matrix stacks: nothing is pushed");
        return;
    }
    gGfxDevice->PushMatrices();
    // Counted only once the push has been made. After two pushes the counter is 2, two pops bring
    // it back to 0, and a third pop is refused with a log line.
    gScriptMatrixPushes++;
}

void GL_PopMatrix()
{
    if (gGfxDevice == nullptr)
        return;
    // The counter is shared by all scripts, so a pop is accepted as long as some script's push is
    // still open, whichever script made it.
    if (gScriptMatrixPushes == 0)
    {
        ErrorString("GL.PopMatrix without a GL.PushMatrix before it: nothing is popped");
        return;
    }
    gScriptMatrixPushes--;
    gGfxDevice->PopMatrices();
}

void GL_SetRevertBackfacing(ScriptingBool revert)
{
    if (gGfxDevice != nullptr)
        gGfxDevice->SetRevertBackfacing(revert != 0);
}

void GL_Clear(ScriptingBool clearDepth, ScriptingBool clearColor, const ColorRGBAf* background)
{
    // Read before any test, so a background colour must be passed even when only depth is cleared.
    const float color[4] = {background->r, background->g, background->b, background->a};
    // Mind the order: the script passes depth first and colour second, while ClearWithWorkaround
    // takes colour first. Depth is cleared to 1.
    if (gGfxDevice != nullptr)
        Tintvault::ClearWithWorkaround(clearColor != 0, clearDepth != 0, color, 1.0f);
}

// A function above is reachable from scripts only through its entry here. Methods carry the
// INTERNAL_CALL_ prefix in their names and properties the plain get_ or set_ name, and the text
// must match what the managed side asks for.
const InternalCallEntry kEffectBindings[] = {
    ZELVO_ICALL("LensFlare::get_flare", LensFlare_get_flare),
    ZELVO_ICALL("LensFlare::set_flare", LensFlare_set_flare),
    ZELVO_ICALL("LensFlare::get_brightness", LensFlare_get_brightness),
    ZELVO_ICALL("LensFlare::set_brightness", LensFlare_set_brightness),
    ZELVO_ICALL("LensFlare::get_color", LensFlare_get_color),
    ZELVO_ICALL("LensFlare::set_color", LensFlare_set_color),
    ZELVO_ICALL("Projector::get_nearClipPlane", Projector_get_nearClipPlane),
    ZELVO_ICALL("Projector::set_nearClipPlane", Projector_set_nearClipPlane),
    ZELVO_ICALL("Projector::get_farClipPlane", Projector_get_farClipPlane),
    ZELVO_ICALL("Projector::set_farClipPlane", Projector_set_farClipPlane),
    ZELVO_ICALL("Projector::get_fieldOfView", Projector_get_fieldOfView),
    ZELVO_ICALL("Projector::set_fieldOfView", Projector_set_fieldOfView),
    ZELVO_ICALL("Projector::get_aspectRatio", Projector_get_aspectRatio),
    ZELVO_ICALL("Projector::set_aspectRatio", Projector_set_aspectRatio),
    ZELVO_ICALL("Projector::get_orthographic", Projector_get_orthographic),
    ZELVO_ICALL("Projector::set_orthographic", Projector_set_orthographic),
    ZELVO_ICALL("Projector::get_orthographicSize", Projector_get_orthographicSize),
    ZELVO_ICALL("Projector::set_orthographicSize", Projector_set_orthographicSize),
    ZELVO_ICALL("Projector::get_ignoreLayers", Projector_get_ignoreLayers),
    ZELVO_ICALL("Projector::set_ignoreLayers", Projector_set_ignoreLayers),
    ZELVO_ICALL("Projector::get_material", Projector_get_material),
    ZELVO_ICALL("Projector::set_material", Projector_set_material),
    ZELVO_ICALL("Graphics::INTERNAL_CALL_DrawTexture", Graphics_DrawTexture),
    ZELVO_ICALL("GL::INTERNAL_CALL_Vertex3", GL_Vertex3),
    ZELVO_ICALL("GL::INTERNAL_CALL_Vertex", GL_Vertex),
    ZELVO_ICALL("GL::INTERNAL_CALL_Color", GL_Color),
    ZELVO_ICALL("GL::INTERNAL_CALL_TexCoord", GL_TexCoord),
    ZELVO_ICALL("GL::INTERNAL_CALL_TexCoord2", GL_TexCoord2),
    ZELVO_ICALL("GL::INTERNAL_CALL_TexCoord3", GL_TexCoord3),
    ZELVO_ICALL("GL::INTERNAL_CALL_MultiTexCoord2", GL_MultiTexCoord2),
    ZELVO_ICALL("GL::INTERNAL_CALL_MultiTexCoord3", GL_MultiTexCoord3),
    ZELVO_ICALL("GL::INTERNAL_CALL_MultiTexCoord", GL_MultiTexCoord),
    ZELVO_ICALL("GL::INTERNAL_CALL_Begin", GL_Begin),
    ZELVO_ICALL("GL::INTERNAL_CALL_End", GL_End),
    ZELVO_ICALL("GL::INTERNAL_CALL_LoadOrtho", GL_LoadOrtho),
    ZELVO_ICALL("GL::INTERNAL_CALL_LoadPixelMatrix", GL_LoadPixelMatrix),
    ZELVO_ICALL("GL::INTERNAL_CALL_LoadPixelMatrixArgs", GL_LoadPixelMatrixArgs),
    ZELVO_ICALL("GL::INTERNAL_CALL_Viewport", GL_Viewport),
    ZELVO_ICALL("GL::INTERNAL_CALL_LoadProjectionMatrix", GL_LoadProjectionMatrix),
    ZELVO_ICALL("GL::INTERNAL_CALL_LoadIdentity", GL_LoadIdentity),
    ZELVO_ICALL("GL::get_modelview", GL_get_modelview),
    ZELVO_ICALL("GL::set_modelview", GL_set_modelview),
    ZELVO_ICALL("GL::INTERNAL_CALL_MultMatrix", GL_MultMatrix),
    ZELVO_ICALL("GL::INTERNAL_CALL_PushMatrix", GL_PushMatrix),
    ZELVO_ICALL("GL::INTERNAL_CALL_PopMatrix", GL_PopMatrix),
    ZELVO_ICALL("GL::INTERNAL_CALL_SetRevertBackfacing", GL_SetRevertBackfacing),
    ZELVO_ICALL("GL::INTERNAL_CALL_Clear", GL_Clear),
};
} // namespace

// The GUI element bindings register under this same slot, so a slot does not identify a single
// table.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kEffectBindings);
