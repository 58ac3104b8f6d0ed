#pragma once
// Run-time copies of objects. A game object, or a component of one, is copied with everything it owns (its
// components, its child transforms with their game objects, to any depth); any other object is copied with
// what it owns through owning links. References among the copies name the copies; every other reference
// keeps its target, shared with the source.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"

#include <vector>

class Object;

/// The copy of source, named after it with "(Clone)" appended, activated and woken; null for null.
Object* CloneObject(Object* source);
/// The same, with the copy's root transform placed at position and rotation in world space.
Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation);

/// Copies every object of objects with what it owns, entering source -> copy into map, and replaces each
/// entry by its copy. The copies are inactive and not yet woken.
void CloneObjects(std::vector<Object*>& objects, InstanceIDMap& map);
/// Activates every copied game object, then wakes every copy of map.
void AwakeClonedObjects(InstanceIDMap& map);
