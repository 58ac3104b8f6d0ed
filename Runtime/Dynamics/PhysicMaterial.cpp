/*
 * Keeps friction and bounce settings in a kit material of the main scene and edits them by reading
 * the whole description, changing it and writing it back. Desc and SetDesc hide where the settings
 * live: in the scene while m_HasKitMaterial is true, in m_Saved otherwise. The anisotropy
 * direction and flag are derived from m_FrictionDirection2, so UpdateAnisotropy has to follow a
 * change of that member. When this is the manager's default material, RefreshDefault copies the
 * result into the scene's material 0, and so comes last.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include <cmath>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializedInt.h"

IMPLEMENT_OBJECT_CLASS(PhysicMaterial);
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial);

PhysicMaterial* ResolvePhysicMaterial(int instanceID)
{
    PPtr<Object> reference;
    reference.SetInstanceID(instanceID);
    return CastObjectTo<PhysicMaterial>(reference);
}

PhysicMaterial::PhysicMaterial(int mode) : Super(mode)
{
    m_MaterialIndex = GetNxScene().CreateMaterial(tumble::MaterialDesc{});
    m_HasKitMaterial = true;
}

PhysicMaterial::~PhysicMaterial()
{
    if (m_HasKitMaterial)
    {
        // Asks for the scene by pointer because it may already be gone when the material is
        // destroyed.
        if (tumble::Scene* scene = GetNxScenePtr())
            scene->ReleaseMaterial(m_MaterialIndex);
    }
}

// Returns a copy, so a change to it takes effect only when passed back through SetDesc.
tumble::MaterialDesc PhysicMaterial::Desc() const
{
    if (!m_HasKitMaterial)
        return m_Saved;
    tumble::MaterialDesc desc;
    GetNxScene().GetMaterial(m_MaterialIndex, desc);
    return desc;
}

void PhysicMaterial::SetDesc(const tumble::MaterialDesc& desc)
{
    if (m_HasKitMaterial)
        GetNxScene().SetMaterial(m_MaterialIndex, desc);
    else
        m_Saved = desc;
}

template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Every value goes through the kit material's description.
    tumble::MaterialDesc desc = Desc();
    transfer.Transfer(desc.dynamicFriction, "dynamicFriction", 0x800);
    transfer.Transfer(desc.staticFriction, "staticFriction", 0x800);
    transfer.Transfer(desc.restitution, "bouncyness", 0x800);
    // The combine modes travel through SInt32 locals and are put back into the description only
    // when reading.
    SInt32 frictionCombine = desc.frictionCombineMode;
    SInt32 bounceCombine = desc.restitutionCombineMode;
    TransferInt(transfer, frictionCombine, "frictionCombine");
    TransferInt(transfer, bounceCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2");
    transfer.Transfer(desc.dynamicFrictionV, "dynamicFriction2");
    transfer.Transfer(desc.staticFrictionV, "staticFriction2");
    if constexpr (TransferFunction::IsReading())
    {
        // The defaults are a new material's. A NaN friction or bounce would reach every contact it is in.
        m_FileValues.Replace(desc.dynamicFriction, 0.4f, "dynamicFriction");
        m_FileValues.Replace(desc.staticFriction, 0.4f, "staticFriction");
        m_FileValues.Replace(desc.restitution, 0.0f, "bouncyness");
        m_FileValues.Replace(m_FrictionDirection2, Vector3f::zero, "frictionDirection2");
        m_FileValues.Replace(desc.dynamicFrictionV, 0.0f, "dynamicFriction2");
        m_FileValues.Replace(desc.staticFrictionV, 0.0f, "staticFriction2");
        desc.frictionCombineMode = frictionCombine;
        desc.restitutionCombineMode = bounceCombine;
        // The anisotropy fields still hold their earlier values here; AwakeAfterLoad derives them
        // from the loaded direction.
        SetDesc(desc);
    }
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    tumble::MaterialDesc desc;
    desc.dynamicFriction = 0.4f;
    desc.staticFriction = 0.4f;
    SetDesc(desc);
    m_FrictionDirection2 = Vector3f::zero;
    // Clears the anisotropy to match the zero direction and refreshes material 0 if this is the
    // default.
    AwakeAfterLoad(0);
}

void PhysicMaterial::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "physic material");
    // Must precede RefreshDefault, which copies the description including the anisotropy.
    UpdateAnisotropy();
    RefreshDefault();
}

void PhysicMaterial::UpdateAnisotropy()
{
    tumble::MaterialDesc desc = Desc();
    const float length = Magnitude(m_FrictionDirection2);
    // The threshold also keeps the division below away from zero. A direction of (0, 0, 2) has
    // length 2 and becomes (0, 0, 1) with the flag set; (0.05, 0, 0) switches anisotropy off.
    if (length < 0.1f)
    {
        desc.dirOfAnisotropy = tumble::Vec3{};
        desc.flags &= ~(uint32_t)tumble::kMaterialAnisotropic;
    }
    else
    {
        desc.dirOfAnisotropy = ToKit(m_FrictionDirection2 / length);
        desc.flags |= tumble::kMaterialAnisotropic;
    }
    SetDesc(desc);
}

void PhysicMaterial::CopyToDefaultMaterial()
{
    // Overwrites material 0 with a snapshot; later edits reach it only through another copy.
    GetNxScene().SetMaterial(0, Desc());
}

void PhysicMaterial::RefreshDefault()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetDefaultMaterialCache() == this)
        CopyToDefaultMaterial();
}

// Applies one change to the full description, so the other settings survive. With refresh,
// material 0 is updated too, after SetDesc because the copy reads the settings back through Desc.
template <class Change>
void PhysicMaterial::Edit(Change change, bool refresh)
{
    tumble::MaterialDesc desc = Desc();
    change(desc);
    SetDesc(desc);
    if (refresh)
        RefreshDefault();
    SetDirty();
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    Edit([value](tumble::MaterialDesc& d) { d.dynamicFriction = value; }, false);
}

void PhysicMaterial::SetStaticFriction(float value)
{
    Edit([value](tumble::MaterialDesc& d) { d.staticFriction = value; }, false);
}

void PhysicMaterial::SetBouncyness(float value)
{
    Edit([value](tumble::MaterialDesc& d) { d.restitution = value; }, true);
}

void PhysicMaterial::SetDynamicFriction2(float value)
{
    Edit([value](tumble::MaterialDesc& d) { d.dynamicFrictionV = value; }, true);
}

void PhysicMaterial::SetStaticFriction2(float value)
{
    Edit([value](tumble::MaterialDesc& d) { d.staticFrictionV = value; }, true);
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    Edit([mode](tumble::MaterialDesc& d) { d.frictionCombineMode = mode; }, true);
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    Edit([mode](tumble::MaterialDesc& d) { d.restitutionCombineMode = mode; }, true);
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    // The member is set first because UpdateAnisotropy computes from it; the raw vector is kept,
    // and only the kit's copy is normalised.
    m_FrictionDirection2 = direction;
    UpdateAnisotropy();
    RefreshDefault();
    SetDirty();
}

PhysicMaterial* PhysicMaterial::GetInstance(PhysicMaterial* material, Object* owner)
{
    // No owner counts as ID 0, which is also a new material's m_Owner, so an unowned material
    // asked for without an owner is returned as it is.
    const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    if (material != nullptr && material->m_Owner == ownerID)
        return material;
    PhysicMaterial* instance = static_cast<PhysicMaterial*>(Object::Produce(ClassID(PhysicMaterial)));
    if (instance == nullptr)
        return nullptr;
    if (material == nullptr)
    {
        instance->Reset();
        instance->SetName("Default (Instance)");
    }
    else
    {
        // The suffix is added on each copy: an instance "Ice (Instance)" requested by a different
        // owner becomes "Ice (Instance) (Instance)".
        instance->SetName(material->GetName() + " (Instance)");
        instance->SetDesc(material->Desc());
        instance->m_FrictionDirection2 = material->m_FrictionDirection2;
    }
    instance->m_Owner = ownerID;
    // The copy needs its anisotropy derived from the copied direction; the default branch already
    // did this through Reset.
    if (material != nullptr)
        instance->AwakeAfterLoad(0);
    return instance;
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (!m_HasKitMaterial)
        return;
    // The settings must be read before the release and before the flag drops, since Desc would
    // then return the old m_Saved.
    m_Saved = Desc();
    GetNxScene().ReleaseMaterial(m_MaterialIndex);
    // From here until RecreateKitMaterial, edits go to m_Saved and m_MaterialIndex names no live
    // material.
    m_HasKitMaterial = false;
}

void PhysicMaterial::RecreateKitMaterial()
{
    if (m_HasKitMaterial)
        return;
    // Picks up edits made while the kit material was gone. The index may differ from the old one,
    // so shapes need the new value.
    m_MaterialIndex = GetNxScene().CreateMaterial(m_Saved);
    m_HasKitMaterial = true;
    // Also copies the settings into the new scene's material 0 when this is the default material.
    AwakeAfterLoad(0);
}
