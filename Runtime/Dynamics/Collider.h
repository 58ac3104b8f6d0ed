#pragma once
// The base of every collision shape component. A collider owns at most one kit shape: on the actor of the
// nearest active Rigidbody (its own game object's, else an ancestor's), or alone on a static actor of its
// own. The shape carries the collider as its user data, so reports and hits lead back here.

#include "External/Tumble/Tumble.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

class PhysicMaterial;
class Rigidbody;
class Transform;
struct RaycastHit;

class Collider : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(Collider, Zelvo::Component)
    DECLARE_OBJECT_SERIALIZE(Collider)

public:
    /// Its settings go to the physics kit: the bindings make them with KIT_PROPERTY (KitPropertyBindings.h).
    static constexpr bool kKitBound = true;
    explicit Collider(int mode);
    ~Collider() override;

    static void InitializeClass();
    static void CleanupClass() {}
    /// Each shape class follows its transform through "OnTransformChanged".
    static void RegisterTransformChangedHandler(int classID);

    /// Builds the shape when active, releases it otherwise.
    void AwakeAfterLoad(int mode) override;
    void SupportedMessagesDidChange(int mask) override;
    void OnActivate() override;
    void OnDeactivate(int mode) override;

    /// Builds the kit shape of the concrete class (releasing any old one first).
    virtual void Create() = 0;
    /// Resizes the live shape from the fields and the transform's scale.
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    /// The shape's pose relative to the carrying body's transform; false when not finite.
    virtual bool GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out);
    /// Poses a shape on a static actor from the transform.
    virtual void TransformChanged();

    int GetMaterial() const { return m_Material.GetInstanceID(); }
    /// Stores the reference and puts the material's index (0 when it names nothing) on the live shape.
    void SetMaterial(int instanceID);
    /// The material the reference resolves to, or null.
    PhysicMaterial* GetMaterialPtr() const;

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    Rigidbody* GetRigidbody() const;
    Rigidbody* FindAttachedRigidbody();
    AABB GetBounds();
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& squaredDistance);
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit);

    void HandleTransformChanged(int mask);
    void SetShapeGroupFromLayer();
    /// Forgets the shape without releasing it (the body's actor release destroyed it).
    void ClearShape() { m_Shape = nullptr; }
    void RecreateIfActive(Rigidbody& released);
    tumble::Shape* GetShape() const { return m_Shape; }

protected:
    /// What the lines naming a value read from a file that is no finite number call this collider.
    virtual const char* GetFileKind() const { return "collider"; }
    /// The concrete classes replace such values as they are read; AwakeAfterLoad names them.
    NonFiniteFileValues m_FileValues;

    /// keepMaterialIndex: the description already carries its own material index.
    void FinalizeCreate(tumble::ShapeDesc& desc, bool keepMaterialIndex = false);
    /// The pose of a shape of the given world position and rotation on the body's actor; false (logged with
    /// the source file and line given) when not finite.
    bool RelativeWorldPose(Transform& body, const Vector3f& position, const Quaternionf& rotation,
                           tumble::Pose& out, const char* file, int line);
    void TransformChangedWithCenter(const Vector3f& center);
    bool GetRelativeShapePoseWithCenter(Transform& self, Transform& body, const Vector3f& center,
                                        tumble::Pose& out);
    Transform* GetTransformPtr();
    Vector3f GetLossyScale();
    /// The game object's local bounds (what Reset fits to); false without a game object or bounds.
    bool GetLocalBounds(AABB& bounds);
    /// Setters of the concrete classes: a size field resizes the live shape, a centre re-poses it.
    template <class T>
    void StoreSize(T& field, const T& value)
    {
        field = value;
        SetDirty();
        ScaleChanged();
    }
    void StoreCenter(Vector3f& field, const Vector3f& value)
    {
        field = value;
        SetDirty();
        HandleTransformChanged(3);
    }

    PPtr<PhysicMaterial> m_Material;
    tumble::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
};

/// The head every shape collider shares: the class, its serialization, its transform-change registration
/// and the shape hooks it overrides.
#define DECLARE_SHAPE_COLLIDER(name)                                                                         \
    DECLARE_OBJECT_CLASS(name, Collider)                                                                     \
    DECLARE_OBJECT_SERIALIZE(name)                                                                           \
                                                                                                             \
public:                                                                                                      \
    explicit name(int mode) : Super(mode) {}                                                                 \
    static void InitializeClass()                                                                            \
    {                                                                                                        \
        RegisterTransformChangedHandler(ClassID(name));                                                      \
    }                                                                                                        \
    static void CleanupClass() {}                                                                            \
    void Reset() override;                                                                                   \
    void Create() override;                                                                                  \
    void ScaleChanged() override;                                                                            \
    bool GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out) override;                 \
    void TransformChanged() override;

/// The pose of (position, rotation) seen from (bodyPosition, bodyRotation); false when not finite.
bool RelativePose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const Vector3f& position,
                  const Quaternionf& rotation, tumble::Pose& out);
