#pragma once
// Box, sphere and capsule colliders: their sizes under the transform's lossy scale (with the 1e-5 floor
// that keeps sphere and capsule dimensions positive) and their pose with a centre offset and, for the
// capsule, an axis.

#include "Runtime/Dynamics/Collider.h"

class BoxCollider : public Collider
{
    DECLARE_SHAPE_COLLIDER(BoxCollider)

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    Vector3f GetScaledHalfExtents();

private:
    const char* GetFileKind() const override { return "box collider"; }
    Vector3f m_Center;
    Vector3f m_Size{1.0f, 1.0f, 1.0f};
};

class SphereCollider : public Collider
{
    DECLARE_SHAPE_COLLIDER(SphereCollider)

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetScaledRadius();

private:
    const char* GetFileKind() const override { return "sphere collider"; }
    float m_Radius = 0.5f;
    Vector3f m_Center;
};

class CapsuleCollider : public Collider
{
    DECLARE_SHAPE_COLLIDER(CapsuleCollider)

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    /// PhysX-style dimensions: the radius and the distance between the cap centres.
    void GetScaledDimensions(float& radius, float& height);

private:
    const char* GetFileKind() const override { return "capsule collider"; }
    Quaternionf GetWorldRotation();
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center;
};
