// Internal calls of ZelvoEngine.ParticleEmitter, ZelvoEngine.ParticleAnimator and
// ZelvoEngine.ParticleRenderer: emitter, animator and renderer settings, and reading and replacing all live
// particles through the managed Particle record.
//
// Particles cross element by element: the engine keeps them split into positions and compact records with
// integer energy and byte colours. Tile rectangles move in one block.

#include "Runtime/Export/Generated/PropertyBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"

#include <cstring>

namespace
{
// Connects the properties and methods of the three particle components to their native objects.
// Macros generate most accessors: each unwraps self and reads or stores one field, and the float
// and vector setters first refuse values that are not finite. Particles, colours and tiles are
// copied between native storage and managed arrays, and curves are copied in both directions, so a
// script changes the component only by assigning its copy back. The table at the end finds the
// generated functions by their Class_get_Name and Class_set_Name pattern.
const CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

// Plain fields: the getter reads, the setter stores and does nothing else.
#define PLAIN_FIELD(Class, Type, Name, Field)                                                                \
    Type Class##_get_##Name(MonoObject* self)                                                                \
    {                                                                                                        \
        Class* target = WrapperToNativeOrThrow<Class>(self);                                                 \
        return target != nullptr ? target->Field : Type();                                                   \
    }                                                                                                        \
    void Class##_set_##Name(MonoObject* self, Type value)                                                    \
    {                                                                                                        \
        if (Class* target = WrapperToNativeOrThrow<Class>(self))                                             \
            target->Field = value;                                                                           \
    }

// Settings each particle takes as they are: one that is no finite number would reach every particle, and a
// copy of the component would hold it as if its file did, so a script's is refused with a line.
#define FINITE_FIELD(Class, Type, Name, Field, ...)                                                          \
    Type Class##_get_##Name(MonoObject* self)                                                                \
    {                                                                                                        \
        Class* target = WrapperToNativeOrThrow<Class>(self);                                                 \
        return target != nullptr ? target->Field : Type();                                                   \
    }                                                                                                        \
    void Class##_set_##Name(MonoObject* self, Type value)                                                    \
    {                                                                                                        \
        Class* target = WrapperToNativeOrThrow<Class>(self);                                                 \
        if (target != nullptr &&                                                                             \
            CHECK_FINITE_SETTING(FirstNonFinite({__VA_ARGS__}), #Class "." #Name, target->GetInstanceID()))  \
            target->Field = value;                                                                           \
    }
// The last argument becomes the list that FirstNonFinite checks. It says value because that is the
// name of the parameter in the generated setter, so the two must be renamed together.
#define FINITE_FLOAT_FIELD(Class, Name, Field) FINITE_FIELD(Class, float, Name, Field, value)
// Lists the three components for the check, so one bad component refuses the whole vector: setting
// (1, NaN, 0) leaves the old x, y and z in place.
#define FINITE_VECTOR_FIELD(Class, Name, Field)                                                              \
    FINITE_FIELD(Class, Vector3f, Name, Field, value.x, value.y, value.z)

// Converts between ScriptingBool and the native field: the setter stores value != 0, so 2 is kept
// as true, and the getter answers false when there is no native object.
#define PLAIN_BOOL_FIELD(Class, Name, Field)                                                                 \
    ScriptingBool Class##_get_##Name(MonoObject* self)                                                       \
    {                                                                                                        \
        Class* target = WrapperToNativeOrThrow<Class>(self);                                                 \
        return target != nullptr && target->Field;                                                           \
    }                                                                                                        \
    void Class##_set_##Name(MonoObject* self, ScriptingBool value)                                           \
    {                                                                                                        \
        if (Class* target = WrapperToNativeOrThrow<Class>(self))                                             \
            target->Field = value != 0;                                                                      \
    }

// Gives the address of element 0 inside the managed array, with no copy made. Nothing here
// compares T with the array's real element type, so the caller must pick a T whose layout matches
// the managed struct.
template <class T>
T* ArrayElements(MonoArray* array)
{
    return reinterpret_cast<T*>(mono_array_addr_with_size(array, sizeof(T), 0));
}

// ---------------------------------------------------------------------------------------------------------
// ParticleEmitter

ParticleEmitter* Emitter(MonoObject* self)
{
    // Callers test the result even though the lookup is the throwing one, and do nothing or return
    // 0 or null without an emitter.
    return WrapperToNativeOrThrow<ParticleEmitter>(self);
}

// Expands to ParticleEmitter_get_minSize and ParticleEmitter_set_minSize, the names that
// PROPERTY_ICALLS(ParticleEmitter, minSize) puts together again in the table; a Name changed in
// one place must change in the other. Each limit is checked by itself, so a minSize of 3 is stored
// even while maxSize is 1.
FINITE_FLOAT_FIELD(ParticleEmitter, minSize, m_MinSize)
FINITE_FLOAT_FIELD(ParticleEmitter, maxSize, m_MaxSize)
FINITE_FLOAT_FIELD(ParticleEmitter, minEnergy, m_MinEnergy)
FINITE_FLOAT_FIELD(ParticleEmitter, maxEnergy, m_MaxEnergy)
FINITE_FLOAT_FIELD(ParticleEmitter, minEmission, m_MinEmission)
FINITE_FLOAT_FIELD(ParticleEmitter, maxEmission, m_MaxEmission)
FINITE_FLOAT_FIELD(ParticleEmitter, emitterVelocityScale, m_EmitterVelocityScale)
FINITE_VECTOR_FIELD(ParticleEmitter, worldVelocity, m_WorldVelocity)
FINITE_VECTOR_FIELD(ParticleEmitter, localVelocity, m_LocalVelocity)
FINITE_VECTOR_FIELD(ParticleEmitter, rndVelocity, m_RndVelocity)

COMPONENT_BOOL_PROPERTY(ParticleEmitter, emit, GetEmit, SetEmit)

PLAIN_BOOL_FIELD(ParticleEmitter, useWorldSpace, m_UseWorldSpace)

MonoArray* ParticleEmitter_get_particles(MonoObject* self)
{
    ParticleEmitter* emitter = Emitter(self);
    if (emitter == nullptr)
        return nullptr;
    const int count = emitter->GetParticleCount();
    // A fresh array on each call, holding a snapshot: editing its elements does not touch the
    // emitter until the array is assigned back. With no live particles the script gets an array of
    // length 0, not null.
    MonoArray* array = mono_array_new(mono_domain_get(), Classes().particle, static_cast<uintptr_t>(count));
    // Guarded so that no element address is taken from an empty array.
    if (count > 0)
        emitter->GetParticles(ArrayElements<ScriptParticle>(array), 0, count);
    return array;
}

void ParticleEmitter_set_particles(MonoObject* self, MonoArray* particles)
{
    ParticleEmitter* emitter = Emitter(self);
    if (emitter == nullptr)
        return;
    // Null is accepted here and treated as an empty array, unlike the colour and tile setters,
    // which raise on it.
    const int count = particles != nullptr ? GetMonoArrayLength(particles) : 0;
    // Null and empty arrays both arrive as (nullptr, 0), a request to hold no particles. Otherwise
    // the pointer leads straight into the managed array.
    emitter->SetParticles(count > 0 ? ArrayElements<ScriptParticle>(particles) : nullptr, count);
}

int ParticleEmitter_get_particleCount(MonoObject* self)
{
    ParticleEmitter* emitter = Emitter(self);
    // Reads the count without building the particle array, so it is the cheaper way to ask how
    // many are alive.
    return emitter != nullptr ? emitter->GetParticleCount() : 0;
}

void ParticleEmitter_ClearParticles(MonoObject* self)
{
    if (ParticleEmitter* emitter = Emitter(self))
        emitter->ClearParticles();
}

// The count is handed on as it came, so zero and negative values are left to EmitCount.
void ParticleEmitter_Emit2(MonoObject* self, int count)
{
    if (ParticleEmitter* emitter = Emitter(self))
        emitter->EmitCount(count);
}

// The vectors and the colour come as references, which matches managed code passing their
// addresses, while size and energy come by value. The float colour is converted to the byte form
// on the way in.
void ParticleEmitter_Emit3(MonoObject* self, const Vector3f& position, const Vector3f& velocity, float size,
                           float energy, const ColorRGBAf& color)
{
    if (ParticleEmitter* emitter = Emitter(self))
        emitter->EmitOne(position, velocity, size, energy, ColorRGBAfToColorRGBA(color));
}

// ---------------------------------------------------------------------------------------------------------
// ParticleAnimator

ParticleAnimator* Animator(MonoObject* self)
{
    // Plays the same part for the animator as Emitter does above, including the null test left to
    // callers.
    return WrapperToNativeOrThrow<ParticleAnimator>(self);
}

// The two axes are stored as given: this setter checks that they are finite but does not normalise
// them.
FINITE_VECTOR_FIELD(ParticleAnimator, worldRotationAxis, m_WorldRotationAxis)
FINITE_VECTOR_FIELD(ParticleAnimator, localRotationAxis, m_LocalRotationAxis)
FINITE_FLOAT_FIELD(ParticleAnimator, sizeGrow, m_SizeGrow)
FINITE_VECTOR_FIELD(ParticleAnimator, rndForce, m_RndForce)
FINITE_VECTOR_FIELD(ParticleAnimator, force, m_Force)
FINITE_FLOAT_FIELD(ParticleAnimator, damping, m_Damping)

PLAIN_BOOL_FIELD(ParticleAnimator, doesAnimateColor, m_DoesAnimateColor)

COMPONENT_BOOL_PROPERTY(ParticleAnimator, autodestruct, GetAutodestruct, SetAutodestruct)

MonoArray* ParticleAnimator_get_colorAnimation(MonoObject* self)
{
    ParticleAnimator* animator = Animator(self);
    if (animator == nullptr)
        return nullptr;
    // The 5 here, the loop bounds and the length test in the setter all describe the size of
    // m_ColorAnimation and have to change together.
    MonoArray* array = mono_array_new(mono_domain_get(), Classes().color, 5);
    ColorRGBAf* out = ArrayElements<ColorRGBAf>(array);
    // Each colour is widened from bytes to floats. A channel has only 256 levels, so a colour read
    // back can differ slightly from the one set: 0.5 would be 127.5 steps of 1/255 and falls
    // between two levels.
    for (int i = 0; i < 5; ++i)
        out[i] = ColorRGBA32ToColorRGBAf(animator->m_ColorAnimation[i]);
    return array;
}

void ParticleAnimator_set_colorAnimation(MonoObject* self, MonoArray* colors)
{
    // The array is checked before self is unwrapped, so a bad array is reported first and the
    // animator is not touched.
    if (colors == nullptr)
    {
        RaiseNullReferenceExceptionWithMessage("");
        // Leaves before GetMonoArrayLength could be given the null array.
        return;
    }
    // Any other length is refused as a whole: with 4 or 6 colours nothing is stored, so the
    // animation is never left half replaced.
    if (GetMonoArrayLength(colors) != 5)
    {
        RaiseZelvoException(" Array needs to contain exactly 5 Colors for colorAnimation.");
        return;
    }
    if (ParticleAnimator* animator = Animator(self))
    {
        const ColorRGBAf* in = ArrayElements<ColorRGBAf>(colors);
        for (int i = 0; i < 5; ++i)
            animator->m_ColorAnimation[i] = ColorRGBAfToColorRGBA(in[i]);
    }
}

// ---------------------------------------------------------------------------------------------------------
// ParticleRenderer

ParticleRenderer* Renderer(MonoObject* self)
{
    return WrapperToNativeOrThrow<ParticleRenderer>(self);
}

// Stored as a plain int with no range check, so a script can set a number outside the known modes.
// Integers have no NaN or infinity, which is why this and the tile counts use PLAIN_FIELD. The
// Field argument is pasted after target->, so a nested member such as m_UVAnimation.xTile works as
// well.
PLAIN_FIELD(ParticleRenderer, int, particleRenderMode, m_StretchParticles)
FINITE_FLOAT_FIELD(ParticleRenderer, lengthScale, m_LengthScale)
FINITE_FLOAT_FIELD(ParticleRenderer, velocityScale, m_VelocityScale)
FINITE_FLOAT_FIELD(ParticleRenderer, cameraVelocityScale, m_CameraVelocityScale)
FINITE_FLOAT_FIELD(ParticleRenderer, maxParticleSize, m_MaxParticleSize)
PLAIN_FIELD(ParticleRenderer, int, uvAnimationXTile, m_UVAnimation.xTile)
PLAIN_FIELD(ParticleRenderer, int, uvAnimationYTile, m_UVAnimation.yTile)
FINITE_FLOAT_FIELD(ParticleRenderer, uvAnimationCycles, m_UVAnimation.cycles)

MonoArray* ParticleRenderer_get_uvTiles(MonoObject* self)
{
    ParticleRenderer* renderer = Renderer(self);
    if (renderer == nullptr)
        return nullptr;
    const int count = renderer->GetUVTileCount();
    MonoArray* array = mono_array_new(mono_domain_get(), Classes().rect, static_cast<uintptr_t>(count));
    // One block copy is enough because Rectf is taken to have the same layout as the managed
    // rectangle; a change to either struct breaks this and the setter. With no tiles the copy is
    // skipped and the empty array is returned.
    if (count > 0)
        std::memcpy(ArrayElements<Rectf>(array), renderer->GetUVTiles(),
                    sizeof(Rectf) * static_cast<size_t>(count));
    return array;
}

void ParticleRenderer_set_uvTiles(MonoObject* self, MonoArray* tiles)
{
    // Null is an error here, while an empty array is the way to remove the tiles: it reaches
    // SetUVTiles as (nullptr, 0).
    if (tiles == nullptr)
    {
        RaiseNullReferenceExceptionWithMessage("");
        return;
    }
    if (ParticleRenderer* renderer = Renderer(self))
    {
        const int count = GetMonoArrayLength(tiles);
        renderer->SetUVTiles(count > 0 ? ArrayElements<Rectf>(tiles) : nullptr, count);
    }
}

/// A new managed curve owning a copy of the native one.
MonoObject* CreateAnimationCurveWrapper(const AnimationCurve& curve)
{
    // mono_object_new allocates the object without running a constructor, so the native pointer in
    // its first field has to be filled in below.
    MonoObject* managed = mono_object_new(mono_domain_get(), Classes().animationCurve);
    // Tested before the native curve is allocated, so a failed allocation leaves no curve without
    // an owner.
    if (managed == nullptr)
        return nullptr;
    *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(managed) + GetFirstFieldOffset()) =
        new AnimationCurve(curve);
    return managed;
}

// Copies the script's curve into the renderer, which keeps no link to the managed object: later
// edits to that object have no effect until it is assigned again.
void AssignCurve(AnimationCurve& target, MonoObject* source, ParticleRenderer& renderer)
{
    // Two cases give null here: no managed curve at all, and a managed curve whose native pointer
    // is empty. The next statement resets the target to a default curve for both.
    const AnimationCurve* native =
        source != nullptr
            ? *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(source) + GetFirstFieldOffset())
            : nullptr;
    target = native != nullptr ? *native : AnimationCurve();
    // Comes after the assignment, so that nothing cached for the old keys, or copied along with
    // the new ones, outlives the change.
    target.InvalidateCache();
    // The curve was changed through a reference, without a setter of the renderer, so the renderer
    // has to be marked as changed here.
    renderer.SetDirty();
}

// One Getter serves both directions, so it must return a non-const reference to the stored curve:
// the generated getter copies from it and the generated setter assigns through it.
#define RENDERER_CURVE(Name, Getter)                                                                         \
    MonoObject* ParticleRenderer_get_##Name(MonoObject* self)                                                \
    {                                                                                                        \
        ParticleRenderer* renderer = Renderer(self);                                                         \
        return renderer != nullptr ? CreateAnimationCurveWrapper(renderer->Getter()) : nullptr;              \
    }                                                                                                        \
    void ParticleRenderer_set_##Name(MonoObject* self, MonoObject* curve)                                    \
    {                                                                                                        \
        if (ParticleRenderer* renderer = Renderer(self))                                                     \
            AssignCurve(renderer->Getter(), curve, *renderer);                                               \
    }

// Reading widthCurve twice gives two separate managed objects, each with its own native copy.
RENDERER_CURVE(widthCurve, GetWidthCurve)
RENDERER_CURVE(heightCurve, GetHeightCurve)
RENDERER_CURVE(rotationCurve, GetRotationCurve)
#undef RENDERER_CURVE

#define PROPERTY_ICALLS(Class, Name)                                                                         \
    ZELVO_ICALL(#Class "::get_" #Name, Class##_get_##Name),                                                  \
        ZELVO_ICALL(#Class "::set_" #Name, Class##_set_##Name)

const InternalCallEntry kParticleBindings[] = {
    PROPERTY_ICALLS(ParticleEmitter, emit),
    PROPERTY_ICALLS(ParticleEmitter, minSize),
    PROPERTY_ICALLS(ParticleEmitter, maxSize),
    PROPERTY_ICALLS(ParticleEmitter, minEnergy),
    PROPERTY_ICALLS(ParticleEmitter, maxEnergy),
    PROPERTY_ICALLS(ParticleEmitter, minEmission),
    PROPERTY_ICALLS(ParticleEmitter, maxEmission),
    PROPERTY_ICALLS(ParticleEmitter, emitterVelocityScale),
    PROPERTY_ICALLS(ParticleEmitter, worldVelocity),
    PROPERTY_ICALLS(ParticleEmitter, localVelocity),
    PROPERTY_ICALLS(ParticleEmitter, rndVelocity),
    PROPERTY_ICALLS(ParticleEmitter, useWorldSpace),
    PROPERTY_ICALLS(ParticleEmitter, particles),
    ZELVO_ICALL("ParticleEmitter::get_particleCount", ParticleEmitter_get_particleCount),
    ZELVO_ICALL("ParticleEmitter::INTERNAL_CALL_ClearParticles", ParticleEmitter_ClearParticles),
    ZELVO_ICALL("ParticleEmitter::INTERNAL_CALL_Emit2", ParticleEmitter_Emit2),
    ZELVO_ICALL("ParticleEmitter::INTERNAL_CALL_Emit3", ParticleEmitter_Emit3),
    PROPERTY_ICALLS(ParticleAnimator, doesAnimateColor),
    PROPERTY_ICALLS(ParticleAnimator, worldRotationAxis),
    PROPERTY_ICALLS(ParticleAnimator, localRotationAxis),
    PROPERTY_ICALLS(ParticleAnimator, sizeGrow),
    PROPERTY_ICALLS(ParticleAnimator, rndForce),
    PROPERTY_ICALLS(ParticleAnimator, force),
    PROPERTY_ICALLS(ParticleAnimator, damping),
    PROPERTY_ICALLS(ParticleAnimator, autodestruct),
    PROPERTY_ICALLS(ParticleAnimator, colorAnimation),
    PROPERTY_ICALLS(ParticleRenderer, particleRenderMode),
    PROPERTY_ICALLS(ParticleRenderer, lengthScale),
    PROPERTY_ICALLS(ParticleRenderer, velocityScale),
    PROPERTY_ICALLS(ParticleRenderer, cameraVelocityScale),
    PROPERTY_ICALLS(ParticleRenderer, maxParticleSize),
    PROPERTY_ICALLS(ParticleRenderer, uvAnimationXTile),
    PROPERTY_ICALLS(ParticleRenderer, uvAnimationYTile),
    PROPERTY_ICALLS(ParticleRenderer, uvAnimationCycles),
    PROPERTY_ICALLS(ParticleRenderer, uvTiles),
    PROPERTY_ICALLS(ParticleRenderer, widthCurve),
    PROPERTY_ICALLS(ParticleRenderer, heightCurve),
    PROPERTY_ICALLS(ParticleRenderer, rotationCurve),
};
#undef PROPERTY_ICALLS
#undef PLAIN_FIELD
#undef FINITE_FIELD
#undef FINITE_FLOAT_FIELD
#undef FINITE_VECTOR_FIELD
} // namespace

// The table is entered under the graphics slot, and a new accessor above is reachable from scripts
// only once it has a row in kParticleBindings.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kParticleBindings);
