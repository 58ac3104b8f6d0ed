// Box, sphere and capsule colliders: the capsule's dimensions under the lossy scale, and Reset fitting each
// kind to its game object's bounds as the player computes them (from the renderer or the mesh filter).

#include <gtest/gtest.h>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Tests/Dynamics/PhysicsTestScene.h"

namespace
{
using namespace physics_test;

const float kMin = 1e-5f;

void ExpectNear(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}

class PrimitiveColliders : public PhysicsScene
{
protected:
    void SetUp() override
    {
        PhysicsScene::SetUp();
        InstallRendererBoundsSource();
    }
    void TearDown() override
    {
        PhysicsScene::TearDown();
        DeleteObject(m_Mesh);
        SetGameObjectBoundsSource(nullptr);
    }

    /// An object scaled by 3 whose mesh filter shows a mesh spanning (0, 0, 0) to (2, 4, 6).
    Zelvo::GameObject& MeshObject(const char* name)
    {
        if (m_Mesh == nullptr)
        {
            m_Mesh = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
            m_Mesh->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)));
        }
        Zelvo::GameObject& gameObject = Make(name, Vector3f::zero, {ClassID(MeshFilter)});
        gameObject.QueryComponent<Transform>()->SetLocalScale(Vector3f(3, 3, 3));
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Mesh));
        return gameObject;
    }

    template <class T>
    T& Add(Zelvo::GameObject& gameObject)
    {
        std::string error;
        T* collider = static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr, &error));
        EXPECT_NE(collider, nullptr) << error;
        return *collider;
    }

    Mesh* m_Mesh = nullptr;
};

struct CapsuleCase
{
    const char* name;
    float radius;
    float height;
    Vector3f scale;
    int direction;
    float physicsRadius;
    float physicsHeight;
};

class CapsuleDimensions : public PrimitiveColliders, public testing::WithParamInterface<CapsuleCase>
{
};

TEST_P(CapsuleDimensions, FollowTheLossyScaleWithAFloor)
{
    const CapsuleCase& c = GetParam();
    Zelvo::GameObject& gameObject = Make("Capsule", Vector3f::zero, {ClassID(CapsuleCollider)});
    CapsuleCollider& capsule = *gameObject.QueryComponent<CapsuleCollider>();
    gameObject.QueryComponent<Transform>()->SetLocalScale(c.scale);
    capsule.SetDirection(c.direction);
    capsule.SetRadius(c.radius);
    capsule.SetHeight(c.height);
    float radius = 0.0f, height = 0.0f;
    capsule.GetScaledDimensions(radius, height);
    EXPECT_NEAR(radius, c.physicsRadius, 1e-6f);
    EXPECT_NEAR(height, c.physicsHeight, 1e-6f);
    // The live shape was resized by the setters.
    ASSERT_NE(capsule.GetShape(), nullptr);
    EXPECT_NEAR(capsule.GetShape()->GetRadius(), c.physicsRadius, 1e-6f);
    EXPECT_NEAR(capsule.GetShape()->GetHeight(), c.physicsHeight, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CapsuleDimensions,
                         testing::Values(
                             // The PhysX height runs between the cap centres: 2 - 2 x 0.5.
                             CapsuleCase{"Unit", 0.5f, 2.0f, Vector3f(1, 1, 1), 1, 0.5f, 1.0f},
                             // Shorter than its diameter: the caps overlap, the height floors.
                             CapsuleCase{"ShorterThanWide", 0.5f, 0.5f, Vector3f(1, 1, 1), 1, 0.5f, kMin},
                             // An X capsule still takes its height from the Y scale (3 x 1 - 2 x 0.25 x 4)
                             // and its radius from the larger of X and Z.
                             CapsuleCase{"XCapsuleUsesTheYScaleForHeight", 0.25f, 3.0f, Vector3f(4, 1, 1), 0,
                                         1.0f, 1.0f},
                             CapsuleCase{"NegativeScale", 0.5f, 2.0f, Vector3f(-2, -2, 1), 2, 1.0f, 2.0f},
                             CapsuleCase{"ZeroScale", 0.5f, 2.0f, Vector3f(0, 0, 0), 1, kMin, kMin}),
                         [](const testing::TestParamInfo<CapsuleCase>& info) { return info.param.name; });

TEST_F(PrimitiveColliders, AddedCollidersFitTheMeshOfAScaledObject)
{
    // Local bounds: centre (1, 2, 3), extents (1, 2, 3); the object's scale of 3 reaches only the shapes.
    BoxCollider& box = Add<BoxCollider>(MeshObject("Box"));
    ExpectNear(Vector3f(2, 4, 6), box.GetSize());
    ExpectNear(Vector3f(1, 2, 3), box.GetCenter());
    ASSERT_NE(box.GetShape(), nullptr);
    const tumble::Vec3 half = box.GetShape()->GetDimensions();
    ExpectNear(Vector3f(3, 6, 9), Vector3f(half.x, half.y, half.z));

    SphereCollider& sphere = Add<SphereCollider>(MeshObject("Sphere"));
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 3.0f);
    ExpectNear(Vector3f(1, 2, 3), sphere.GetCenter());
    ASSERT_NE(sphere.GetShape(), nullptr);
    EXPECT_FLOAT_EQ(sphere.GetShape()->GetRadius(), 9.0f);

    // Radius: the larger of the X and Z extents; height: twice the Y extent; standing along Y.
    CapsuleCollider& capsule = Add<CapsuleCollider>(MeshObject("Capsule"));
    EXPECT_FLOAT_EQ(capsule.GetRadius(), 3.0f);
    EXPECT_FLOAT_EQ(capsule.GetHeight(), 4.0f);
    EXPECT_EQ(capsule.GetDirection(), 1);
    ExpectNear(Vector3f(1, 2, 3), capsule.GetCenter());
}

TEST_F(PrimitiveColliders, WithoutBoundsResetGivesTheFixedDefaults)
{
    BoxCollider& box = Add<BoxCollider>(Make("Box", Vector3f::zero, {}));
    ExpectNear(Vector3f(1, 1, 1), box.GetSize());
    ExpectNear(Vector3f::zero, box.GetCenter());
    SphereCollider& sphere = Add<SphereCollider>(Make("Sphere", Vector3f::zero, {}));
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 0.5f);
    CapsuleCollider& capsule = Add<CapsuleCollider>(Make("Capsule", Vector3f::zero, {}));
    EXPECT_FLOAT_EQ(capsule.GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(capsule.GetHeight(), 1.0f);
    EXPECT_EQ(capsule.GetDirection(), 1);
}

TEST_F(PrimitiveColliders, ResetResizesAndReposesALiveShape)
{
    Zelvo::GameObject& gameObject = MeshObject("Box");
    BoxCollider& box = Add<BoxCollider>(gameObject);
    box.SetSize(Vector3f(1, 1, 1));
    box.SetCenter(Vector3f::zero);
    ASSERT_NE(box.GetShape(), nullptr);
    box.Reset();
    const tumble::Vec3 half = box.GetShape()->GetDimensions();
    ExpectNear(Vector3f(3, 6, 9), Vector3f(half.x, half.y, half.z));
    // The centre (1, 2, 3) scaled by 3 is where the static shape now sits.
    const tumble::Pose pose = box.GetShape()->GetGlobalPose();
    ExpectNear(Vector3f(3, 6, 9), Vector3f(pose.position.x, pose.position.y, pose.position.z));
}

// A static capsule is carried by its actor, like the object by its transform: a move of the object moves
// the actor to the capsule's pose and leaves the shape at the actor's origin.
TEST_F(PrimitiveColliders, StaticCapsuleMovesItsActor)
{
    Zelvo::GameObject& gameObject = Make("Capsule", Vector3f(2, 0, 0), {ClassID(CapsuleCollider)});
    CapsuleCollider& capsule = *gameObject.QueryComponent<CapsuleCollider>();
    capsule.SetCenter(Vector3f(0, 1, 0));
    capsule.SetDirection(0);
    ASSERT_NE(capsule.GetShape(), nullptr);
    ASSERT_EQ(capsule.GetShape()->GetActor().GetUserData(), nullptr) << "not a static actor";

    gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    const tumble::Pose actor = capsule.GetShape()->GetActor().GetGlobalPose();
    // The centre (0, 1, 0) of an unrotated object at (5, 0, 0); an X capsule turns 90 degrees about Z.
    ExpectNear(Vector3f(5, 1, 0), Vector3f(actor.position.x, actor.position.y, actor.position.z));
    const float halfTurn = std::sqrt(0.5f);
    EXPECT_NEAR(actor.rotation.x, 0.0f, 1e-5f);
    EXPECT_NEAR(actor.rotation.y, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(actor.rotation.z), halfTurn, 1e-5f);
    EXPECT_NEAR(std::fabs(actor.rotation.w), halfTurn, 1e-5f);
    EXPECT_GT(actor.rotation.z * actor.rotation.w, 0.0f);
    const tumble::Pose local = capsule.GetShape()->GetLocalPose();
    ExpectNear(Vector3f::zero, Vector3f(local.position.x, local.position.y, local.position.z));
    EXPECT_NEAR(std::fabs(local.rotation.w), 1.0f, 1e-5f);
}
} // namespace
