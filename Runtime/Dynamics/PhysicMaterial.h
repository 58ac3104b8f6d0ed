#pragma once
// A named asset that describes how surfaces rub and bounce. Its friction and bounce settings live in one
// kit material of the main scene (colliders put that material's index on their shapes); only the second
// friction direction is a member. The default material of the physics manager is copied into the scene's
// material 0.

#include "External/Tumble/Tumble.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject)
    DECLARE_OBJECT_SERIALIZE(PhysicMaterial)

public:
    /// Its settings go to the physics kit: the bindings make them with KIT_PROPERTY (KitPropertyBindings.h).
    static constexpr bool kKitBound = true;
    explicit PhysicMaterial(int mode);
    ~PhysicMaterial() override;

    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    float GetDynamicFriction() const { return Desc().dynamicFriction; }
    void SetDynamicFriction(float value);
    float GetStaticFriction() const { return Desc().staticFriction; }
    void SetStaticFriction(float value);
    float GetBouncyness() const { return Desc().restitution; }
    void SetBouncyness(float value);
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& direction);
    float GetDynamicFriction2() const { return Desc().dynamicFrictionV; }
    void SetDynamicFriction2(float value);
    float GetStaticFriction2() const { return Desc().staticFrictionV; }
    void SetStaticFriction2(float value);
    int GetFrictionCombine() const { return Desc().frictionCombineMode; }
    void SetFrictionCombine(int mode);
    int GetBounceCombine() const { return Desc().restitutionCombineMode; }
    void SetBounceCombine(int mode);

    /// The kit material's index in the main scene.
    uint16_t GetMaterialIndex() const { return m_MaterialIndex; }
    tumble::MaterialDesc Desc() const;
    void SetDesc(const tumble::MaterialDesc& desc);
    /// The anisotropy direction and flag from the second friction direction (off below length 0.1).
    void UpdateAnisotropy();
    void CopyToDefaultMaterial();
    int GetOwner() const { return m_Owner; }

    /// The material a collider hands out as its own: a new default one without a material, the material
    /// itself when it already belongs to owner, else a copy named "<name> (Instance)" that does.
    static PhysicMaterial* GetInstance(PhysicMaterial* material, Object* owner);

    /// Main-scene re-creation: the kit material goes (its settings kept here) and comes back in the new
    /// scene with a new index.
    void ReleaseKitMaterial();
    void RecreateKitMaterial();

private:
    template <class Change>
    void Edit(Change change, bool refresh);
    void RefreshDefault();

    NonFiniteFileValues m_FileValues;
    Vector3f m_FrictionDirection2;
    uint16_t m_MaterialIndex = 0;
    bool m_HasKitMaterial = false;
    tumble::MaterialDesc m_Saved; // the settings while the kit material is gone
    int m_Owner = 0;
};

/// The material a reference names, or null when it names nothing or an object of another class.
PhysicMaterial* ResolvePhysicMaterial(int instanceID);
