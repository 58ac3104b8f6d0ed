// Internal calls of ZelvoEngine.SkinnedMeshRenderer, ZelvoEngine.TrailRenderer and
// ZelvoEngine.LineRenderer: bones, quality and mesh of skinned renderers, a trail's lifetime, widths and
// autodestruct flag, and a line's points, widths and colours.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LineRenderer.h"
#include "Runtime/Camera/SkinnedMeshRenderer.h"
#include "Runtime/Camera/TrailRenderer.h"
#include "Runtime/Export/Generated/PropertyBindings.h"
#include "Runtime/Export/Generated/ScriptLimits.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// SkinnedMeshRenderer ------------------------------------------------------------------------------------

MonoArray* SkinnedMeshRenderer_get_bones(MonoObject* self)
{
    // The helper can hand back a null pointer, so the result is tested before use. The managed
    // caller then gets a null array, which differs from the empty array of a renderer without
    // bones.
    SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self);
    if (renderer == nullptr)
        return nullptr;
    // The list is read by reference, so nothing between the allocation and the end of the loop may
    // change the renderer's bones, or the array's length and its contents would no longer agree.
    const std::vector<PPtr<Transform>>& bones = renderer->GetBones();
    // The element class is the managed class registered for Transform, and the length is the full
    // bone count. Bones that do not resolve still count.
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetMonoManager().GetClassForClassID(ClassID(Transform)),
                       static_cast<uintptr_t>(bones.size()));
    // One slot is written for each bone whatever Get() resolves to, so managed index i stays
    // native bone i. The store goes through mono_array_setref because a reference put into a
    // managed array has to pass the collector's write barrier.
    for (size_t i = 0; i < bones.size(); ++i)
        mono_array_setref(array, i, GetMonoWrapper(bones[i].Get()));
    return array;
}

// Replaces the whole bone list in one call. A null array is handled like an empty one, so it hands
// SetBones an empty list. For three elements with the middle one null, the list becomes ID, 0, ID:
// the gap is kept so that the later bones do not move down an index.
void SkinnedMeshRenderer_set_bones(MonoObject* self, MonoArray* bones)
{
    // The elements' instance IDs, taken without resolving them.
    std::vector<PPtr<Transform>> list;
    const int count = bones != nullptr ? GetMonoArrayLength(bones) : 0;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        MonoObject* element = mono_array_get(bones, MonoObject*, i);
        // Instance ID 0 stands for no object, so a null element becomes an empty reference and
        // GetWrapperInstanceID is not called on null.
        list.push_back(
            PPtr<Transform>::FromInstanceID(element != nullptr ? GetWrapperInstanceID(element) : 0));
    }
    // The renderer is looked up only after the list is complete, so it is never left with part of
    // the new bones.
    if (SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self))
        renderer->SetBones(list);
}

int SkinnedMeshRenderer_get_quality(MonoObject* self)
{
    SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self);
    return renderer != nullptr ? renderer->GetQuality() : 0;
}

void SkinnedMeshRenderer_set_quality(MonoObject* self, int quality)
{
    if (SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self))
        renderer->SetQuality(quality);
}

MonoObject* SkinnedMeshRenderer_get_sharedMesh(MonoObject* self)
{
    SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self);
    // GetMesh() gives a reference that Get() resolves to the native mesh, and the wrapper is made
    // from that result.
    return renderer != nullptr ? GetMonoWrapper(renderer->GetMesh().Get()) : nullptr;
}

void SkinnedMeshRenderer_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    // The mesh takes the optional conversion and its result is not tested: null is an accepted
    // argument and reaches SetMesh as an empty reference.
    Mesh* native = WrapperToNativeOptional<Mesh>(mesh);
    if (SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self))
        renderer->SetMesh(PPtr<Mesh>(native));
}

ScriptingBool SkinnedMeshRenderer_get_skinNormals(MonoObject* self)
{
    SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self);
    return renderer != nullptr && renderer->GetSkinNormals();
}

void SkinnedMeshRenderer_set_skinNormals(MonoObject* self, ScriptingBool skin)
{
    // ScriptingBool is a number on this side, so it is compared with 0. A value such as 2 counts
    // as true.
    if (SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self))
        renderer->SetSkinNormals(skin != 0);
}

ScriptingBool SkinnedMeshRenderer_get_updateWhenOffscreen(MonoObject* self)
{
    SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self);
    return renderer != nullptr && renderer->GetUpdateWhenOffscreen();
}

void SkinnedMeshRenderer_set_updateWhenOffscreen(MonoObject* self, ScriptingBool update)
{
    if (SkinnedMeshRenderer* renderer = WrapperToNativeOrThrow<SkinnedMeshRenderer>(self))
        renderer->SetUpdateWhenOffscreen(update != 0);
}

// TrailRenderer -------------------------------------------------------------------------------------------

// A time or width that is no finite number is refused with a line: the trail would draw nowhere, and a copy
// of it would hold the value as if its file did.
#define TRAIL_PROPERTY(Type, Name, Getter, Setter)                                                           \
    Type TrailRenderer_get_##Name(MonoObject* self)                                                          \
    {                                                                                                        \
        TrailRenderer* trail = WrapperToNativeOrThrow<TrailRenderer>(self);                                  \
        return trail != nullptr ? static_cast<Type>(trail->Getter) : Type();                                 \
    }                                                                                                        \
    void TrailRenderer_set_##Name(MonoObject* self, Type value)                                              \
    {                                                                                                        \
        TrailRenderer* trail = WrapperToNativeOrThrow<TrailRenderer>(self);                                  \
        if (trail != nullptr &&                                                                              \
            CHECK_FINITE_SETTING(static_cast<float>(value), "TrailRenderer." #Name, trail->GetInstanceID())) \
            trail->Setter;                                                                                   \
    }

// Each use creates a getter and a setter whose names the table below relies on. The Setter text
// refers to "value", the parameter of the generated function, so that name must stay. Setting time
// to NaN logs under "TrailRenderer.time" and skips SetTime, which leaves the old time in place.
// The autodestruct flag runs through the same check, but an integral flag cast to float is finite
// and passes.
TRAIL_PROPERTY(float, time, GetTime(), SetTime(value))
TRAIL_PROPERTY(float, startWidth, GetStartWidth(), SetStartWidth(value))
TRAIL_PROPERTY(float, endWidth, GetEndWidth(), SetEndWidth(value))
TRAIL_PROPERTY(ScriptingBool, autodestruct, GetAutodestruct(), SetAutodestruct(value != 0))
#undef TRAIL_PROPERTY

// LineRenderer --------------------------------------------------------------------------------------------

// Widths and positions that are no finite number are refused with a line, as the trail's are.
void LineRenderer_SetWidth(MonoObject* self, float start, float end)
{
    LineRenderer* line = WrapperToNativeOrThrow<LineRenderer>(self);
    // This test has to precede the checks, because they read the line's instance ID for their
    // message.
    if (line == nullptr)
        return;
    // Each width is told of on its own.
    const bool startTaken =
        CHECK_FINITE_SETTING(start, "the start width of LineRenderer.SetWidth", line->GetInstanceID());
    // Both checks run before their results are combined. Joined directly with &&, a bad start
    // width would keep a bad end width from being reported.
    const bool endTaken =
        CHECK_FINITE_SETTING(end, "the end width of LineRenderer.SetWidth", line->GetInstanceID());
    // The widths are taken as a pair or not at all: a start of 0.5 with an end of NaN leaves both
    // old widths as they were.
    if (startTaken && endTaken)
        line->SetWidth(start, end);
}

void LineRenderer_SetColors(MonoObject* self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    // The colours arrive as floats and are converted to the line's own ColorRGBA format. Both
    // pointers are read without a test, so the managed side has to pass two valid addresses.
    if (LineRenderer* line = WrapperToNativeOrThrow<LineRenderer>(self))
        line->SetColors(ColorRGBAfToColorRGBA(*start), ColorRGBAfToColorRGBA(*end));
}

void LineRenderer_SetVertexCount(MonoObject* self, int count)
{
    LineRenderer* line = WrapperToNativeOrThrow<LineRenderer>(self);
    if (line == nullptr)
        return;
    // Each position becomes two vertices of one strip: past the vertices a mesh may hold it could not draw.
    if (count > kMaxLinePositions)
    {
        // The count is refused, not clamped: the line keeps its earlier count, and the message
        // carries the line as its context object. A count equal to kMaxLinePositions is still
        // accepted.
        ErrorStringObject(Format("LineRenderer.SetVertexCount is too large. A line may not have more than %d "
                                 "positions.",
                                 kMaxLinePositions),
                          line);
        return;
    }
    line->SetVertexCount(count);
}

void LineRenderer_SetPosition(MonoObject* self, int index, const Vector3f* position)
{
    LineRenderer* line = WrapperToNativeOrThrow<LineRenderer>(self);
    // The three components are reduced to one value, so a bad position is checked and reported
    // once, not per component. The null test stands first because the check reads the instance ID.
    // The index is passed on as it came, which leaves its range to LineRenderer::SetPosition.
    if (line != nullptr &&
        CHECK_FINITE_SETTING(FirstNonFinite({position->x, position->y, position->z}),
                             "the position of LineRenderer.SetPosition", line->GetInstanceID()))
        line->SetPosition(index, *position);
}

ScriptingBool LineRenderer_get_useWorldSpace(MonoObject* self)
{
    LineRenderer* line = WrapperToNativeOrThrow<LineRenderer>(self);
    return line != nullptr && line->GetUseWorldSpace();
}

void LineRenderer_set_useWorldSpace(MonoObject* self, ScriptingBool useWorldSpace)
{
    if (LineRenderer* line = WrapperToNativeOrThrow<LineRenderer>(self))
        line->SetUseWorldSpace(useWorldSpace != 0);
}

// The functions above have internal linkage and are reached from managed code through this table,
// so a new binding also needs an entry here. Each string must match the managed class and method.
// Mono does not compare signatures for internal calls, so a changed parameter list has to be
// changed on both sides together.
const InternalCallEntry kLineTrailSkinBindings[] = {
    ZELVO_ICALL("SkinnedMeshRenderer::get_bones", SkinnedMeshRenderer_get_bones),
    ZELVO_ICALL("SkinnedMeshRenderer::set_bones", SkinnedMeshRenderer_set_bones),
    ZELVO_ICALL("SkinnedMeshRenderer::get_quality", SkinnedMeshRenderer_get_quality),
    ZELVO_ICALL("SkinnedMeshRenderer::set_quality", SkinnedMeshRenderer_set_quality),
    ZELVO_ICALL("SkinnedMeshRenderer::get_sharedMesh", SkinnedMeshRenderer_get_sharedMesh),
    ZELVO_ICALL("SkinnedMeshRenderer::set_sharedMesh", SkinnedMeshRenderer_set_sharedMesh),
    ZELVO_ICALL("SkinnedMeshRenderer::get_skinNormals", SkinnedMeshRenderer_get_skinNormals),
    ZELVO_ICALL("SkinnedMeshRenderer::set_skinNormals", SkinnedMeshRenderer_set_skinNormals),
    ZELVO_ICALL("SkinnedMeshRenderer::get_updateWhenOffscreen", SkinnedMeshRenderer_get_updateWhenOffscreen),
    ZELVO_ICALL("SkinnedMeshRenderer::set_updateWhenOffscreen", SkinnedMeshRenderer_set_updateWhenOffscreen),
    ZELVO_ICALL("TrailRenderer::get_time", TrailRenderer_get_time),
    ZELVO_ICALL("TrailRenderer::set_time", TrailRenderer_set_time),
    ZELVO_ICALL("TrailRenderer::get_startWidth", TrailRenderer_get_startWidth),
    ZELVO_ICALL("TrailRenderer::set_startWidth", TrailRenderer_set_startWidth),
    ZELVO_ICALL("TrailRenderer::get_endWidth", TrailRenderer_get_endWidth),
    ZELVO_ICALL("TrailRenderer::set_endWidth", TrailRenderer_set_endWidth),
    ZELVO_ICALL("TrailRenderer::get_autodestruct", TrailRenderer_get_autodestruct),
    ZELVO_ICALL("TrailRenderer::set_autodestruct", TrailRenderer_set_autodestruct),
    ZELVO_ICALL("LineRenderer::INTERNAL_CALL_SetWidth", LineRenderer_SetWidth),
    ZELVO_ICALL("LineRenderer::INTERNAL_CALL_SetColors", LineRenderer_SetColors),
    ZELVO_ICALL("LineRenderer::INTERNAL_CALL_SetVertexCount", LineRenderer_SetVertexCount),
    ZELVO_ICALL("LineRenderer::INTERNAL_CALL_SetPosition", LineRenderer_SetPosition),
    ZELVO_ICALL("LineRenderer::get_useWorldSpace", LineRenderer_get_useWorldSpace),
    ZELVO_ICALL("LineRenderer::set_useWorldSpace", LineRenderer_set_useWorldSpace),
};
} // namespace

// The registration has to stand in this file because the table is not visible outside it. The
// material bindings register under the same graphics slot.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kLineTrailSkinBindings);
