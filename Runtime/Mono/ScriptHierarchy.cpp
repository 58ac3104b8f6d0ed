/*
 * Answers parent and child queries about game objects through one replaceable hierarchy object.
 * The free functions forward to whichever hierarchy was installed last; with none, the parent is
 * null and the child list stays as it was. The implementation here reads Transform components and
 * reports children as instance IDs.
 */
#include "Runtime/Mono/ScriptHierarchy.h"

#include "Runtime/BaseClasses/Transform.h"

namespace
{
class TransformScriptHierarchy : public ScriptHierarchy
{
public:
    Zelvo::GameObject* GetParent(Zelvo::GameObject& gameObject) override
    {
        Transform* transform = gameObject.QueryComponent<Transform>();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }

    void GetChildren(Zelvo::GameObject& gameObject, std::vector<int>& children) override
    {
        Transform* transform = gameObject.QueryComponent<Transform>();
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            // A child that cannot be loaded, or has no game object, is skipped; its siblings still count.
            Transform* child = transform->GetChild(i);
            if (child != nullptr && child->GetGameObjectInstanceID() != 0)
                children.push_back(child->GetGameObjectInstanceID());
        }
    }
};
} // namespace

static ScriptHierarchy* gScriptHierarchy = nullptr;

void SetScriptHierarchy(ScriptHierarchy* hierarchy)
{
    // Only the pointer is stored, so the hierarchy must outlive its use here. Passing null
    // uninstalls it.
    gScriptHierarchy = hierarchy;
}

ScriptHierarchy& GetTransformScriptHierarchy()
{
    // Built on the first call and shared by later ones. Fetching it installs nothing; it takes
    // effect only when handed to SetScriptHierarchy.
    static TransformScriptHierarchy hierarchy;
    return hierarchy;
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
