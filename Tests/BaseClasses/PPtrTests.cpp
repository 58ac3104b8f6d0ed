/*
 * Checks two reference types, PPtr, which goes on holding an instance ID after it is followed, and
 * TaggedPPtr, whose single word changes from a marked ID to a plain pointer on first access.
 * Targets are either live objects, whose generated IDs are negative, or objects known by a
 * positive ID that a load has to produce. The fixture's RecordingHooks plays the part of the
 * storage, so its list of loads shows whether following a reference asked for an object, and how
 * often.
 */
#include "Runtime/BaseClasses/PPtr.h"
#include "Tests/BaseClasses/TestClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
// The hooks are a member, so each test gets a new set with empty lists, installed before SetUp
// runs and taken out again when the fixture is destroyed.
class PPtrTest : public testing::Test
{
protected:
    void SetUp() override { EnsureClassesInitialized(); }
    RecordingHooks hooks;
};

TEST_F(PPtrTest, NullReferenceNeverAsksThePersistentManager)
{
    PPtr<TestBaseObject> empty;
    EXPECT_EQ(static_cast<TestBaseObject*>(empty), nullptr);
    EXPECT_TRUE(empty.IsNull());
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(hooks.loads.empty());
}

TEST_F(PPtrTest, FollowsLiveObjectsAndLoadsOthersOnce)
{
    std::unique_ptr<TestBaseObject> live(static_cast<TestBaseObject*>(Object::Produce(kTestBaseClassID)));
    PPtr<TestBaseObject> toLive = live.get();
    EXPECT_EQ(toLive.GetInstanceID(), live->GetInstanceID());
    EXPECT_EQ(static_cast<TestBaseObject*>(toLive), live.get());
    EXPECT_EQ(toLive->GetInstanceID(), live->GetInstanceID());

    hooks.availableIDs = {2040};
    PPtr<TestBaseObject> toFile = PPtr<TestBaseObject>::FromInstanceID(2040);
    EXPECT_TRUE(toFile.IsValid());
    // No live object has the ID 2040 yet, so the first conversion loads one through the hooks. The
    // second finds it alive, which leaves a single 2040 in the list of loads.
    TestBaseObject* first = toFile;
    TestBaseObject* second = toFile;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(hooks.loads, (std::vector<int>{2040}));
    EXPECT_EQ(toFile.GetInstanceID(), 2040) << "following does not change the reference";
    // A reference does not own what it loaded, so the test has to delete the object itself.
    delete first;

    PPtr<TestBaseObject> missing = PPtr<TestBaseObject>::FromInstanceID(2042);
    EXPECT_EQ(static_cast<TestBaseObject*>(missing), nullptr);
    EXPECT_FALSE(missing.IsValid());
}

TEST_F(PPtrTest, ComparesByInstanceID)
{
    PPtr<Object> a = PPtr<Object>::FromInstanceID(-10);
    PPtr<Object> b;
    b.SetInstanceID(-10);
    EXPECT_TRUE(a == b);
    b = nullptr;
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a < b);

    // Inside pairs too: neither by address nor by following the references (2042 and 2044 load nothing).
    const std::set<std::pair<int, PPtr<Object>>> sorted = {{1, PPtr<Object>::FromInstanceID(2044)},
                                                           {1, PPtr<Object>::FromInstanceID(2042)},
                                                           {0, PPtr<Object>::FromInstanceID(2046)}};
    // The int decides first, which puts 2046 (with 0) in front; the two entries with 1 then follow
    // by ID, 2042 before 2044, although 2044 was listed first.
    std::vector<int> order;
    for (const auto& entry : sorted)
        order.push_back(entry.second.GetInstanceID());
    EXPECT_EQ(order, (std::vector<int>{2046, 2042, 2044}));
    EXPECT_TRUE(hooks.loads.empty());
}

TEST_F(PPtrTest, TypeStringIsBuiltOncePerClass)
{
    EXPECT_STREQ(PPtr<EditorExtension>::GetTypeString(), "PPtr<EditorExtension>");
    // EXPECT_EQ on two C strings compares addresses, so both calls must return the same buffer.
    // EXPECT_STREQ compares only the text.
    EXPECT_EQ(PPtr<EditorExtension>::GetTypeString(), PPtr<EditorExtension>::GetTypeString());
    EXPECT_STREQ(TaggedPPtr<Object>::GetTypeString(), "PPtr<Object>");
}

TEST_F(PPtrTest, TaggedNullFromFileResolvesToZero)
{
    TaggedPPtr<TestBaseObject> reference = TaggedPPtr<TestBaseObject>::FromInstanceID(0);
    // An ID of 0 that is not yet resolved is the word 1, just the mark; Get turns it into 0
    // without asking the hooks.
    EXPECT_EQ(reference.GetWord(), 1u);
    EXPECT_EQ(reference.GetInstanceID(), 0);
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_EQ(reference.GetWord(), 0u);
    EXPECT_TRUE(hooks.loads.empty());
}

TEST_F(PPtrTest, TaggedResolvesOnFirstAccessAndKeepsThePointer)
{
    std::unique_ptr<TestBaseObject> live(static_cast<TestBaseObject*>(Object::Produce(kTestBaseClassID)));
    const int id = live->GetInstanceID();
    ASSERT_LT(id, 0);
    TaggedPPtr<TestBaseObject> reference = TaggedPPtr<TestBaseObject>::FromInstanceID(id);
    EXPECT_TRUE(reference.IsUnresolved());
    // A negative ID survives the pointer-sized word.
    EXPECT_EQ(reference.GetInstanceID(), id);
    EXPECT_EQ(reference.Get(), live.get());
    EXPECT_FALSE(reference.IsUnresolved());
    // The word is now the bare address with no room for the ID, so the next GetInstanceID has to
    // take it from the object.
    EXPECT_EQ(reference.GetWord(), reinterpret_cast<std::uintptr_t>(live.get()));
    EXPECT_EQ(reference.GetInstanceID(), id);

    TaggedPPtr<TestBaseObject> direct = live.get();
    EXPECT_EQ(direct.GetInstanceID(), id);
    EXPECT_EQ(direct->GetInstanceID(), id);
}

TEST_F(PPtrTest, TaggedReferenceToAnUnloadableObjectBecomesNull)
{
    TaggedPPtr<TestBaseObject> reference = TaggedPPtr<TestBaseObject>::FromInstanceID(2050);
    EXPECT_EQ(reference.Get(), nullptr);
    // A failed load is final: the word becomes null, the ID 2050 is lost, and the second Get
    // causes no further load.
    EXPECT_EQ(reference.GetInstanceID(), 0);
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_EQ(hooks.loads, (std::vector<int>{2050}));
}
} // namespace
