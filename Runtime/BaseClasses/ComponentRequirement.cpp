/*
 * Turns two lists of class names into maps keyed by class ID and answers from them which classes a
 * component class requires and whether it may occur more than once. Both questions go through
 * BuildTables, which fills the maps on its first call and returns at the built flag afterwards.
 * AddRequirement spreads a requirement over the derived classes while storing it, so an answer is
 * a lookup of the exact ID.
 */
#include "Runtime/BaseClasses/ComponentRequirement.h"

#include "Runtime/BaseClasses/BaseObject.h"

#include <algorithm>
#include <map>

namespace
{
struct RequirementTables
{
    bool built = false;
    std::map<int, std::vector<int>> required;
    std::map<int, bool> multipleAllowed;
};

RequirementTables& GetTables()
{
    static RequirementTables tables;
    return tables;
}

// Into {4, 9}, a 7 goes before the 9, while a second 9 changes nothing.
void InsertSorted(std::vector<int>& list, int classID)
{
    auto position = std::lower_bound(list.begin(), list.end(), classID);
    if (position == list.end() || *position != classID)
        list.insert(position, classID);
}

// Each row is a class and what it requires. Chains are not followed: the Joint row adds Rigidbody,
// not the Transform that Rigidbody requires in turn.
const char* const kRequirements[][2] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"Rigidbody", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"TextMesh", "Transform"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"RenderLayer", "Camera"},
    {"ConstantForce", "Rigidbody"},
    {"Halo", "Transform"},
};

// Unlike a requirement, this holds for the named class alone; a class derived from it needs a name
// of its own here.
const char* const kMultipleAllowed[] = {"HingeJoint",  "FixedJoint", "CharacterJoint", "ConfigurableJoint",
                                        "AudioSource", "Skybox",     "MonoBehaviour",  "NetworkView"};
} // namespace

void ComponentRequirements::AddRequirement(const char* className, const char* requiredClassName)
{
    const int classID = Object::StringToClassID(className);
    const int requiredID = Object::StringToClassID(requiredClassName);
    // Classes this program does not build are not in the registry: nothing to require then.
    if (classID == -1 || requiredID == -1)
        return;

    RequirementTables& tables = GetTables();
    std::vector<int> derived;
    Object::FindAllDerivedClasses(classID, derived, false);
    for (int derivedID : derived)
        InsertSorted(tables.required[derivedID], requiredID);
    InsertSorted(tables.required[classID], requiredID);
}

void ComponentRequirements::BuildTables()
{
    RequirementTables& tables = GetTables();
    if (tables.built)
        return;
    tables.built = true;
    tables.required.clear();
    tables.multipleAllowed.clear();

    for (const auto& requirement : kRequirements)
        AddRequirement(requirement[0], requirement[1]);
    for (const char* name : kMultipleAllowed)
    {
        const int classID = Object::StringToClassID(name);
        if (classID != -1)
            tables.multipleAllowed[classID] = true;
    }
}

bool ComponentRequirements::AllowsMultiple(int classID)
{
    BuildTables();
    // An ID not in the map is entered with false, which is the answer wanted.
    return GetTables().multipleAllowed[classID];
}

const std::vector<int>& ComponentRequirements::GetRequiredClasses(int classID)
{
    BuildTables();
    // A class without requirements gets an empty list. The reference stays valid when other
    // classes are entered later, because a std::map does not move its elements.
    return GetTables().required[classID];
}
