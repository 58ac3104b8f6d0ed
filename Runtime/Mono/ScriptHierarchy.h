#pragma once
// What SendMessageUpwards and BroadcastMessage need of the transform hierarchy. The runtime start installs
// the transform-backed hierarchy; without one installed both stop at the game object they start from.

#include "Runtime/BaseClasses/GameObject.h"

#include <vector>

class ScriptHierarchy
{
public:
    virtual ~ScriptHierarchy() = default;
    /// The game object of the parent transform, or null at the root (or without a transform).
    virtual Zelvo::GameObject* GetParent(Zelvo::GameObject& gameObject) = 0;
    /// Appends the instance IDs of the children's game objects, in child order.
    virtual void GetChildren(Zelvo::GameObject& gameObject, std::vector<int>& children) = 0;
};

void SetScriptHierarchy(ScriptHierarchy* hierarchy);
/// The hierarchy over the game objects' Transform components.
ScriptHierarchy& GetTransformScriptHierarchy();
Zelvo::GameObject* GetScriptHierarchyParent(Zelvo::GameObject& gameObject);
void GetScriptHierarchyChildren(Zelvo::GameObject& gameObject, std::vector<int>& children);
