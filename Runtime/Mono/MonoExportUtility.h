#pragma once
// What the managed API's internal calls delegate to the scripting host: destroying objects now or later,
// creating game objects and script objects, adding components by name, finding objects and components by
// managed type or by name, and the equality of managed engine objects.

#include "Runtime/Mono/MonoUtility.h"

namespace Zelvo
{
class GameObject;
class Component;
} // namespace Zelvo

/// The managed Object's equality: a side whose object is gone counts as null.
bool CompareBaseObjects(MonoObject* lhs, MonoObject* rhs);

void DestroyObjectDelayed(Object* object, float delay);
/// Refuses objects of data files (assets) unless allowDestroyingAssets is set.
void DestroyObjectImmediate(Object* object, bool allowDestroyingAssets);
/// Removes and deletes the component unless another one requires it (logged then).
void RemoveComponentChecked(Zelvo::Component& component);

Zelvo::GameObject* CreateGameObjectFromScript(MonoString* name);
MonoObject* AddComponentFromScript(Zelvo::GameObject& gameObject, MonoString* className);
Object* CreateScriptableObjectByName(const std::string& className);
MonoObject* CreateScriptableObjectInstance(MonoString* className);
void ScriptableObjectConstruct(MonoObject* instance);

/// Modes of FindAllObjectsOfType.
enum
{
    kFindAssets = 0,
    kFindSceneObjects = 1,
    kFindEverything = 2,
};
MonoArray* FindAllObjectsOfType(MonoReflectionType* type, int mode);
bool IsActiveSceneObject(Object* object);

MonoObject* GetComponentOfManagedType(Zelvo::GameObject& gameObject, MonoReflectionType* type);
MonoArray* GetComponentsOfManagedType(Zelvo::GameObject& gameObject, MonoReflectionType* type);
MonoObject* GetComponentByName(Zelvo::GameObject& gameObject, const std::string& name);

/// An active game object by name, or by a slash-separated path of names (a leading slash for a root).
Zelvo::GameObject* FindActiveGameObjectByName(const std::string& name);
