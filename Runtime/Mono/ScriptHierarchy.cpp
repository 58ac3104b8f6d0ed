#include "Runtime/Mono/ScriptHierarchy.h"

static ScriptHierarchy* gScriptHierarchy = nullptr;

void SetScriptHierarchy(ScriptHierarchy* hierarchy)
{
    gScriptHierarchy = hierarchy;
}

Zelvo::GameObject* GetScriptHierarchyParent(Zelvo::GameObject& gameObject)
{
    return gScriptHierarchy != nullptr ? gScriptHierarchy->GetParent(gameObject) : nullptr;
}

void GetScriptHierarchyChildren(Zelvo::GameObject& gameObject, std::vector<int>& children)
{
    if (gScriptHierarchy != nullptr)
        gScriptHierarchy->GetChildren(gameObject, children);
}
