#pragma once
// The primitive shapes: a game object with a mesh filter over one of the built-in meshes, a fitting
// collider and a renderer with the default material.

namespace Zelvo
{
class Component;
class GameObject;
} // namespace Zelvo
class Object;

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
};

/// Null for a shape outside 0..4.
Zelvo::GameObject* CreatePrimitive(int type);

/// How a renderer takes its material 0; the renderer classes register it (until then primitives keep
/// their renderer's default).
using PrimitiveMaterialAssigner = void (*)(Zelvo::Component& renderer, Object* material);
void SetPrimitiveMaterialAssigner(PrimitiveMaterialAssigner assigner);
