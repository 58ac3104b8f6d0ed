// Mesh and raycast colliders and physic materials over the physics manager: shared and private cooked
// meshes, face indices, convex hulls, the raycast capsule's pose, material instances, the default
// material and the main scene's re-creation after a level load.

#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Tests/Dynamics/PhysicsTestScene.h"

namespace
{
using namespace physics_test;

// Fixture for the collider and material tests. Meshes and materials made through its helpers are
// kept in m_Assets and deleted at the end, so a test can hold plain references to them for its
// whole run.
class ColliderKinds : public PhysicsScene
{
protected:
    void TearDown() override
    {
        // The base teardown has to run first: the assets then outlive whatever it destroys, and no
        // collider is left pointing at a deleted mesh or material.
        PhysicsScene::TearDown();
        for (Object* object : m_Assets)
            DeleteObject(object);
    }

    /// A mesh of the given triangles.
    Mesh& MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<UInt32>& indices)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
        m_Assets.push_back(mesh);
        mesh->SetVertices(vertices.data(), (int)vertices.size());
        // The submesh has to exist before SetIndices can fill submesh 0.
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices.data(), (int)indices.size(), 0, false);
        return *mesh;
    }

    /// Two triangles spanning x, z in [-1, 1] at y = 0; triangle 1 holds the +x, +z corner.
    Mesh& Quad() { return MakeMesh({{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {0, 2, 1, 1, 2, 3}); }

    /// A unit cube's eight corners, for a convex hull.
    Mesh& Cube()
    {
        std::vector<Vector3f> corners;
        // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 gives (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        // These six triangles cover only three of the cube's faces, but between them they use all
        // eight corners, and the corners determine the hull.
        return MakeMesh(corners, {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5});
    }

    // Makes an object whose class list starts with MeshCollider, followed by the extra classes,
    // and then assigns the mesh by instance ID. The list is taken by value, so the insertion never
    // reaches the caller's vector.
    MeshCollider& WithMesh(const char* name, const Vector3f& position, Mesh& mesh, std::vector<int> more = {})
    {
        more.insert(more.begin(), ClassID(MeshCollider));
        Zelvo::GameObject& gameObject = Make(name, position, more);
        MeshCollider* collider = gameObject.QueryComponent<MeshCollider>();
        collider->SetSharedMesh(mesh.GetInstanceID());
        return *collider;
    }

    PhysicMaterial& MakeMaterial(const char* name)
    {
        PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(ClassID(PhysicMaterial)));
        m_Assets.push_back(material);
        material->Reset();
        material->SetName(name);
        return *material;
    }

    // Holds pointers that TearDown deletes. A test that deletes one of them itself must erase it
    // from here first, or it would be deleted twice.
    std::vector<Object*> m_Assets;
};

TEST_F(ColliderKinds, MeshColliderReportsTheFaceHit)
{
    Mesh& quad = Quad();
    WithMesh("Ground", Vector3f::zero, quad);
    struct Case
    {
        float x, z;
        UInt32 face;
    };
    // The quad's shared edge runs along x + z = 0. (-0.5, -0.5) sums to -1 and lies in triangle 0,
    // while (0.6, 0.6) sums to 1.2 and lies in triangle 1.
    const Case cases[] = {{-0.5f, -0.5f, 0}, {0.6f, 0.6f, 1}};
    for (const Case& c : cases)
    {
        RaycastHit hit;
        ASSERT_TRUE(m_Manager->Raycast(Vector3f(c.x, 5.0f, c.z), Vector3f(0, -1, 0), 100.0f, hit, ~0u));
        EXPECT_EQ(hit.faceIndex, c.face);
        EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
        UInt32 corners[3];
        ASSERT_TRUE(quad.GetTriangle((int)hit.faceIndex, corners)); // the face names a triangle of the mesh
    }
}

TEST_F(ColliderKinds, UnscaledCollidersShareTheMeshsCookedMeshAndScaledOnesCookTheirOwn)
{
    Mesh& quad = Quad();
    MeshCollider& first = WithMesh("A", Vector3f::zero, quad);
    MeshCollider& second = WithMesh("B", Vector3f(5, 0, 0), quad);
    ASSERT_NE(first.GetShape(), nullptr);
    // Pointer equality is the point here: both shapes must use the very mesh object the asset
    // cooked, not an equal copy.
    EXPECT_EQ(first.GetShape()->GetMesh(), quad.GetSharedTriangleMesh());
    EXPECT_EQ(second.GetShape()->GetMesh(), quad.GetSharedTriangleMesh());

    Transform& transform = *first.GetGameObject().QueryComponent<Transform>();
    // The shape is read straight after each scale change with no step in between, so the collider
    // has to rebuild it inside the Transform's change notification.
    transform.SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_NE(first.GetShape(), nullptr);
    EXPECT_FALSE(first.UsesSharedMesh());
    EXPECT_NE(first.GetShape()->GetMesh(), quad.GetSharedTriangleMesh());
    // Corner 3 of the quad is (1, 0, 1), so a scale of 2 baked into the private mesh puts its x at
    // 2.
    EXPECT_NEAR(first.GetShape()->GetMesh()->GetVertices()[3].x, 2.0f, 1e-6f);
    transform.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(first.UsesSharedMesh());
    EXPECT_EQ(first.GetShape()->GetMesh(), quad.GetSharedTriangleMesh());

    // A mirrored transform cooks with the triangles turned.
    transform.SetLocalScale(Vector3f(-1, 1, 1));
    ASSERT_NE(first.GetShape(), nullptr);
    // Mirroring one axis reverses the winding, so the last two indices of each triangle swap to
    // keep its facing: the quad's first triangle 0, 2, 1 becomes 0, 1, 2.
    const std::vector<uint32_t>& indices = first.GetShape()->GetMesh()->GetIndices();
    EXPECT_EQ(indices[1], 1u);
    EXPECT_EQ(indices[2], 2u);

    // Destroying the mesh drops both shapes; a new mesh brings the shape back.
    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), &quad));
    // The mesh was taken out of m_Assets just above because TearDown must not delete it again.
    DeleteObject(&quad);
    EXPECT_EQ(first.GetShape(), nullptr);
    EXPECT_EQ(second.GetShape(), nullptr);
    second.SetSharedMesh(Quad().GetInstanceID());
    EXPECT_NE(second.GetShape(), nullptr);
}

TEST_F(ColliderKinds, ConvexFlagOnlyStoresWithoutAShapeAndConvexBodiesRestOnTheFloor)
{
    Floor();
    Mesh& cube = Cube();
    MeshCollider& box = WithMesh("Crate", Vector3f(0, 2, 0), cube, {ClassID(Rigidbody)});
    // The mesh is already assigned at this point, so setting the flag must replace the triangle
    // shape with a convex one.
    box.SetConvex(true);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetShape()->GetType(), tumble::kShapeConvexMesh);
    Step(150);
    // The cube's half edge is 0.5, so a fall from y = 2 ends with its centre that far above the
    // floor.
    EXPECT_NEAR(Height(box.GetGameObject()), 0.5f, 0.06f);

    MeshCollider& empty =
        *Make("Empty", Vector3f::zero, {ClassID(MeshCollider)}).QueryComponent<MeshCollider>();
    // No mesh was ever assigned here, so there is nothing to build a shape from and the flag is
    // merely remembered.
    empty.SetConvex(true);
    EXPECT_TRUE(empty.GetConvex());
    EXPECT_EQ(empty.GetShape(), nullptr);
}

TEST_F(ColliderKinds, RaycastColliderHangsDownFromItsCentre)
{
    struct Case
    {
        Vector3f scale;
        float height;
        float y;
    };
    // The height is the length times the y scale, 2 x 2 = 4 in the second case, and the capsule's
    // middle sits half of that below the centre, at -2. The x and z scale of 5 must not widen the
    // radius checked below.
    const Case cases[] = {{Vector3f(1, 1, 1), 2.0f, -1.0f}, {Vector3f(5, 2, 5), 4.0f, -2.0f}};
    for (const Case& c : cases)
    {
        Zelvo::GameObject& probe = Make("Probe", Vector3f::zero, {ClassID(RaycastCollider)});
        probe.QueryComponent<Transform>()->SetLocalScale(c.scale);
        RaycastCollider& ray = *probe.QueryComponent<RaycastCollider>();
        ray.SetCenter(Vector3f::zero);
        ray.SetLength(2.0f);
        ASSERT_NE(ray.GetShape(), nullptr);
        EXPECT_NEAR(ray.GetShape()->GetHeight(), c.height, 1e-5f);
        // A rotation whose x component has magnitude 1 is a half turn about x. Its sign is ignored
        // because q and -q are the same rotation.
        const tumble::Pose pose = ray.GetShape()->GetGlobalPose();
        EXPECT_NEAR(pose.position.y, c.y, 1e-5f);
        // The capsule's own axis points down the transform's y.
        EXPECT_NEAR(std::fabs(pose.rotation.x), 1.0f, 1e-5f);
        EXPECT_NEAR(ray.GetShape()->GetRadius(), 1e-5f, 1e-7f);
    }
    RaycastCollider& trigger =
        *Make("Trigger", Vector3f::zero, {ClassID(RaycastCollider)}).QueryComponent<RaycastCollider>();
    // A trigger gets a thicker capsule than a solid one, with radius 0.05 in place of 0.00001.
    trigger.SetIsTrigger(true);
    trigger.Create();
    EXPECT_FLOAT_EQ(trigger.GetShape()->GetRadius(), 0.05f);
    // A negative length counts by its magnitude, and a length of zero is raised to 0.00001 so that
    // the capsule never becomes degenerate.
    trigger.SetLength(-3.0f);
    EXPECT_FLOAT_EQ(trigger.GetShape()->GetHeight(), 3.0f);
    trigger.SetLength(0.0f);
    EXPECT_FLOAT_EQ(trigger.GetShape()->GetHeight(), 1e-5f);
}

// The kit material gets the unit direction of the second friction direction and the anisotropic bit, or
// no direction and the bit cleared below length 0.1; the flag word's other bits stay as they were.
TEST_F(ColliderKinds, FrictionDirectionReachesTheKitMaterialAsAUnitDirection)
{
    PhysicMaterial& grooved = MakeMaterial("Grooved");
    // These bits go in before any direction is set, and none of them is the anisotropic bit, so
    // each case can compare the whole flag word.
    const uint32_t others = tumble::kMaterialDisableFriction | 0x80000100u;
    tumble::MaterialDesc start = grooved.Desc();
    start.flags |= others;
    grooved.SetDesc(start);
    struct Case
    {
        Vector3f direction;
        Vector3f pushed;
        bool anisotropic;
    };
    // Long and short directions alternate, so each case after the first has to undo what the
    // previous one left in the material.
    const Case cases[] = {
        {Vector3f(0, 3, 4), Vector3f(0, 0.6f, 0.8f), true}, // length 5
        {Vector3f(0, 0, 0.05f), Vector3f::zero, false},
        {Vector3f(-2, 0, 0), Vector3f(-1, 0, 0), true},
        {Vector3f::zero, Vector3f::zero, false},
        {Vector3f(0.1f, 0, 0), Vector3f(1, 0, 0), true}, // exactly 0.1 long is long enough
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        grooved.SetFrictionDirection2(c.direction);
        const tumble::MaterialDesc desc = grooved.Desc();
        EXPECT_NEAR(desc.dirOfAnisotropy.x, c.pushed.x, 1e-6f);
        EXPECT_NEAR(desc.dirOfAnisotropy.y, c.pushed.y, 1e-6f);
        EXPECT_NEAR(desc.dirOfAnisotropy.z, c.pushed.z, 1e-6f);
        EXPECT_EQ(desc.flags, others | (c.anisotropic ? (uint32_t)tumble::kMaterialAnisotropic : 0u));
        // The getter returns the vector exactly as given, (0, 3, 4) and not (0, 0.6, 0.8); only
        // the kit's description holds the unit form.
        EXPECT_EQ(grooved.GetFrictionDirection2(), c.direction);
    }
}

TEST_F(ColliderKinds, MaterialDefaultsAnisotropyAndInstances)
{
    PhysicMaterial& ice = MakeMaterial("Ice");
    EXPECT_FLOAT_EQ(ice.GetDynamicFriction(), 0.4f);
    EXPECT_FLOAT_EQ(ice.GetStaticFriction(), 0.4f);
    EXPECT_EQ(ice.GetBouncyness(), 0.0f);
    EXPECT_EQ(ice.GetFrictionCombine(), 0);
    EXPECT_EQ(ice.GetFrictionDirection2(), Vector3f::zero);
    struct Case
    {
        Vector3f direction;
        bool anisotropic;
    };
    const Case cases[] = {
        {Vector3f(0.05f, 0, 0), false}, {Vector3f(0, 0.1f, 0), true}, {Vector3f(0, 0, 3), true}};
    for (const Case& c : cases)
    {
        ice.SetFrictionDirection2(c.direction);
        const tumble::MaterialDesc desc = ice.Desc();
        EXPECT_EQ((desc.flags & tumble::kMaterialAnisotropic) != 0, c.anisotropic);
        if (c.anisotropic)
        {
            EXPECT_NEAR(Magnitude(FromKit(desc.dirOfAnisotropy)), 1.0f, 1e-5f);
        }
        EXPECT_EQ(ice.GetFrictionDirection2(), c.direction); // never normalised in place
    }

    // A collider's material instance: made once, named after its source, and a shared material stays.
    Zelvo::GameObject& a = Make("A", Vector3f::zero, {ClassID(BoxCollider)});
    Zelvo::GameObject& b = Make("B", Vector3f(3, 0, 0), {ClassID(BoxCollider)});
    Collider& colliderA = *a.QueryComponent<BoxCollider>();
    Collider& colliderB = *b.QueryComponent<BoxCollider>();
    colliderA.SetMaterial(ice.GetInstanceID());
    colliderB.SetMaterial(ice.GetInstanceID());
    EXPECT_EQ(colliderA.GetShape()->GetMaterial(), ice.GetMaterialIndex());
    // GetInstance copies a material that does not yet belong to this collider, but leaves the
    // collider on its old one; SetMaterial below makes the switch. Asking again with the
    // collider's own instance returns that instance.
    PhysicMaterial* instance = PhysicMaterial::GetInstance(colliderA.GetMaterialPtr(), &colliderA);
    // The copy is listed for deletion like the other materials.
    m_Assets.push_back(instance);
    EXPECT_EQ(instance->GetName(), "Ice (Instance)");
    EXPECT_FLOAT_EQ(instance->GetDynamicFriction(), 0.4f);
    colliderA.SetMaterial(instance->GetInstanceID());
    EXPECT_EQ(PhysicMaterial::GetInstance(colliderA.GetMaterialPtr(), &colliderA), instance);
    EXPECT_EQ(colliderA.GetShape()->GetMaterial(), instance->GetMaterialIndex());
    instance->SetBouncyness(0.9f);
    EXPECT_EQ(ice.GetBouncyness(), 0.0f);
    EXPECT_EQ(colliderB.GetMaterialPtr(), &ice);
    // With no source material the instance is still made, and takes its name from "Default".
    PhysicMaterial* fresh = PhysicMaterial::GetInstance(nullptr, &colliderB);
    m_Assets.push_back(fresh);
    EXPECT_EQ(fresh->GetName(), "Default (Instance)");
    // A material reference that names nothing gives index 0.
    colliderB.SetMaterial(a.GetInstanceID());
    // The ID passed in belongs to a game object, so it resolves to no material.
    EXPECT_EQ(colliderB.GetShape()->GetMaterial(), 0);
}

TEST_F(ColliderKinds, DefaultMaterialRefreshesOnBounceButNotOnFrictionAlone)
{
    PhysicMaterial& rubber = MakeMaterial("Rubber");
    // The scene keeps the default material's values at index 0, copied from the asset at this
    // call.
    m_Manager->SetDefaultMaterial(rubber.GetInstanceID());
    tumble::MaterialDesc scene;
    GetNxScene().GetMaterial(0, scene);
    EXPECT_FLOAT_EQ(scene.dynamicFriction, 0.4f);
    rubber.SetDynamicFriction(0.9f);
    GetNxScene().GetMaterial(0, scene);
    EXPECT_FLOAT_EQ(scene.dynamicFriction, 0.4f);
    // The bounce change sends the whole description, so the friction of 0.9 set earlier arrives
    // along with it.
    rubber.SetBouncyness(0.7f);
    GetNxScene().GetMaterial(0, scene);
    EXPECT_FLOAT_EQ(scene.restitution, 0.7f);
    EXPECT_FLOAT_EQ(scene.dynamicFriction, 0.9f);
    // ID 0 means no default asset, and index 0 falls back to a friction of 0.6.
    m_Manager->SetDefaultMaterial(0);
    GetNxScene().GetMaterial(0, scene);
    EXPECT_FLOAT_EQ(scene.dynamicFriction, 0.6f);
}

TEST_F(ColliderKinds, EmptiedSceneIsMadeAgainAndMaterialsKeepTheirSettings)
{
    PhysicMaterial& felt = MakeMaterial("Felt");
    felt.SetStaticFriction(0.8f);
    felt.SetBounceCombine(3);
    Zelvo::GameObject& box = Make("Box", Vector3f::zero, {ClassID(BoxCollider)});
    tumble::Scene* before = &GetNxScene();
    m_Manager->ResetScene();
    EXPECT_EQ(&GetNxScene(), before); // a scene with actors is kept
    DeleteObject(&box);
    // The box was the last object made, so its entry is the last one; leaving it would keep a
    // pointer to a deleted object.
    m_Objects.pop_back();
    m_Manager->ResetScene();
    EXPECT_EQ(GetNxScene().GetActorCount(), 0);
    EXPECT_FLOAT_EQ(felt.GetStaticFriction(), 0.8f);
    EXPECT_EQ(felt.GetBounceCombine(), 3);
    Zelvo::GameObject& again = Make("Again", Vector3f::zero, {ClassID(BoxCollider)});
    Collider& collider = *again.QueryComponent<BoxCollider>();
    collider.SetMaterial(felt.GetInstanceID());
    // The index is asked for again after the reset instead of being remembered from before, since
    // it belongs to the current scene's material table.
    EXPECT_EQ(collider.GetShape()->GetMaterial(), felt.GetMaterialIndex());
    tumble::MaterialDesc desc;
    // Reading 0.8 from the scene itself shows that the material was registered there with its
    // settings, not just that the asset remembers them.
    ASSERT_TRUE(GetNxScene().GetMaterial(felt.GetMaterialIndex(), desc));
    EXPECT_FLOAT_EQ(desc.staticFriction, 0.8f);
}
} // namespace
