#pragma once
// A ray of a given length as a collision shape: a swept capsule of almost no radius that hangs from the
// centre along the transform's downward axis.

#include "Runtime/Dynamics/Collider.h"

class RaycastCollider : public Collider
{
    DECLARE_OBJECT_CLASS(RaycastCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(RaycastCollider)

public:
    explicit RaycastCollider(int mode) : Super(mode) {}
    static void InitializeClass() { RegisterTransformChangedHandler(ClassID(RaycastCollider)); }
    static void CleanupClass() {}

    void Reset() override;
    void Create() override;
    void ScaleChanged() override;
    bool GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out) override;
    void TransformChanged() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { StoreCenter(m_Center, center); }
    float GetLength() const { return m_Length; }
    void SetLength(float length);
    /// |length x the lossy Y scale|, at least 1e-5.
    float GetScaledLength();

private:
    /// The capsule's world position and rotation.
    void GetWorldPose(Transform& transform, Vector3f& position, Quaternionf& rotation) const;

    Vector3f m_Center;
    float m_Length = 1.0f;
};
