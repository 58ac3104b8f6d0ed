#pragma once
// A simulated body. It owns one kit actor with a body from its awakening until its destruction: in the main
// scene while its game object is active, else in the scene of inactive bodies with its velocities kept.
// Colliders of its game object and of descendants add their shapes to the actor.

#include "External/Tumble/Tumble.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

class Transform;

class Rigidbody : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody, Zelvo::Component)
    DECLARE_OBJECT_SERIALIZE(Rigidbody)

public:
    /// Its settings go to the physics kit: the bindings make them with KIT_PROPERTY (KitPropertyBindings.h).
    static constexpr bool kKitBound = true;
    explicit Rigidbody(int mode);
    ~Rigidbody() override;

    static void InitializeClass();
    static void CleanupClass() {}

    /// Makes the actor (active: main scene, placed from the transform; inactive: the other scene).
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void SupportedMessagesDidChange(int mask) override;
    void OnActivate() override;
    void OnDeactivate(int mode) override;

    /// Ensures the actor exists in the requested scene; a move keeps the body state but not the shapes.
    void Create(bool inMainScene);
    void ReleaseActor();
    void SetPoseFromTransform();
    void UpdateDepthRegistration();
    void UpdateInterpolationRecord();

    tumble::Actor* GetActor() const { return m_Actor; }
    bool IsReleasing() const { return m_Releasing; }
    bool IsGameObjectDestroying();
    bool IsTransformDriven() const { return m_TransformDriven != 0; }
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    InterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord; }
    BodyListNode& GetBodyListNode() { return m_BodyListNode; }

    float GetMass() const;
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const;
    void SetUseGravity(bool use);
    bool GetIsKinematic() const;
    void SetIsKinematic(bool kinematic);
    bool GetFreezeRotation() const;
    void SetFreezeRotation(bool freeze);
    void SetDensity(float density);
    void SetCenterOfMass(const Vector3f& centre);
    Vector3f GetCenterOfMass() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    /// True when the actor's cone-friction flag is clear (and without an actor), as detectCollisions.
    bool GetUseConeFriction() const;
    void SetUseConeFriction(bool use);
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint);
    bool GetDetectCollisions() const;
    void SetDetectCollisions(bool detect);

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);

    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier,
                           int mode);
    void ClosestPointOnBounds(const Vector3f& position, Vector3f& point, float& squaredDistance) const;

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void HandleTransformChanged(int mask);

private:
    bool IsKinematicActor() const
    {
        return m_Actor != nullptr && m_Actor->ReadBodyFlag(tumble::kBodyKinematic);
    }
    Transform* GetTransformPtr();

    NonFiniteFileValues m_FileValues;
    BodyListNode m_BodyListNode;
    tumble::Actor* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InMainScene = false;
    bool m_ImplicitMassProperties = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_FreezeRotation = false;
    bool m_Releasing = false;
    UInt8 m_Interpolate = 0;
    SInt32 m_TransformDriven = 0;
    InterpolationRecord* m_InterpolationRecord = nullptr;
};
