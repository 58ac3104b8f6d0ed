/*
 * Covers the life of an Object: getting an instance ID, being registered in the ID map, carrying
 * flags and a managed wrapper, being loaded on demand, and being destroyed. Objects made in mode 0
 * enter the global map, while those made in mode 1 stay out of it, and many tests tell the two
 * apart through LookupInstanceID. Hooks stand in for persistence and the scripting runtime and
 * record what they were asked to do. The last part stresses the memory that objects of different
 * sizes are placed in.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Tests/BaseClasses/TestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
    // Automatic IDs are negative and go down in steps of two, so an object that gets -10 is
    // followed by one with -12.
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
    EXPECT_EQ(Object::LookupInstanceID(a->GetInstanceID()), a.get());
    EXPECT_EQ(a->GetClassID(), kTestBaseClassID);
    EXPECT_EQ(a->GetClassName(), "TestBaseObject");
}

TEST_F(ObjectTest, ProduceWithExplicitIDKeepsTheCounter)
{
    std::unique_ptr<Object> before(Object::Produce(kTestBaseClassID));
    std::unique_ptr<Object> loaded(Object::Produce(kTestBaseClassID, 1000, 0));
    // An ID of 0 asks for the next automatic one. The explicit 1000 in between must not use up a
    // step, so this object comes directly after the first.
    std::unique_ptr<Object> after(Object::Produce(kTestBaseClassID, 0, 0));
    EXPECT_EQ(loaded->GetInstanceID(), 1000);
    EXPECT_EQ(Object::LookupInstanceID(1000), loaded.get());
    EXPECT_EQ(after->GetInstanceID(), before->GetInstanceID() - 2);
}

TEST_F(ObjectTest, AbstractOrUnknownClassProducesNothingAndDropsTheRequestedID)
{
    EXPECT_EQ(Object::Produce(kTestAbstractClassID, 1002, 0), nullptr);
    EXPECT_EQ(Object::Produce(ClassID(NamedObject), 1004, 0), nullptr);
    EXPECT_EQ(Object::Produce(ClassID(Object), 1006, 0), nullptr);
    EXPECT_EQ(Object::Produce(12345, 1008, 0), nullptr);
    // The IDs requested by the failed calls must not linger: the next object takes an automatic,
    // negative ID and not one of 1002 to 1008.
    std::unique_ptr<Object> next(Object::Produce(kTestBaseClassID));
    EXPECT_LT(next->GetInstanceID(), 0);
    EXPECT_EQ(Object::LookupInstanceID(1002), nullptr);
}

TEST_F(ObjectTest, FreshObjectFlags)
{
    std::unique_ptr<Object> object(Object::Produce(kTestBaseClassID));
    // Bit 1 set, bit 0 clear, not persistent, no hide flags.
    EXPECT_EQ(object->GetFlagByte(), 0x02);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_EQ(object->GetGCHandle(), 0u);
    EXPECT_EQ(object->GetCachedMonoObject(), nullptr);

    // Hide flags have four bits and sit in the upper half of the flag byte. 0x1F is cut to 15, and
    // 15 * 16 + 2 gives 0xF2, with the lower bits untouched.
    object->SetHideFlags(0x1F);
    EXPECT_EQ(object->GetHideFlags(), 15);
    EXPECT_EQ(object->GetFlagByte(), 0xF2);
    object->SetHideFlags(13);
    object->SetDirty();
    // Before this call the byte holds hide flags 13 and both low bits, 0xD3. Clearing the links
    // removes the hide flags and keeps the dirty state, leaving 0x03.
    object->ClearLinksAfterCopy();
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_EQ(object->GetFlagByte(), 0x03);
    object->SetIsPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    object->SetIsPersistent(false);
    EXPECT_EQ(object->GetFlagByte(), 0x03);
}

TEST_F(ObjectTest, OtherModesMakeUnregisteredObjects)
{
    // Constructed directly in mode 1, an object has neither an ID nor flags. Produce in the same
    // mode does assign the requested ID but does not register it.
    std::unique_ptr<Object> bare(new TestBaseObject(1));
    EXPECT_EQ(bare->GetInstanceID(), 0);
    EXPECT_EQ(bare->GetFlagByte(), 0);

    std::unique_ptr<Object> copy(Object::Produce(kTestBaseClassID, 1010, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetInstanceID(), 1010);
    EXPECT_EQ(Object::LookupInstanceID(1010), nullptr);
}

TEST_F(ObjectTest, DestroyingAnUnregisteredCopyLeavesTheLiveObjectOfItsID)
{
    std::unique_ptr<Object> live(Object::Produce(kTestBaseClassID, 1012, 0));
    Object* copy = Object::Produce(kTestBaseClassID, 1012, 1);
    // The copy shares its ID with a registered object. Its destructor must not remove the map
    // entry by ID alone, or the live object could no longer be found; the entry has to belong to
    // the object being destroyed.
    delete copy;
    EXPECT_EQ(Object::LookupInstanceID(1012), live.get());
}

TEST_F(ObjectTest, DeleteObjectDetachesUnregistersAndKillsTheWrapper)
{
    RecordingHooks hooks;
    Object* object = Object::Produce(ClassID(EditorExtension));
    ASSERT_NE(object, nullptr);
    const int id = object->GetInstanceID();
    FakeWrapper wrapper{id, object};
    Object::SetManagedReference(object, wrapper.AsMono());
    EXPECT_EQ(object->GetCachedMonoObject(), wrapper.AsMono());
    // The handle is read now because the object is gone after DeleteObject, and the list of freed
    // handles is compared with it.
    const std::uint32_t handle = object->GetGCHandle();
    EXPECT_NE(handle, 0u);

    DeleteObject(object);
    EXPECT_EQ(Object::LookupInstanceID(id), nullptr);
    // The wrapper outlives the object, so its native pointer must be cleared or it would point to
    // freed memory.
    EXPECT_EQ(wrapper.native, nullptr);
    EXPECT_EQ(hooks.freedHandles, (std::vector<std::uint32_t>{handle}));
    EXPECT_EQ(hooks.unpersisted, (std::vector<std::pair<int, int>>{{id, 1}}));

    DeleteObject(nullptr);
    // The count is still 1: deleting null does not reach the persistence hook.
    EXPECT_EQ(hooks.unpersisted.size(), 1u);
}

TEST_F(ObjectTest, UnlinkingTheWrapper)
{
    RecordingHooks hooks;
    std::unique_ptr<Object> object(Object::Produce(kTestBaseClassID));
    // Without a handle there is nothing to release.
    Object::SetManagedReference(object.get(), nullptr);
    EXPECT_TRUE(hooks.freedHandles.empty());

    FakeWrapper wrapper{object->GetInstanceID(), object.get()};
    Object::SetManagedReference(object.get(), wrapper.AsMono());
    Object::SetManagedReference(object.get(), nullptr);
    EXPECT_EQ(wrapper.native, nullptr);
    EXPECT_EQ(object->GetGCHandle(), 0u);
    EXPECT_EQ(object->GetCachedMonoObject(), nullptr);
    // Setting the wrapper and then clearing it frees exactly one handle, and clearing an object
    // that never had one frees none.
    EXPECT_EQ(hooks.freedHandles.size(), 1u);
}

TEST_F(ObjectTest, AvailabilityAndLoadingGoThroughThePersistenceHooks)
{
    // These two checks come before the hooks exist: without them an ID that is not in memory is
    // neither available nor loadable.
    EXPECT_EQ(LoadObjectByInstanceID(1020), nullptr);
    EXPECT_FALSE(Object::IsInstanceIDAvailable(1020));

    RecordingHooks hooks;
    hooks.availableIDs = {1020};
    EXPECT_TRUE(Object::IsInstanceIDAvailable(1020));
    EXPECT_FALSE(Object::IsInstanceIDAvailable(1022));
    EXPECT_EQ(LoadObjectByInstanceID(0), nullptr);
    // ID 0 stands for no object and is turned away before the load hook is asked.
    EXPECT_TRUE(hooks.loads.empty());

    std::unique_ptr<Object> loaded(LoadObjectByInstanceID(1020));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 1020);
    // Lookup never loads.
    EXPECT_EQ(Object::LookupInstanceID(1022), nullptr);
    EXPECT_EQ(hooks.loads, (std::vector<int>{1020}));
    hooks.availableIDs.clear();
    // The hooks no longer offer 1020, but the object is in memory, and that alone makes its ID
    // available.
    EXPECT_TRUE(Object::IsInstanceIDAvailable(1020));
}

TEST_F(ObjectTest, FindAllDerivedObjectsWalksTheMapInItsOrder)
{
    std::unique_ptr<Object> base(Object::Produce(kTestBaseClassID));
    std::unique_ptr<Object> derived(Object::Produce(kTestDerivedClassID));
    std::unique_ptr<Object> other(Object::Produce(ClassID(EditorExtension)));

    // A null list asks for the count alone. The count of 2 covers the class and those derived from
    // it, and it holds only if no other test has left such an object alive.
    EXPECT_EQ(Object::FindAllDerivedObjects(kTestBaseClassID, nullptr), 2);
    std::vector<int> ids;
    EXPECT_EQ(Object::FindAllDerivedObjects(kTestBaseClassID, &ids), 2);
    // The expected order is taken from the map itself, since it follows the buckets and not the
    // order of creation. With 193 buckets, for example, -4 falls into bucket 106 and -2 into 107,
    // so the later ID comes first.
    std::vector<int> expected;
    for (const InstanceIDMap::Node& entry : GetInstanceIDMap())
        if (entry.object == base.get() || entry.object == derived.get())
            expected.push_back(entry.id);
    EXPECT_EQ(ids, expected);

    std::vector<Object*> pointers;
    EXPECT_EQ(Object::FindAllDerivedObjectPointers(kTestDerivedClassID, &pointers), 1);
    EXPECT_EQ(pointers, (std::vector<Object*>{derived.get()}));
    EXPECT_TRUE(Object::DerivesFromClass(derived.get(), ClassID(EditorExtension)));
    EXPECT_FALSE(Object::DerivesFromClass(base.get(), kTestDerivedClassID));
    // Null derives from nothing, not even from Object.
    EXPECT_FALSE(Object::DerivesFromClass(nullptr, ClassID(Object)));
}

TEST_F(ObjectTest, DisallowImmediateDestructionFlag)
{
    EXPECT_FALSE(GetDisallowImmediateDestruction());
    SetDisallowImmediateDestruction(true);
    EXPECT_TRUE(GetDisallowImmediateDestruction());
    // The flag is global, so it is put back to keep it from affecting later tests.
    SetDisallowImmediateDestruction(false);
    EXPECT_FALSE(GetDisallowImmediateDestruction());
}

// Objects of assorted sizes (pooled, at the pooled limit, beyond it and over-aligned), made unregistered.
template <std::size_t kBytes>
class PaddedObject : public Object
{
public:
    // Mode 1 keeps these thousands of objects out of the instance ID map, so the test exercises
    // the memory alone.
    PaddedObject() : Object(1) {}
    unsigned char payload[kBytes];
};
class alignas(64) OverAlignedObject : public Object
{
public:
    OverAlignedObject() : Object(1) {}
    unsigned char payload[40];
};

/// Makes an object, stamps its payload with its index and keeps it, so overlapping blocks show.
struct MadeObject
{
    // The payload's address and size are stored here because the concrete type is no longer known
    // behind the Object pointer.
    Object* object;
    unsigned char* payload;
    std::size_t size;
};
template <class T>
MadeObject Make(std::vector<MadeObject>& made)
{
    T* object = new T();
    const MadeObject entry{object, object->payload, sizeof(object->payload)};
    // The stamp is the object's index in the list, taken before it is appended and cut to one
    // byte: object 300 is stamped 300 - 256 = 44.
    std::fill(entry.payload, entry.payload + entry.size, static_cast<unsigned char>(made.size()));
    made.push_back(entry);
    return entry;
}

bool PayloadIntact(const MadeObject& entry, std::size_t index)
{
    // The index is cut to a byte in the same way as when stamping, so lists longer than 256
    // entries compare correctly.
    return std::all_of(entry.payload, entry.payload + entry.size,
                       [&](unsigned char b) { return b == static_cast<unsigned char>(index); });
}

TEST_F(ObjectTest, ObjectMemoryIsAlignedDistinctAndReusedAcrossSizes)
{
    std::vector<MadeObject> made;
    // Several pools' worth of blocks, with frees in between so that freed blocks are handed out again.
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 700; ++i)
        {
            Make<PaddedObject<1>>(made);
            Make<PaddedObject<100>>(made);
            // Subtracting the base size brings the whole object to 1024 bytes, the pooled limit.
            if (i % 7 == 0)
                Make<PaddedObject<1024 - sizeof(Object)>>(made);
            if (i % 50 == 0)
            {
                Make<PaddedObject<3000>>(made);
                Make<OverAlignedObject>(made);
            }
        }
        // Free every third object, oldest first, re-stamping the survivors' indices as they move down.
        std::vector<MadeObject> kept;
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            // The check runs before each object's own deletion, with earlier ones already freed,
            // so it also notices a free that writes into a neighbouring block.
            ASSERT_TRUE(PayloadIntact(made[i], i)) << "object " << i << " of round " << round;
            if (i % 3 == 0)
                delete made[i].object;
            else
                kept.push_back(made[i]);
        }
        made = kept;
        // Survivors have moved to lower indices, for example object 1 to index 0, and the stamp
        // must match the new index for the next check. New objects of the following round continue
        // from the current size of the list.
        for (std::size_t i = 0; i < made.size(); ++i)
            std::fill(made[i].payload, made[i].payload + made[i].size, static_cast<unsigned char>(i));
    }
    for (std::size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_TRUE(PayloadIntact(made[i], i)) << "object " << i;
        // A payload of 40 bytes identifies OverAlignedObject, as none of the other classes made
        // here has that size. It needs 64-byte alignment, the rest the platform's maximum default.
        const std::size_t alignment = made[i].size == 40 ? 64 : alignof(std::max_align_t);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made[i].object) % alignment, 0u) << "object " << i;
    }
    for (const MadeObject& entry : made)
        delete entry.object;
}

TEST_F(ObjectTest, BasesOfSceneObjectsAndNamedAssets)
{
    std::unique_ptr<Object> extension(Object::Produce(ClassID(EditorExtension)));
    ASSERT_NE(extension, nullptr);
    EXPECT_FALSE(static_cast<EditorExtension*>(extension.get())->IsPrefab());
    EXPECT_EQ(extension->GetName(), "");
    // An EditorExtension has no storage for a name: setting one is accepted without effect and the
    // name stays empty.
    extension->SetName("ignored");
    EXPECT_EQ(extension->GetName(), "");

    std::unique_ptr<Object> named(Object::Produce(kTestNamedClassID));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetName(), "");
    // The flags are zeroed so that any bit seen afterwards was set by SetName. An unchanged name
    // leaves 0, and a changed one sets both low bits, giving 0x03.
    named->SetFlagByte(0);
    named->SetName("");
    EXPECT_EQ(named->GetFlagByte(), 0) << "the same name leaves the dirty bits";
    named->SetName("Rock");
    EXPECT_EQ(named->GetName(), "Rock");
    EXPECT_EQ(named->GetFlagByte(), 0x03);
}
} // namespace
