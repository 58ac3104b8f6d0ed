/*
 * Turns curve names (path, class, attribute, script) into places a sampler can write to.
 * BindCurves walks the map, resolves each path below the root, finds the component and hands it to
 * BindAttribute, which picks a transform code, a packed material code, or a float or bool address
 * found through a type tree. Type trees are cached per class ID in a process-wide map until
 * Cleanup, except those of scripts, which are built for each bind. BindCurves also leaves animated
 * marks on transforms, which it clears first and reads last to gather the topmost animated ones.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr int kTransformClassID = 4;
constexpr int kMaterialClassID = 21;
constexpr int kRendererClassID = 25;
constexpr int kMonoBehaviourClassID = 114;
// Type trees generated for binding describe memory offsets; the flag asks for a tree of the live object.
constexpr unsigned kBindingTypeTreeFlags = 2;

std::map<int, std::unique_ptr<TypeTree>>& TypeTreeCache()
{
    static std::map<int, std::unique_ptr<TypeTree>> cache;
    return cache;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Returns the first behaviour, in component order, whose class is the script's class or derives
// from it; the false argument leaves interfaces out of the match. A script without a class matches
// nothing.
Zelvo::Component* FindScriptComponent(Zelvo::GameObject& gameObject, MonoScript* script)
{
    if (script == nullptr || script->GetClass() == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(i));
        if (behaviour == nullptr || behaviour->GetClass() == nullptr)
            continue;
        if (behaviour->GetClass() == script->GetClass() ||
            mono_class_is_subclass_of(behaviour->GetClass(), script->GetClass(), false))
            return behaviour;
    }
    return nullptr;
}

Transform* ResolvePath(Transform& root, const std::string& path)
{
    if (path.empty())
        return &root;
    return root.FindChildByPath(path.c_str());
}

void ClearAnimatedMarks(Transform& transform)
{
    transform.SetAnimated(false);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            ClearAnimatedMarks(*child);
}

// Stops descending at the first animated transform on each branch, so no entry of the list lies
// below another. Relies on the marks BindCurves has just set.
void CollectTopmostAnimated(Transform& transform, std::vector<Transform*>& out)
{
    if (transform.IsAnimated())
    {
        out.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectTopmostAnimated(*child, out);
}
} // namespace

// Strict ordering for the binding map: class ID first, then path, attribute and script. Every
// field takes part, so two keys share a map entry only when all four are equal. std::less gives a
// total order even for unrelated pointers, which a plain < does not promise.
bool operator<(const CurveKey& a, const CurveKey& b)
{
    if (a.classID != b.classID)
        return a.classID < b.classID;
    if (int c = a.path.compare(b.path))
        return c < 0;
    if (int c = a.attribute.compare(b.attribute))
        return c < 0;
    return std::less<MonoScript*>()(a.script, b.script);
}

void* BoundCurve::ResolveTarget() const
{
    if (!scriptField)
        return targetPtr;
    // For script fields targetPtr is a distance, not an address, so it is added to wherever the
    // instance lies at this moment. The result should be used at once and not kept.
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(targetObject);
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
        return nullptr;
    return reinterpret_cast<char*>(instance) + reinterpret_cast<std::uintptr_t>(targetPtr);
}

bool AnimationBinder::BindMaterialAttribute(const std::string& attribute, int& materialIndex, int& typeCode)
{
    std::string rest = attribute;
    materialIndex = 0;
    if (!rest.empty() && rest[0] == '[')
    {
        // atoi stops at the closing bracket: "[1]._Color.a" gives index 1, and the text after the
        // first dot, "_Color.a", is parsed further. Without a bracket the index stays 0.
        materialIndex = std::atoi(rest.c_str() + 1);
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
            return false;
        rest = rest.substr(dot + 1);
    }
    int code = 0;
    int component = 0;
    std::string property;
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
    {
        code = kBindMaterialFloat;
        property = rest;
    }
    else
    {
        property = rest.substr(0, dot);
        const std::string member = rest.substr(dot + 1);
        const char letter = member.empty() ? '\0' : member[0];
        const char last = rest.back();
        // The first letter after the dot decides the kind, and the length separates a lone "r"
        // (red) from "rotation". For offset and scale the last letter picks the component:
        // "_MainTex.offset.x" gives 2, "_MainTex.scale.y" gives 1.
        if ((letter == 'r' && member.size() == 1) || letter == 'x')
            code = kBindMaterialColor, component = 0;
        else if (letter == 'g' || letter == 'y')
            code = kBindMaterialColor, component = 1;
        else if (letter == 'b' || letter == 'z')
            code = kBindMaterialColor, component = 2;
        else if (letter == 'a' || letter == 'w')
            code = kBindMaterialColor, component = 3;
        else if (letter == 'r')
            code = kBindMaterialUVRotation;
        else if (letter == 'o')
            code = kBindMaterialUVScaleOffset, component = last == 'x' ? 2 : 3;
        else if (letter == 's')
            code = kBindMaterialUVScaleOffset, component = last == 'x' ? 0 : 1;
        else
            return false;
    }
    const FastPropertyName name(property.c_str());
    // Packs three values into one int: for "_Color.a" with a property index of 5 this is 7 | 5 <<
    // 4 | 3 << 28 = 0x30000057. The mask keeps a large property index from spilling into the
    // component bits.
    typeCode = code | ((name.index & 0xFFFFF) << 4) | (component << 28);
    return true;
}

bool AnimationBinder::BindAttribute(int classID, Object& target, const std::string& attribute,
                                    BoundCurve& bound)
{
    bound = BoundCurve();
    bound.targetObject = &target;
    // Only the three whole attribute names get a transform code. Any other transform attribute
    // falls through to the type tree lookup below, like a field of any other class.
    if (classID == kTransformClassID)
    {
        Transform& transform = static_cast<Transform&>(target);
        if (attribute == "m_LocalPosition")
        {
            bound.targetType = kBindTransformPosition;
            bound.targetPtr = &transform;
            return true;
        }
        if (attribute == "m_LocalScale")
        {
            bound.targetType = kBindTransformScale;
            bound.targetPtr = &transform;
            return true;
        }
        if (attribute == "m_LocalRotation")
        {
            bound.targetType = kBindTransformRotation;
            bound.targetPtr = &transform;
            return true;
        }
    }
    if (classID == kMaterialClassID)
    {
        int index = 0;
        int code = 0;
        if (!BindMaterialAttribute(attribute, index, code))
            return false;
        bound.targetType = code;
        // Holds the plain material index for now; BindCurves reads it back and replaces it with
        // the position of a BoundMaterial.
        bound.targetPtr = reinterpret_cast<void*>(static_cast<std::intptr_t>(index));
        return true;
    }

    std::unique_ptr<TypeTree> scriptTree;
    const TypeTree* tree = nullptr;
    if (classID == kMonoBehaviourClassID)
    {
        // One class ID covers all scripts, whose fields differ, and m_DirectPtr refers to the
        // instance of this very target. A tree cached by class ID would therefore describe the
        // wrong object.
        scriptTree = std::make_unique<TypeTree>();
        GenerateTypeTree(target, *scriptTree, kBindingTypeTreeFlags);
        tree = scriptTree.get();
    }
    else
    {
        // The first object of a class builds the tree and later ones reuse it, which works because
        // its byte offsets are relative to the start of the object.
        std::unique_ptr<TypeTree>& cached = TypeTreeCache()[classID];
        if (cached == nullptr)
        {
            cached = std::make_unique<TypeTree>();
            GenerateTypeTree(target, *cached, kBindingTypeTreeFlags);
        }
        tree = cached.get();
    }
    const TypeTree* node = FindTypeTreeNodeByPath(*tree, attribute.c_str());
    if (node == nullptr)
        return false;
    int code = 0;
    if (node->m_Type == "float")
        code = kBindFloat;
    else if (node->m_Type == "bool")
        code = kBindFloatToBool;
    else
        return false;
    if (node->m_ByteOffset >= 0)
    {
        bound.targetPtr = reinterpret_cast<char*>(&target) + node->m_ByteOffset;
    }
    else
    {
        // A negative byte offset marks a value outside the native object. It can be bound only
        // when it is a direct child of the tree's root and has a memory address.
        if (classID != kMonoBehaviourClassID || node->m_DirectPtr == nullptr || node->m_Father != tree)
            return false;
        MonoObject* instance = static_cast<MonoBehaviour&>(target).GetInstance();
        if (instance == nullptr)
            return false;
        // Stores the distance from the start of the instance: a field at 0x1018 in an instance at
        // 0x1000 gives 0x18, which ResolveTarget adds to the instance's address at the time of the
        // write.
        const std::intptr_t offset =
            static_cast<char*>(node->m_DirectPtr) - reinterpret_cast<char*>(instance);
        bound.targetPtr = reinterpret_cast<void*>(offset);
        bound.scriptField = true;
    }
    // Set last, so that a failed type tree lookup leaves the type at kBindNone.
    bound.targetType = code;
    return true;
}

void AnimationBinder::BindCurves(CurveBindingMap& map, Transform& root, std::vector<BoundCurve>& boundCurves,
                                 std::vector<BoundMaterial>& boundMaterials,
                                 std::vector<Transform*>& animatedTransforms, int& transformMask)
{
    // Needs the map's values to be distinct indices from 0 to size - 1, since each is used below
    // as a position in this array. Slots that are never filled keep kBindNone, which the
    // renumbering step takes as the sign of a hole.
    boundCurves.assign(map.size(), BoundCurve());
    boundMaterials.clear();
    animatedTransforms.clear();
    transformMask = 0;
    ClearAnimatedMarks(root);

    bool removed = false;
    for (auto it = map.begin(); it != map.end();)
    {
        const CurveKey& key = it->first;
        const int c = it->second;
        Transform* transform = ResolvePath(root, key.path);
        Zelvo::GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        Zelvo::Component* component = nullptr;
        if (gameObject != nullptr)
        {
            // Material curves are addressed through the renderer that shows the material, so the
            // renderer is the component looked up.
            if (key.classID == kMaterialClassID)
                component = gameObject->FindComponentByClass(kRendererClassID);
            else if (key.classID == kMonoBehaviourClassID)
                component = FindScriptComponent(*gameObject, key.script);
            else
                component = gameObject->FindComponentByClass(key.classID);
        }
        BoundCurve bound;
        if (component == nullptr || !BindAttribute(key.classID, *component, key.attribute, bound))
        {
            it = map.erase(it);
            removed = true;
            continue;
        }
        if (key.classID == kTransformClassID)
        {
            static_cast<Transform*>(component)->SetAnimated(true);
            // Compares prefixes, so a curve on a single component such as "m_LocalPosition.x" also
            // sets the position bit.
            if (StartsWith(key.attribute, "m_LocalRotation"))
                transformMask |= Transform::kRotationChanged;
            else if (StartsWith(key.attribute, "m_LocalPosition"))
                transformMask |= Transform::kPositionChanged;
            else if (StartsWith(key.attribute, "m_LocalScale"))
                transformMask |= Transform::kScaleChanged;
        }
        if (bound.Code() >= kBindMaterialFloat)
        {
            BoundMaterial material;
            material.materialIndex = static_cast<int>(reinterpret_cast<std::intptr_t>(bound.targetPtr));
            material.renderer = reinterpret_cast<Renderer*>(component);
            // Curves on the same material slot of the same renderer share one entry: "_Color.r"
            // and "_Color.g" of one renderer both end up with the same index.
            size_t index = 0;
            while (index < boundMaterials.size() && !(boundMaterials[index] == material))
                ++index;
            if (index == boundMaterials.size())
                boundMaterials.push_back(material);
            bound.targetPtr = reinterpret_cast<void*>(static_cast<std::intptr_t>(index));
        }
        boundCurves[c] = bound;
        ++it;
    }

    if (removed)
    {
        if (map.empty())
            boundCurves.clear();
        else
        {
            // Keys keep their relative order; only the holes close.
            std::vector<int> newIndex(boundCurves.size(), -1);
            int next = 0;
            for (size_t i = 0; i < boundCurves.size(); ++i)
                if (boundCurves[i].targetType != kBindNone)
                {
                    newIndex[i] = next;
                    // Moving in place is sound because next never passes i. With three curves of
                    // which index 1 failed, newIndex becomes {0, -1, 1} and the map entry holding
                    // 2 is changed to 1.
                    boundCurves[next++] = boundCurves[i];
                }
            boundCurves.resize(next);
            for (auto& entry : map)
                entry.second = newIndex[entry.second];
        }
    }
    CollectTopmostAnimated(root, animatedTransforms);
}

// Material keys are refused because their target would be an index into a BoundMaterial list, and
// there is none here. When the object or component is not found, bound is left as the caller
// passed it.
bool AnimationBinder::BindCurve(const CurveKey& key, Transform& root, BoundCurve& bound)
{
    Transform* transform = ResolvePath(root, key.path);
    Zelvo::GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || key.classID == kMaterialClassID)
        return false;
    Zelvo::Component* component = gameObject->FindComponentByClass(key.classID);
    return component != nullptr && BindAttribute(key.classID, *component, key.attribute, bound);
}

void AnimationBinder::Cleanup()
{
    // Bound curves hold addresses and offsets rather than tree nodes, so they do not depend on the
    // cache. A later bind builds its trees again.
    TypeTreeCache().clear();
}
