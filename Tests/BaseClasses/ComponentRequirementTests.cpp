/*
 * Checks which classes a component class requires and which classes allow multiple instances. The
 * fixture prepares the class table before each test, and the tests query the static
 * ComponentRequirements by class ID, comparing whole lists so that order counts too. The last test
 * also adds requirements by class name, which go into the same shared table that the queries read.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Tests/BaseClasses/SceneTestClasses.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
class ComponentRequirementTest : public testing::Test
{
protected:
    void SetUp() override { EnsureSceneInitialized(); }
};

TEST_F(ComponentRequirementTest, RequirementsExtendToDerivedClasses)
{
    // Class ID -> required class IDs for the whole class table; every other class requires nothing.
    const std::map<int, std::vector<int>> expected = {
        {12, {4}},  {15, {4}},   {20, {4}},   {23, {4}},  {25, {4}},   {26, {4}},   {33, {4}},  {45, {20}},
        {54, {4}},  {56, {4}},   {57, {54}},  {59, {54}}, {64, {4}},   {65, {4}},   {67, {20}}, {75, {54}},
        {76, {4}},  {81, {4}},   {82, {4}},   {92, {20}}, {96, {4}},   {102, {4}},  {108, {4}}, {120, {4}},
        {122, {4}}, {124, {20}}, {125, {20}}, {131, {4}}, {132, {4}},  {133, {4}},  {135, {4}}, {136, {4}},
        {137, {4}}, {138, {54}}, {140, {4}},  {143, {4}}, {144, {54}}, {145, {54}}, {146, {4}}, {153, {54}},
    };
    for (int classID = 0; classID <= 157; classID++)
    {
        auto found = expected.find(classID);
        const std::vector<int> wanted = found == expected.end() ? std::vector<int>{} : found->second;
        // The lists hold direct requirements and are not followed further: 45 needs 20 and 20
        // needs 4, yet the list for 45 is just {20}. IDs absent from the map must give an empty
        // list, so a stray requirement fails as well.
        EXPECT_EQ(ComponentRequirements::GetRequiredClasses(classID), wanted) << "class " << classID;
    }
}

TEST_F(ComponentRequirementTest, MultipleAllowedOnlyForTheNamedClasses)
{
    for (int classID : {59, 138, 144, 153, 82, 45, 114, 148})
        EXPECT_TRUE(ComponentRequirements::AllowsMultiple(classID)) << classID;
    // Exact class only: neither the joint base nor other derived joints, and no collider.
    for (int classID : {57, 145, 65, 56, 4, 8, kRecordingComponentClassID})
        EXPECT_FALSE(ComponentRequirements::AllowsMultiple(classID)) << classID;
}

TEST_F(ComponentRequirementTest, ListsAreKeptSortedWithoutDuplicates)
{
    const std::vector<int>& first = ComponentRequirements::GetRequiredClasses(137);
    // Compares addresses: a second query has to hand back the same stored list, not an equal copy.
    EXPECT_EQ(&ComponentRequirements::GetRequiredClasses(137), &first);

    ComponentRequirements::AddRequirement("MismatchedHandlerComponent", "Camera");
    ComponentRequirements::AddRequirement("MismatchedHandlerComponent", "Transform");
    ComponentRequirements::AddRequirement("MismatchedHandlerComponent", "Camera");
    // Camera, Transform, Camera goes in and {4, 20} comes out: ascending by ID, with the repeat
    // merged.
    EXPECT_EQ(ComponentRequirements::GetRequiredClasses(kMismatchedHandlerComponentClassID),
              (std::vector<int>{4, 20}));
    // Unknown names enter nothing.
    ComponentRequirements::AddRequirement("NoSuchClass", "Transform");
    ComponentRequirements::AddRequirement("QuietComponent", "NoSuchClass");
    EXPECT_EQ(ComponentRequirements::GetRequiredClasses(-1), std::vector<int>{});
}
} // namespace
