#pragma once
// Transform: every game object's position, rotation and scale relative to its father, the ordered child
// list and the father link, so that the transforms of a scene form a forest. Only local values are stored
// and serialized; world values are computed by walking up the father chain, and the local-to-world matrix
// is cached per transform until the next change. Every change sends "OnTransformChanged" with a mask (1
// position, 2 rotation, 3 both, 11 all) to the game object's components and, with the mask OR 1, to every
// child's subtree.
//
// Also here: the path searches over the hierarchy and the game-object bounds (CalculateLocalAABB /
// CalculateWorldAABB), which ask the renderers and mesh filters through GameObjectBoundsSource.
//
// Depends on Runtime/Math, the object model and the game object's message dispatch.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/InlineVector.h"

#include <cstdint>
#include <vector>

/// The deepest hierarchy the engine keeps (the most ancestors a transform has): loading cuts a transform
/// below it loose, SetParent refuses to move one below it, and every walk up or down stops there, so that
/// no hierarchy, however damaged, makes a walk unbounded.
constexpr int kMaxHierarchyDepth = 65536;

class Transform : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(Transform, Zelvo::Component)
    DECLARE_OBJECT_SERIALIZE(Transform)

public:
    /// A chain's transforms each have one child, which then sits inside the list and needs no heap block.
    using TransformComList = InlineVector<TaggedPPtr<Transform>>;

    /// Change masks carried by "OnTransformChanged".
    enum
    {
        kPositionChanged = 1,
        kRotationChanged = 2,
        kScaleChanged = 8,
        kPositionAndRotationChanged = kPositionChanged | kRotationChanged,
        kAllChanged = kPositionChanged | kRotationChanged | kScaleChanged,
    };

    explicit Transform(int mode);
    /// Destroys the children's game objects and leaves the father (not for objects of a data file).
    ~Transform() override;

    /// Invalidates the cached matrices; at run time (mode without bit 1) also announces the whole pose.
    void AwakeAfterLoad(int mode) override;
    /// Repairs non-finite or unnormalised poses and child lists that disagree with the fathers.
    void CheckConsistency() override;
    /// The identity pose.
    void Reset() override;
    /// kSupportsTransformChanged when some component of the game object handles "OnTransformChanged".
    int GetSupportedMessages() override;
    /// The game object became active: the whole pose counts as changed.
    void OnActivate() override;

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    /// Stored at unit length.
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    /// 0 unit, 2 uniform, 4 non-uniform; plus 8 when negative (TransformScaleClass).
    int GetScaleClass() const { return m_ScaleClass; }

    // World values.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    /// The product of rotations and scales up the chain, shear included.
    Matrix3x3f GetWorldRotationAndScale() const;
    /// The diagonal of the world rotation-and-scale seen in the world rotation's frame.
    Vector3f GetWorldScaleLossy() const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    /// The local-to-world matrix and the combined scale class; bit 8 of the class means the matrix mirrors.
    int GetLocalToWorldMatrixAndScaleClass(Matrix4x4f& matrix) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    /// Translation and rotation of the world pose, without scale, and its inverse.
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    /// The scale-and-shear part of the world matrix (identity without scale); returns the scale class.
    int GetWorldScaleMatrix(Matrix4x4f& matrix) const;

    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    /// Rotation only, no scale.
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;

    // World setters.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    /// As SetRotation without normalising (placing copies, copying a camera's placement).
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    /// Takes the diagonal of the local scale that gives m under the father; shear is dropped.
    void SetWorldRotationAndScale(const Matrix3x3f& m);
    /// Turns about a world axis (radians); a (near) zero axis changes nothing.
    void RotateAround(const Vector3f& worldAxis, float angle);
    /// Turns about an axis of the father's space (radians); a (near) zero axis changes nothing.
    void RotateAroundLocal(const Vector3f& axis, float angle);

    // Physics write-back: no message and no dirty mark, but the subtree's cached matrices are dropped.
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);

    // Hierarchy.
    /// False when newFather is this transform or one of its descendants, or a prefab is involved, or the
    /// move would place a transform deeper than kMaxHierarchyDepth (logged).
    bool SetParent(Transform* newFather, bool worldPositionStays = true);
    Transform* GetParent() const { return m_Father.Get(); }
    /// True when other is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;
    Transform* GetRoot();
    /// The number of ancestors.
    int GetHierarchyDepth() const;
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    /// The child at index, or null outside 0 to count - 1.
    Transform* GetChild(int index) const;
    const TransformComList& GetChildrenInternal() const { return m_Children; }
    /// Leaves the father's child list (the father link is kept).
    void RemoveFromParent();
    /// The index of child in the child list, or -1.
    int FindChildPosition(const Transform& child) const;
    /// Slash-separated child names, ".." for the father; a leading slash searches from the active roots.
    Transform* FindChildByPath(const char* path) const;

    // Messages.
    /// Drops the cached matrix and tells the game object (mask) and every descendant (mask OR 1).
    void SendTransformChanged(int mask);
    /// Sends to this game object's components, then to each child's hierarchy in order.
    void SendMessageToHierarchy(const MessageIdentifier& messageIdentifier, MessageData& data);
    /// Clears the cache-valid flag of this transform and all its descendants.
    void InvalidateCachedMatrices();
    bool IsCachedMatrixValid() const { return m_CacheValid; }

    void RecalculateScaleClass();

    // Animation write-back: local values change without a message; the animation sends one per sample.
    void SetLocalPositionWithoutNotification(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation) { m_LocalRotation = rotation; }
    void SetLocalScaleWithoutNotification(const Vector3f& scale) { m_LocalScale = scale; }
    /// Set by curve binding on every transform a transform curve targets.
    bool IsAnimated() const { return m_Animated; }
    void SetAnimated(bool animated) { m_Animated = animated; }

private:
    /// Calls visit(transform, depth) for this transform (depth 0) and its descendants, depth first in child
    /// order. A child is entered only from the father it names and at most kMaxHierarchyDepth deep; with
    /// loadChildren false, children not in memory are skipped instead of loaded. visit returns true when
    /// it may have changed a child list (it ran foreign code or resolved a link). With enter, a child is
    /// entered, and its descendants through it, only when enter(child) is true.
    template <class Visit>
    void WalkHierarchy(bool loadChildren, Visit visit);
    template <class Enter, class Visit>
    void WalkHierarchy(bool loadChildren, Enter enter, Visit visit);
    /// True when this transform at depth, with its subtree below it, stays within kMaxHierarchyDepth.
    bool FitsAtDepth(int depth);
    /// Deletes the descendants' game objects deepest first, without recursion.
    void DeleteDescendantsIteratively();
    friend void RepairLoadedHierarchy(const std::vector<Transform*>& transforms);

    /// The cached local-to-world matrix and the uncorrected combined scale class, computed when invalid.
    int CalculateCachedLocalToWorldMatrix(Matrix4x4f& matrix) const;
    /// Fills this transform's cache from the father's (which must be valid, or absent), and copy when given.
    void UpdateCacheFromFather(const Transform* father, Matrix4x4f* copy) const;
    /// Fills the invalid caches of this transform and its ancestors, the topmost first.
    [[gnu::noinline]] void UpdateInvalidCachesUpwards() const;
    /// The local rotation that gives the world rotation q under the current father.
    Quaternionf LocalRotationFor(const Quaternionf& q) const;
    Vector3f LocalPositionFor(const Vector3f& p) const;

    // The links and the cache flag sit together, so that a walk down the hierarchy touches few cache lines.
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    std::uint8_t m_ScaleClass;
    mutable bool m_CacheValid;
    bool m_Animated = false;
    mutable int m_CachedScaleClass;
    mutable TransformComList m_Children;
    mutable TaggedPPtr<Transform> m_Father;
    mutable Matrix4x4f m_CachedLocalToWorld;
};

/// Makes the links of freshly loaded transforms agree before anything walks them: a transform whose father
/// does not list it, or that is its own ancestor or lies deeper than kMaxHierarchyDepth, becomes a root; a
/// child entry whose transform names another father, or that repeats, is dropped. Each cut is logged once
/// with the names and instance IDs involved.
void RepairLoadedHierarchy(const std::vector<Transform*>& transforms);

/// Repairs the links between freshly loaded objects (game objects and their components first, see
/// Zelvo::RepairLoadedComponentLinks, then the hierarchy), before anything walks them.
void RepairLoadedObjectLinks(const std::vector<Object*>& objects);

/// The scale class of a local scale (threshold 0.000001): 0, 2, 10, 4 or 12.
int CalculateScaleClass(const Vector3f& scale);

/// Searches the active game objects (tagged first, then untagged) for the path; a leading slash asks for a
/// root. The first segment must be a game object's whole name.
Transform* FindActiveTransformByPath(const char* path);

/// What game-object bounds need of renderers and mesh filters; the rendering and mesh code installs one.
/// Without one, no game object has bounds.
class GameObjectBoundsSource
{
public:
    virtual ~GameObjectBoundsSource() = default;
    /// The local (or world) bounds of the game object's renderer when it is visible and its game object
    /// active; false when there is no such renderer.
    virtual bool GetVisibleRendererAABB(Zelvo::GameObject& gameObject, bool world, AABB& bounds) = 0;
    /// The local bounds of the mesh of the game object's mesh filter; false without a filter or a mesh.
    virtual bool GetMeshFilterLocalAABB(Zelvo::GameObject& gameObject, AABB& bounds) = 0;
};
void SetGameObjectBoundsSource(GameObjectBoundsSource* source);
GameObjectBoundsSource* GetGameObjectBoundsSource();

/// The renderer's local bounds, else the mesh filter's mesh bounds; else the zero box and false.
bool CalculateLocalAABB(Zelvo::GameObject& gameObject, AABB& bounds);
/// The renderer's world bounds, else the mesh bounds moved by the transform; else the zero box and false.
bool CalculateWorldAABB(Zelvo::GameObject& gameObject, AABB& bounds);
AABB CalculateWorldAABB(Zelvo::GameObject& gameObject);
