// The mesh filter: handing its mesh to the components that hold one, the private copy that mesh gives,
// and data written under the older field name.
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Tests/Filters/MeshTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Differs from the recorder's class ID, 420, so both test components can be registered in the same
// program.
constexpr int kMeshHolderProbeClassID = 421;

// Stands in for the mesh renderer: keeps the reference the filter hands it and counts the hand-overs.
class MeshHolderProbe : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(MeshHolderProbe, Component, kMeshHolderProbeClassID)
public:
    explicit MeshHolderProbe(int mode) : Component(mode) {}
    static void InitializeClass()
    {
        // The filter reaches a holder through this pair of functions, one reading the held mesh
        // and one writing it. Both cast without a check, which is sound only because they are
        // registered under the probe's own class ID.
        RegisterSharedMeshHolder({kMeshHolderProbeClassID,
                                  [](Zelvo::Component& c) { return static_cast<MeshHolderProbe&>(c).mesh; },
                                  [](Zelvo::Component& c, PPtr<Mesh> m)
                                  {
                                      auto& probe = static_cast<MeshHolderProbe&>(c);
                                      probe.mesh = m;
                                      // Counts every hand-over, including one of a mesh the probe
                                      // already holds. Comparing mesh references alone could not
                                      // tell a repeated hand-over from none.
                                      ++probe.handOvers;
                                  }});
    }
    static void CleanupClass() {}
    PPtr<Mesh> mesh;
    int handOvers = 0;
};
} // namespace

IMPLEMENT_OBJECT_CLASS_WITH_INIT(MeshHolderProbe);

namespace
{
class MeshFilterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the first Produce, which makes objects by class ID and so needs the
        // classes set up.
        EnsureMeshEngineInitialized();
        go = static_cast<Zelvo::GameObject*>(Object::Produce(ClassID(GameObject)));
        // The name is checked later: a filter without a mesh names its new mesh after this game
        // object.
        go->SetName("Hull");
        filter = static_cast<MeshFilter*>(Object::Produce(ClassID(MeshFilter)));
        go->AddComponentInternal(filter);
    }
    // Only the game object is deleted here. Meshes belong to the test that made them, and each
    // test deletes its own.
    void TearDown() override { DeleteObject(go); }

    // The probe joins the game object after the filter. A mesh set earlier can therefore reach it
    // only through the hand-over made when a component arrives.
    MeshHolderProbe& AddProbe()
    {
        auto* probe = static_cast<MeshHolderProbe*>(Object::Produce(kMeshHolderProbeClassID));
        go->AddComponentInternal(probe);
        return *probe;
    }

    Zelvo::GameObject* go = nullptr;
    MeshFilter* filter = nullptr;
};

// The count runs 0, 1 on arrival, 2 when the same mesh is set again, and stays at 2 through the
// wake.
TEST_F(MeshFilterTest, HoldersGetTheMeshWhenItIsSetAndWhenTheyArrive)
{
    Mesh* mesh = NewMesh();
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshHolderProbe& probe = AddProbe();
    EXPECT_EQ(probe.mesh.GetInstanceID(), mesh->GetInstanceID());
    EXPECT_EQ(probe.handOvers, 1);
    // Setting the same mesh hands it over again; waking pushes only what a holder lacks.
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(probe.handOvers, 2);
    filter->AwakeAfterLoad(0);
    EXPECT_EQ(probe.handOvers, 2);
    DeleteObject(mesh);
}

// The first request for the instantiated mesh copies the shared one and puts the copy in its
// place, both in the filter and in the holders.
TEST_F(MeshFilterTest, MeshIsAPrivateCopyMadeOnce)
{
    Mesh* shared = NewMesh();
    shared->SetName("Rock");
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    shared->SetVertices(positions, 3);
    filter->SetSharedMesh(PPtr<Mesh>(shared));
    MeshHolderProbe& probe = AddProbe();

    Mesh* instance = filter->GetInstantiatedMesh();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_EQ(instance->GetName(), "Rock Instance");
    // Equal contents in a different object: the vertices were copied along with the name.
    EXPECT_EQ(instance->GetVertices(), shared->GetVertices());
    // A second call returns the same object. Copying again would lose edits made to the first copy
    // and name the next one "Rock Instance Instance".
    EXPECT_EQ(filter->GetInstantiatedMesh(), instance);
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), instance->GetInstanceID());
    EXPECT_EQ(probe.mesh.GetInstanceID(), instance->GetInstanceID());
    DeleteObject(instance);
    DeleteObject(shared);
}

TEST_F(MeshFilterTest, MeshOfAnEmptyFilterIsANewMeshNamedAfterTheGameObject)
{
    Mesh* instance = filter->GetInstantiatedMesh();
    ASSERT_NE(instance, nullptr);
    // There is no source mesh to take a name from, so the game object's name is used, without the
    // " Instance" suffix.
    EXPECT_EQ(instance->GetName(), "Hull");
    EXPECT_EQ(instance->GetVertexCount(), 0);
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), instance->GetInstanceID());
    DeleteObject(instance);
}

// The filter as older data stored it: the mesh under m_LodMesh.
struct StoredFilter
{
    PPtr<Object> m_GameObject;
    PPtr<Mesh> m_Mesh;
    static const char* GetTypeString() { return "MeshFilter"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Mesh, "m_Mesh");
    }
};

// The bytes written here hold values but no field names. Renaming the field in the type tree alone
// is therefore enough to make the data look like the older form.
TEST_F(MeshFilterTest, OlderFieldNameLoadsIntoTheMesh)
{
    Mesh* mesh = NewMesh();
    StoredFilter old;
    old.m_Mesh = mesh;
    TypeTree tree;
    GenerateTypeTreeOfValue(old, tree);
    for (TypeTree& child : tree.m_Children)
    {
        if (child.m_Name == "m_Mesh")
        {
            child.m_Name = "m_LodMesh";
            child.m_Type = "PPtr<LodMesh>";
        }
    }
    std::vector<UInt8> bytes;
    {
        // The block closes the writer and its cache before the size of bytes is taken for reading.
        MemoryCacher cache(bytes, 0);
        BinaryWrite writer;
        writer.GetCache().InitWrite(cache, 0);
        writer.Transfer(old, "Base");
        writer.GetCache().End();
    }
    // This filter is never added to the game object, so TearDown does not cover it and the test
    // deletes it.
    auto* loaded = static_cast<MeshFilter*>(Object::Produce(ClassID(MeshFilter)));
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    loaded->TransferSafeBinaryRead(reader);
    reader.End();
    EXPECT_EQ(loaded->GetSharedMesh().GetInstanceID(), mesh->GetInstanceID());
    DeleteObject(loaded);
    DeleteObject(mesh);
}
} // namespace
