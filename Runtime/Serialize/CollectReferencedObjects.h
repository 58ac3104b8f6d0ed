#pragma once
// Whole-object reference walks: collecting an object with everything it owns, rewriting an object's
// references through a map, and producing empty copies for a collected set (the first step of cloning).
#include "Runtime/Serialize/GenerateIDFunctor.h"

#include <set>

class Object;

/// Adds object and, transitively, everything it owns (owning links, 0x40) to ids. From a game object that
/// is its components, its transform's children and theirs; from a component its game object first. Never
/// goes up to a father. Targets not in memory are read from their files.
void CollectReferencedObjects(Object& object, std::set<SInt32>& ids);

/// Rewrites object's references through a RemapFunctor over map and options.
void RemapObjectReferences(Object& object, const InstanceIDMap& map, UInt32 options);

/// Collects as CollectReferencedObjects and enters, for each collected object map does not hold yet, an empty
/// run-time object of the same class (old ID -> new ID).
void ProduceClones(Object& object, InstanceIDMap& map);
