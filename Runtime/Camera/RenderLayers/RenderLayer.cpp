/*
 * Puts a render layer on the list of the camera that shares its game object, and takes it off
 * again.
 */
#include "Runtime/Camera/RenderLayers/RenderLayer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_OBJECT_CLASS(RenderLayer);
IMPLEMENT_OBJECT_CLASS(HaloLayer);
IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)

namespace
{
// Null when the component has no game object or that object has no camera; both callers test for
// it.
Camera* CameraOf(Zelvo::Component& component)
{
    Zelvo::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}
} // namespace

void RenderLayer::AddToManager()
{
    // A layer on a game object without a camera simply stays unfiled.
    if (Camera* camera = CameraOf(*this))
        camera->AddRenderLayer(this);
}

void RenderLayer::RemoveFromManager()
{
    if (Camera* camera = CameraOf(*this))
        camera->RemoveRenderLayer(this);
}
