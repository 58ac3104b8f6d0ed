/*
 * Checks InstanceIDRemapper, which pairs file keys (local ID and file index) with instance IDs, in
 * two ways. A seeded random run applies the same operations to the remapper and to a model made of
 * ordered maps, comparing each ID handed out at once and the whole state every 500 steps. A second
 * test counts nodes in the shared pools to see which keys and IDs leave the dense tables, and that
 * all nodes return when the remapper is destroyed.
 */
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PoolAllocator.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace
{
/// The remapper's contract kept in ordered maps: what the tables and their spill-overs must answer.
struct RemapperModel
{
    std::map<ObjectFileKey, SInt32> idOfKey;
    std::map<SInt32, ObjectFileKey> keyOfID;
    // Keys removed with remember set, each with the ID it gets back when it is next asked for.
    std::map<ObjectFileKey, SInt32> reusable;
    SInt32 highest = 0;

    SInt32 GetOrCreate(const ObjectFileKey& key)
    {
        auto found = idOfKey.find(key);
        if (found != idOfKey.end())
            return found->second;
        SInt32 id;
        auto again = reusable.find(key);
        if (again != reusable.end())
        {
            id = again->second;
            reusable.erase(again);
        }
        else
            id = highest += 2;
        // New IDs are even and start at 2, since highest starts at 0. Taking back a remembered ID
        // leaves highest alone, so it counts only the IDs handed out afresh.
        idOfKey[key] = id;
        keyOfID[id] = key;
        return id;
    }
    void Remove(SInt32 id, bool remember)
    {
        auto found = keyOfID.find(id);
        if (found == keyOfID.end())
            return;
        if (remember)
            reusable[found->second] = id;
        idOfKey.erase(found->second);
        // Erased last, because the lines above still read the key through this iterator.
        keyOfID.erase(found);
    }
    // Binds id and key to each other and first drops the pair each belonged to. With 2 bound to A
    // and 4 to B, binding 2 to B leaves just that pair: A has no ID and 4 has no key. Highest does
    // not move, even for a larger id.
    void SetupRemapping(SInt32 id, const ObjectFileKey& key)
    {
        auto oldKey = keyOfID.find(id);
        if (oldKey != keyOfID.end())
        {
            idOfKey.erase(oldKey->second);
            keyOfID.erase(oldKey);
        }
        auto oldID = idOfKey.find(key);
        if (oldID != idOfKey.end())
        {
            keyOfID.erase(oldID->second);
            idOfKey.erase(oldID);
        }
        idOfKey[key] = id;
        keyOfID[id] = key;
        // Otherwise an ID remembered from an earlier removal would come back after the binding
        // made here is itself removed without being remembered.
        reusable.erase(key);
    }
};

// Must return void, as the ASSERT macros leave the function with a plain return; a failure ends
// this check but not the caller's loop.
void ExpectSameAnswers(const InstanceIDRemapper& remapper, const RemapperModel& model, int step)
{
    ASSERT_EQ(remapper.GetHighestInstanceID(), model.highest) << step;
    for (const auto& [id, key] : model.keyOfID)
    {
        ObjectFileKey found;
        ASSERT_TRUE(remapper.InstanceIDToFileKey(id, found)) << "step " << step << " id " << id;
        ASSERT_EQ(found, key) << "step " << step << " id " << id;
    }
    // IDs without a key: in and around the handed-out range, and the odd, negative and far ones.
    for (SInt32 id : {0, -2, -7, 1, 3, model.highest + 2, model.highest + 4096, 2000000000})
    {
        ObjectFileKey found;
        ASSERT_EQ(remapper.InstanceIDToFileKey(id, found), model.keyOfID.count(id) != 0)
            << "step " << step << " id " << id;
    }
    for (SInt32 id = 2; id <= model.highest; id += 2)
        ASSERT_EQ(remapper.InstanceIDToFileIndex(id),
                  model.keyOfID.count(id) ? model.keyOfID.at(id).fileIndex : -1)
            << "step " << step << " id " << id;
    for (SInt32 fileIndex : {-1, 0, 1, 5000})
    {
        std::vector<SInt32> ids;
        remapper.GetInstanceIDsOfFile(fileIndex, ids);
        std::vector<SInt32> expected;
        // The vectors are compared element by element, so the remapper must list a file's IDs in
        // key order, not in ID order.
        for (const auto& [key, id] : model.idOfKey)
            if (key.fileIndex == fileIndex)
                expected.push_back(id);
        ASSERT_EQ(ids, expected) << "step " << step << " file " << fileIndex;
    }
}

// Local IDs are mostly the small dense numbers files use, with negative, far and huge ones among them, so
// keys move between the tables and the spill-overs (a far key spilled early lies inside the table later).
TEST(InstanceIDRemapper, AnswersLikeOrderedMapsThroughTablesAndSpillOvers)
{
    std::mt19937 random(7);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const SInt32 fileIndices[] = {0, 1, -1, 5000};
    // One draw in ten gives -49 to 0, one 3000 to 5999, one the four numbers up to 2000000000, and
    // the other seven 0 to 2499.
    auto localID = [&]() -> SInt32
    {
        switch (pick(10))
        {
        case 0:
            return -pick(50);
        case 1:
            return 3000 + pick(3000);
        case 2:
            return 2000000000 - pick(4);
        default:
            return pick(2500);
        }
    };

    InstanceIDRemapper remapper;
    RemapperModel model;
    for (int step = 0; step < 6000; ++step)
    {
        // Braces evaluate from left to right, so the fixed seed yields the same keys with every
        // compiler.
        const ObjectFileKey key{localID(), fileIndices[pick(10) < 7 ? pick(2) : pick(4)]};
        // Of twenty draws, 14 create or look up, 3 remove and 3 bind; a removal drawn while the
        // model is empty becomes a binding, which also keeps pick from dividing by zero.
        const int operation = pick(20);
        if (operation < 14)
            ASSERT_EQ(remapper.GetOrCreateInstanceID(key.fileIndex, key.localID), model.GetOrCreate(key))
                << step;
        else if (operation < 17 && !model.keyOfID.empty())
        {
            auto known = model.keyOfID.begin();
            std::advance(known, pick(static_cast<int>(model.keyOfID.size())));
            const SInt32 id = known->first;
            const bool remember = pick(2) == 0;
            remapper.Remove(id, remember);
            model.Remove(id, remember);
        }
        else
        {
            // Bound IDs: run-time ones (negative), none (0), odd ones, far ones that are never handed out,
            // and IDs the remapper handed out.
            const SInt32 choices[] = {-2 - 2 * pick(100), 0, 1 + 2 * pick(100), 1000000 + 2 * pick(1000),
                                      model.highest > 0 ? 2 + 2 * pick(model.highest / 2) : 2};
            // The last choice covers the range handed out so far: with highest 10 it is 2 + 2 *
            // pick(5), the even numbers 2 to 10, whether or not they are still bound.
            const SInt32 id = choices[pick(5)];
            remapper.SetupRemapping(id, key);
            model.SetupRemapping(id, key);
        }
        if (step % 500 == 0 || step == 5999)
            ExpectSameAnswers(remapper, model, step);
    }
}
TEST(InstanceIDRemapper, KeepsItsMapNodesInTheSharedPoolsAndGivesThemBack)
{
    // The pools are shared by the process, so the test compares against this starting count and
    // not against zero.
    const int before = GetSharedMemoryPoolsAllocatedCount();
    {
        InstanceIDRemapper remapper;
        const SInt32 id = remapper.GetOrCreateInstanceID(0, 1);
        EXPECT_EQ(GetSharedMemoryPoolsAllocatedCount(), before) << "the tables hold dense keys";
        remapper.GetOrCreateInstanceID(0, -5);
        EXPECT_EQ(GetSharedMemoryPoolsAllocatedCount(), before + 1) << "a negative local ID spills over";
        remapper.Remove(id, true);
        EXPECT_EQ(GetSharedMemoryPoolsAllocatedCount(), before + 2) << "the ID waits to be reused";
        EXPECT_EQ(remapper.GetOrCreateInstanceID(0, 1), id);
        EXPECT_EQ(GetSharedMemoryPoolsAllocatedCount(), before + 1);
        // ObjectFileKey takes the local ID first, GetOrCreateInstanceID the file index first. The
        // ID and the key each need a node, one for each direction.
        remapper.SetupRemapping(-8, ObjectFileKey{-7, 0});
        EXPECT_EQ(GetSharedMemoryPoolsAllocatedCount(), before + 3) << "a run-time ID and its key spill over";
    }
    EXPECT_EQ(GetSharedMemoryPoolsAllocatedCount(), before);
}
} // namespace
