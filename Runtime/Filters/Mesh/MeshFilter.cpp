/*
 * Keeps a game object's mesh reference in step between the filter and the components registered as
 * mesh holders. Setting a mesh hands it to the holders found on the game object. Loading the
 * filter or adding a component goes through PushMeshToUsers instead, which updates only holders
 * whose reference differs. Asking for the instantiated mesh copies the shared one, marks the copy
 * with its owner and stores it as the filter's mesh. A holder class must be registered before
 * these calls can reach it.
 */
#include "Runtime/Filters/Mesh/MeshFilter.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <vector>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(MeshFilter);

namespace
{
// The mesh renderer first, then the mesh particle emitter.
std::vector<SharedMeshHolder>& Holders()
{
    // Built on the first call, so a class can register from another file's static initialiser in
    // whatever order those run.
    static std::vector<SharedMeshHolder> holders;
    return holders;
}

int OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->PushMeshToUsers();
    return 0;
}
} // namespace

void RegisterSharedMeshHolder(const SharedMeshHolder& holder)
{
    for (SharedMeshHolder& existing : Holders())
    {
        // Registering a class again replaces its entry, so one push does not set the same
        // component twice.
        if (existing.classID == holder.classID)
        {
            existing = holder;
            return;
        }
    }
    Holders().push_back(holder);
}

// The result points into the vector, and registering a new class can move the elements: use it at
// once rather than keeping it.
const SharedMeshHolder* FindSharedMeshHolder(int classID)
{
    for (const SharedMeshHolder& holder : Holders())
    {
        if (holder.classID == classID)
            return &holder;
    }
    return nullptr;
}

void MeshFilter::InitializeClass()
{
    RegisterSerializedFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterTypeSubstitution("PPtr<LodMesh>", "PPtr<Mesh>");
    RegisterMessageHandler(ClassID(MeshFilter), kDidAddComponent, &OnDidAddComponent, kMessageParamComponent);
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 2050);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    PushMeshToUsers();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (Zelvo::GameObject* go = GetGameObjectPtr())
    {
        for (const SharedMeshHolder& holder : Holders())
        {
            // Unlike PushMeshToUsers, this calls set even when the holder already has the same
            // mesh.
            if (Zelvo::Component* component = go->FindComponentByClass(holder.classID))
                holder.set(*component, m_Mesh);
        }
    }
    SetDirty();
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(PPtr<Mesh>(mesh));
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* shared = m_Mesh;
    Mesh* instance = InstantiateMeshForOwner(shared, *this);
    // A different pointer means a new mesh was made. Storing it lets the next call pass the owner
    // test and return it without copying again.
    if (instance != shared)
        SetSharedMesh(PPtr<Mesh>(instance));
    return instance;
}

void MeshFilter::PushMeshToUsers()
{
    Zelvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (const SharedMeshHolder& holder : Holders())
    {
        Zelvo::Component* component = go->FindComponentByClass(holder.classID);
        if (component != nullptr && holder.get(*component).GetInstanceID() != m_Mesh.GetInstanceID())
            holder.set(*component, m_Mesh);
    }
}

Mesh* InstantiateMeshForOwner(Mesh* mesh, Object& owner)
{
    if (mesh != nullptr && mesh->GetInstanceOwner() == owner.GetInstanceID())
        return mesh;
    Mesh* instance = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
    // On failure the caller gets its own mesh back, possibly null and not marked for owner.
    if (instance == nullptr)
        return mesh;
    if (mesh != nullptr)
    {
        CopyObjectThroughSerialization(*mesh, *instance);
        instance->SetName(mesh->GetName() + " Instance");
    }
    else
        instance->SetName(owner.GetName());
    instance->SetInstanceOwner(owner.GetInstanceID());
    return instance;
}
