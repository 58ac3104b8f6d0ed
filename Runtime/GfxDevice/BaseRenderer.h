#pragma once
// What culling and the screen-projected passes need of a renderer. The renderer classes implement it
// (and grow it with their drawing operations).
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct CullNode;
struct SceneNode;

class BaseRenderer
{
public:
    virtual ~BaseRenderer() = default;
    /// Writes into the record: always sendWillRenderObject; with parts & 0x4 the world matrix and the
    /// transform type; with parts & 0x8 the world bounds. The renderer remembers the scene node.
    virtual void FillSceneNodeData(SceneNode& node, CullNode& record, int parts) = 0;
    /// Fires when a record is made for the renderer: some camera sees it.
    virtual void BecameVisible() {}
    /// Fires after the renderer's record is released for the last time.
    virtual void BecameInvisible() {}
    /// The renderer's translation-rotation world matrix.
    virtual void GetWorldMatrixNoScale(Matrix4x4f& out) const = 0;
    virtual uint32_t GetLayerMask() const { return 1; }
};
