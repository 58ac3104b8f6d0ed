// The primitive shapes: names, their mesh filter, and shapes outside the table.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/Primitives.h"
#include "Tests/Filters/MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(Primitives, EachShapeIsNamedAndCarriesAMeshFilter)
{
    EnsureMeshEngineInitialized();
    const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane"};
    for (int type = 0; type < 5; ++type)
    {
        LogCapture quiet; // the collider and renderer classes may not be there to add
        Zelvo::GameObject* go = CreatePrimitive(type);
        quiet.Take();
        ASSERT_NE(go, nullptr) << type;
        EXPECT_EQ(go->GetName(), names[type]);
        EXPECT_NE(go->FindComponentByClass(ClassID(MeshFilter)), nullptr);
        EXPECT_NE(go->FindComponentByClass(ClassID(Transform)), nullptr);
        DeleteObject(go);
    }
    EXPECT_EQ(CreatePrimitive(5), nullptr);
    EXPECT_EQ(CreatePrimitive(-1), nullptr);
}
} // namespace
