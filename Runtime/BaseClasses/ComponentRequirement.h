#pragma once
// Which component classes a component needs on its game object, and which classes may appear more than
// once. The tables are built from class names on the first question, after the class registry is
// complete; a requirement of a class also holds for every class derived from it.

#include <vector>

class ComponentRequirements
{
public:
    /// May a game object carry more than one component of exactly this class?
    static bool AllowsMultiple(int classID);
    /// The required class IDs, ascending without duplicates; the list stays owned by the table.
    static const std::vector<int>& GetRequiredClasses(int classID);

    static void AddRequirement(const char* className, const char* requiredClassName);
    static void BuildTables();
};
