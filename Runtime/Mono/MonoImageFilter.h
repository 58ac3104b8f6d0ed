#pragma once
// A script behaviour with "OnRenderImage" is an image filter of the camera on its game object while it is
// added to its manager: the camera calls the method with the source and destination render textures,
// in the order of the behaviours' places among the game object's components.

class MonoBehaviour;

/// Joins the chain of the game object's camera (nothing without a camera or without the method).
void AddScriptImageFilter(MonoBehaviour& behaviour);
/// Leaves it again; nothing when the behaviour is not in a chain.
void RemoveScriptImageFilter(MonoBehaviour& behaviour);
