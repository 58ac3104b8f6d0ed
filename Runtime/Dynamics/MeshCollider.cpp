/*
 * Builds a collision shape from a Mesh and tears it down again when the mesh, the scale or a
 * setting changes. Create picks the mesh's shared cooked mesh or cooks a private one, registers
 * the collider as a user of the mesh and hands the shape description to the base class. Cleanup
 * undoes this, and m_SharedMesh tells it whether there is a private mesh to release. Create may
 * therefore be called again at any time, since it first cleans up the shape it finds.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
// Runs when a mesh this collider is registered with is deleted, so the shape does not outlive the
// cooked mesh it uses.
int HandleMeshDelete(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
    return 1;
}
} // namespace

IMPLEMENT_OBJECT_CLASS_WITH_INIT(MeshCollider);
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider);

void MeshCollider::InitializeClass()
{
    RegisterTransformChangedHandler(ClassID(MeshCollider));
    RegisterMessageHandler(ClassID(MeshCollider), kDidModifyMeshDelete, &HandleMeshDelete);
}

MeshCollider::MeshCollider(int mode) : Super(mode), m_MeshNode(this) {}

MeshCollider::~MeshCollider()
{
    m_MeshNode.Unlink();
    // The base destructor can no longer reach this class's Cleanup, so the private mesh has to be
    // released here.
    MeshCollider::Cleanup();
}

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

// Resolves the ID through a checked cast, so an ID of another class gives null rather than a
// wrongly typed pointer.
Mesh* MeshCollider::GetSharedMeshPtr() const
{
    PPtr<Object> reference;
    reference.SetInstanceID(m_Mesh.GetInstanceID());
    return CastObjectTo<Mesh>(reference);
}

void MeshCollider::Reset()
{
    Super::Reset();
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    // An already assigned mesh is kept; the filter's mesh only fills an empty reference.
    if (filter != nullptr && m_Mesh.GetInstanceID() == 0)
    {
        const int previous = m_Mesh.GetInstanceID();
        m_Mesh.SetInstanceID(filter->GetSharedMesh().GetInstanceID());
        if (m_Mesh.GetInstanceID() != previous && IsActive())
            Create();
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::Create()
{
    // This must come before m_SharedMesh is set below, because Cleanup reads the old value to
    // decide what to release.
    if (m_Shape != nullptr)
        Cleanup();
    Mesh* mesh = GetSharedMeshPtr();
    Transform* transform = GetTransformPtr();
    if (mesh == nullptr || transform == nullptr)
        return;
    if (mesh->GetCollisionTriangles().size() <= 2 || mesh->GetVertexCount() == 0)
        return;
    Matrix4x4f scale;
    const int scaleClass = transform->GetWorldScaleMatrix(scale);
    tumble::TriangleMesh* kitMesh = nullptr;
    // A scaleClass of 2, 4 or 6 takes this branch; 0 or 1 uses the shared mesh.
    if (scaleClass & (2 | 4))
    {
        m_SharedMesh = false;
        kitMesh = mesh->CreatePhysicsMesh(m_Convex, scale, scaleClass);
        m_PrivateMesh = kitMesh;
    }
    else
    {
        m_SharedMesh = true;
        kitMesh = m_Convex ? mesh->GetSharedConvexMesh() : mesh->GetSharedTriangleMesh();
    }
    if (kitMesh == nullptr)
        return;
    mesh->AddUser(m_MeshNode);
    tumble::ShapeDesc desc;
    desc.type = m_Convex ? tumble::kShapeConvexMesh : tumble::kShapeTriangleMesh;
    desc.mesh = kitMesh;
    FinalizeCreate(desc);
    // Cleanup returns early without a shape, so it would never free this mesh.
    if (m_Shape == nullptr && m_PrivateMesh != nullptr)
    {
        // The shape was not placed: nothing refers to the private mesh.
        delete m_PrivateMesh;
        m_PrivateMesh = nullptr;
    }
}

void MeshCollider::Cleanup()
{
    // Done before the shape test, because Create registers the node even if no shape results.
    m_MeshNode.Unlink();
    if (m_Shape == nullptr)
        return;
    // The shape goes first, since it refers to the private mesh released next.
    Super::Cleanup();
    if (!m_SharedMesh && m_PrivateMesh != nullptr)
    {
        if (tumble::PhysicsSDK* sdk = GetPhysicsSDK())
            sdk->ReleaseTriangleMesh(m_PrivateMesh);
        else
            delete m_PrivateMesh;
    }
    m_PrivateMesh = nullptr;
}

void MeshCollider::SetSharedMesh(int instanceID)
{
    SetDirty();
    // The ID is not compared with the old one, so assigning the same mesh again rebuilds the
    // shape. An ID of 0 just removes it.
    m_Mesh.SetInstanceID(instanceID);
    if (IsActive())
        Create();
}

void MeshCollider::SetFlag(bool& field, bool value)
{
    if (field == value)
        return;
    // Stored before Create, which reads m_Convex. Without a shape the value waits for the next
    // Create.
    field = value;
    if (m_Shape != nullptr)
        Create();
    SetDirty();
}
