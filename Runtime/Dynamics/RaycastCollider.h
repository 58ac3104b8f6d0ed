#pragma once
// A ray of a given length as a collision shape: a swept capsule of almost no radius that hangs from the
// centre along the transform's downward axis.

#include "Runtime/Dynamics/Collider.h"

class RaycastCollider : public Collider
{
    DECLARE_SHAPE_COLLIDER(RaycastCollider)

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { StoreCenter(m_Center, center); }
    float GetLength() const { return m_Length; }
    void SetLength(float length);
    /// |length x the lossy Y scale|, at least 1e-5.
    float GetScaledLength();

private:
    const char* GetFileKind() const override { return "raycast collider"; }
    /// The capsule's world position and rotation.
    void GetWorldPose(Transform& transform, Vector3f& position, Quaternionf& rotation) const;

    Vector3f m_Center;
    float m_Length = 1.0f;
};
