/*
 * Answers bounds queries for game objects from two sources, a renderer or the mesh of a mesh
 * filter, through one object that InstallRendererBoundsSource hands to the game-object code.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"

namespace
{
// Game-object bounds from what draws the object: its renderer while it is shown, else the mesh its mesh
// filter names.
class RendererBoundsSource : public GameObjectBoundsSource
{
public:
    bool GetVisibleRendererAABB(Zelvo::GameObject& gameObject, bool world, AABB& bounds) override
    {
        Renderer* renderer = gameObject.QueryComponent<Renderer>();
        // On false, bounds is left untouched, so the caller must check the result before reading
        // it.
        if (renderer == nullptr || !gameObject.IsActive() || !renderer->GetVisible())
            return false;
        bounds = world ? renderer->GetWorldAABB() : renderer->GetLocalAABB();
        return true;
    }

    bool GetMeshFilterLocalAABB(Zelvo::GameObject& gameObject, AABB& bounds) override
    {
        MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
        Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
        if (mesh == nullptr)
            return false;
        bounds = mesh->GetBounds();
        return true;
    }
};

// Its address is handed out by InstallRendererBoundsSource, so it needs static lifetime.
RendererBoundsSource gRendererBoundsSource;
} // namespace

void InstallRendererBoundsSource()
{
    SetGameObjectBoundsSource(&gRendererBoundsSource);
}
