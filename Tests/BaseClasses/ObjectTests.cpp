#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Tests/BaseClasses/TestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ObjectTest : public testing::Test
{
protected:
    void SetUp() override { EnsureClassesInitialized(); }
};

TEST_F(ObjectTest, RuntimeObjectsCountDownByTwo)
{
    std::unique_ptr<Object> a(Object::Produce(kTestBaseClassID));
    std::unique_ptr<Object> b(Object::Produce(kTestBaseClassID));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_LT(a->GetInstanceID(), 0);
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
    EXPECT_EQ(Object::LookupInstanceID(a->GetInstanceID()), a.get());
    EXPECT_EQ(a->GetClassID(), kTestBaseClassID);
}

TEST_F(ObjectTest, ProduceWithExplicitIDKeepsTheCounter)
{
    std::unique_ptr<Object> before(Object::Produce(kTestBaseClassID));
    std::unique_ptr<Object> loaded(Object::Produce(kTestBaseClassID, 1000, 0));
    std::unique_ptr<Object> after(Object::Produce(kTestBaseClassID, 0, 0));
    EXPECT_EQ(loaded->GetInstanceID(), 1000);
    EXPECT_EQ(Object::LookupInstanceID(1000), loaded.get());
    EXPECT_EQ(after->GetInstanceID(), before->GetInstanceID() - 2);
}

TEST_F(ObjectTest, AbstractClassProducesNothingAndDropsTheRequestedID)
{
    EXPECT_EQ(Object::Produce(kTestAbstractClassID, 1002, 0), nullptr);
    EXPECT_EQ(Object::Produce(ClassID(NamedObject), 1004, 0), nullptr);
    EXPECT_EQ(Object::Produce(12345, 1006, 0), nullptr);
    std::unique_ptr<Object> next(Object::Produce(kTestBaseClassID));
    EXPECT_LT(next->GetInstanceID(), 0);
    EXPECT_EQ(Object::LookupInstanceID(1002), nullptr);
}

TEST_F(ObjectTest, DeleteObjectUnregisters)
{
    Object* object = Object::Produce(ClassID(EditorExtension));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), ClassID(EditorExtension));
    const int id = object->GetInstanceID();
    DeleteObject(object);
    EXPECT_EQ(Object::LookupInstanceID(id), nullptr);
    DeleteObject(nullptr);
}
} // namespace
