/*
 * Tests the persistent manager on small files in the fixture's folder: how a path and local ID get
 * an instance ID, how following an ID reads and wakes the object, how stored references resolve,
 * and how objects are bound to files and detached. Most tests write assets, ask for an ID by path
 * and local ID, and then call Asset, which makes the manager read. IDs are handed out at first
 * mention, so expected numbers depend on the order of the calls.
 */
#include "Runtime/Utilities/File.h"
#include "Tests/Persistence/PersistenceTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <set>

namespace
{
using PersistentManagerTest = PersistenceTest;

TEST_F(PersistentManagerTest, InstanceIDsFollowFirstMentionWithoutReading)
{
    // Keys get 2, 4, 6 in order of first mention; a key mentioned again keeps its ID.
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndLocalID("a", 5), 2);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndLocalID("b", 5), 4);
    // Paths are compared without regard to case, so this is the first key again.
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndLocalID("A", 5), 2);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndLocalID("a", 6), 6);
    // Neither file exists in the folder: an ID can be given out before there is anything to load.
    EXPECT_EQ(Object::LookupInstanceID(2), nullptr);
    EXPECT_EQ(m_Manager->GetPathNameOfInstanceID(4), "b");
    // 6 was the last ID handed out, so 8 belongs to no key and has no path.
    EXPECT_EQ(m_Manager->GetPathNameOfInstanceID(8), "");
}

TEST_F(PersistentManagerTest, PathsDifferingInCaseShareOneIndex)
{
    // The second argument says whether an unknown path may be added; with false the call only
    // looks it up and answers -1 when it is missing.
    const int index = m_Manager->InsertPathName("Levels/First", true);
    EXPECT_EQ(m_Manager->InsertPathName("levels/FIRST", false), index);
    EXPECT_EQ(m_Manager->InsertPathName("levels/first", true), index);
    // The spelling of the first insertion is kept, whatever case later calls use.
    EXPECT_EQ(m_Manager->PathIndexToPathName(index), "Levels/First");
    EXPECT_EQ(m_Manager->InsertPathName("Levels/Second", false), -1);
    // The failed lookup above used up no index, so the new path gets the very next one.
    EXPECT_EQ(m_Manager->InsertPathName("Levels/Second", true), index + 1);
}

struct RemapCase
{
    const char* remapFrom;
    const char* path;
    bool remapped;
};

class PersistentManagerRemap : public PersistenceTest, public testing::WithParamInterface<RemapCase>
{
};

// The case ending in "resources2" begins with the whole remapped path, so a comparison of prefixes
// alone would wrongly redirect it.
TEST_P(PersistentManagerRemap, RedirectsOnlyTheWholePathIgnoringCase)
{
    const RemapCase& c = GetParam();
    m_Manager->SetPathRemap(c.remapFrom, "/bundle/Data/zelvo default resources");
    const std::string result = m_Manager->RemapToAbsolutePath(c.path);
    EXPECT_EQ(result, c.remapped ? "/bundle/Data/zelvo default resources" : MakeAbsolutePath(c.path));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PersistentManagerRemap,
    testing::Values(RemapCase{"library/zelvo default resources", "Library/zelvo default resources", true},
                    RemapCase{"library/zelvo default resources", "Library/zelvo default resources2", false},
                    RemapCase{"library/zelvo default resources", "level1", false}, RemapCase{"", "", false},
                    RemapCase{"", "/abs/file", false}));

TEST_F(PersistentManagerTest, DereferenceReadsOnDemandAndWakesOnce)
{
    FileBuilder builder;
    PersistTestAsset& first = builder.Add(1, 11);
    PersistTestAsset& second = builder.Add(2, 22);
    // The pointer refers to a run-time object; the file stores it as local ID 2, since both
    // objects are written together.
    first.m_Ref = &second;
    Finish(builder, "assets");

    const int firstID = m_Manager->GetInstanceIDFromPathAndLocalID("assets", 1);
    PersistTestAsset* loaded = Asset(firstID);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 11);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(loaded->GetFlagByte() & 0x06, 0);

    // The reference got the ID of local ID 2 without reading it.
    const int secondID = loaded->m_Ref.GetInstanceID();
    EXPECT_EQ(secondID, m_Manager->GetInstanceIDFromPathAndLocalID("assets", 2));
    EXPECT_EQ(Object::LookupInstanceID(secondID), nullptr);
    ASSERT_NE(Asset(secondID), nullptr);
    EXPECT_EQ(Asset(secondID)->m_Value, 22);

    // Loading a live ID gives the live object and makes no second one under the same ID.
    EXPECT_EQ(m_Manager->LoadObject(firstID), loaded);
    // Finish destroyed the two objects the file was built from, so only the two read back are
    // counted.
    EXPECT_EQ(Object::FindAllDerivedObjects(kPersistTestAssetID, nullptr), 2);
    // One entry for each object although both were followed more than once: later dereferences
    // find the live object and do not wake it again.
    const std::vector<std::pair<int, int>> woken = {{firstID, 1}, {secondID, 1}};
    EXPECT_EQ(AwakeLog(), woken);
}

struct StoredReferenceCase
{
    const char* name;
    // 0 means the file that holds the reference, and 1 and up count its external files in the
    // order they were added. The path ID is the local ID inside the chosen file.
    SInt32 fileID;
    SInt32 pathID;
    /// Local ID in the file that is expected, 0 for a null reference.
    SInt32 expectedLocalID;
    const char* expectedPath;
};

class PersistentManagerReference : public PersistenceTest,
                                   public testing::WithParamInterface<StoredReferenceCase>
{
};

TEST_P(PersistentManagerReference, ReadsRelativeToTheFileBeingRead)
{
    const StoredReferenceCase& c = GetParam();
    FileBuilder builder;
    PersistTestAsset& asset = builder.Add(1, 0);
    asset.m_WriteRawRef = true;
    asset.m_RawFileID = c.fileID;
    asset.m_RawPathID = c.pathID;
    FileIdentifier shared;
    shared.pathName = "shared";
    FileIdentifier other;
    // The case table expects "other", so this also checks that external names are matched without
    // regard to case.
    other.pathName = "Other";
    builder.writer.AddExternalFile(shared);
    builder.writer.AddExternalFile(other);
    Finish(builder, "scene");

    PersistTestAsset* loaded = Asset(m_Manager->GetInstanceIDFromPathAndLocalID("scene", 1));
    ASSERT_NE(loaded, nullptr);
    const int expected = c.expectedLocalID == 0
                             ? 0
                             : m_Manager->GetInstanceIDFromPathAndLocalID(c.expectedPath, c.expectedLocalID);
    // Only IDs are compared. "shared" and "Other" are never written, so the reference must resolve
    // without opening the file it names.
    EXPECT_EQ(loaded->m_Ref.GetInstanceID(), expected);
}

// With two externals, file ID 3 lies past the end and -1 before the start; both must read as null
// even though their path ID is 7.
INSTANTIATE_TEST_SUITE_P(Stored, PersistentManagerReference,
                         testing::Values(StoredReferenceCase{"Null", 0, 0, 0, ""},
                                         StoredReferenceCase{"NullPathInExternal", 1, 0, 0, ""},
                                         StoredReferenceCase{"SameFile", 0, 7, 7, "scene"},
                                         StoredReferenceCase{"FirstExternal", 1, 7, 7, "shared"},
                                         StoredReferenceCase{"SecondExternal", 2, 3, 3, "other"},
                                         StoredReferenceCase{"UnknownExternal", 3, 7, 0, ""},
                                         StoredReferenceCase{"NegativeFileID", -1, 7, 0, ""}),
                         [](const testing::TestParamInfo<StoredReferenceCase>& info)
                         { return info.param.name; });

TEST_F(PersistentManagerTest, ReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    FileBuilder builder;
    PersistTestAsset& asset = builder.Add(1, 0);
    PersistTestOther& other = builder.AddObject<PersistTestOther>(2);
    asset.m_Sibling = PPtr<PersistTestAsset>::FromInstanceID(other.GetInstanceID());
    Finish(builder, "mixed");

    PersistTestAsset* loaded = Asset(m_Manager->GetInstanceIDFromPathAndLocalID("mixed", 1));
    ASSERT_NE(loaded, nullptr);
    // The stored reference still resolves to an ID; it is Get that answers null once the object
    // turns out to be of another class.
    EXPECT_NE(loaded->m_Sibling.GetInstanceID(), 0);
    EXPECT_EQ(loaded->m_Sibling.Get(), nullptr);
}

TEST_F(PersistentManagerTest, LoadFileCompletelyWakesInLocalIDOrderAndSkipsLiveObjects)
{
    FileBuilder builder;
    PersistTestAsset& first = builder.Add(1, 1);
    builder.Add(2, 2);
    PersistTestAsset& third = builder.Add(3, 3);
    builder.Add(4, 4);
    first.m_Ref = &third;
    first.m_FollowOnAwake = true;
    Finish(builder, "level");

    auto id = [&](int localID) { return m_Manager->GetInstanceIDFromPathAndLocalID("level", localID); };
    // Reads 4 ahead of the full load, and the log is cleared next so that this wake-up is not
    // counted with the others.
    ASSERT_NE(Asset(id(4)), nullptr);
    AwakeLog().clear();

    LogCapture capture;
    EXPECT_EQ(m_Manager->LoadFileCompletely("level", nullptr, -1), 0);
    const std::string log = capture.Take();
    // The first and last match being the same rules out a second line, but it also holds when
    // there is none; the next check demands that the line is there.
    EXPECT_EQ(log.find("End Load File completely"), log.rfind("End Load File completely"));
    EXPECT_NE(log.find("\n\nEnd Load File completely "), std::string::npos);

    // Waking 1 reads 3 on the spot; the walk then skips 3, and 4 was live before.
    const std::vector<std::pair<int, int>> woken = {{id(1), 1}, {id(3), 1}, {id(2), 1}};
    EXPECT_EQ(AwakeLog(), woken);
    EXPECT_EQ(Object::FindAllDerivedObjects(kPersistTestAssetID, nullptr), 4);
}

TEST_F(PersistentManagerTest, LoadFileCompletelyOfMissingFileFailsSilently)
{
    // A missing file is reported by the return value 1 alone, and the capture proves that nothing
    // is logged.
    LogCapture capture;
    EXPECT_EQ(m_Manager->LoadFileCompletely("missing", nullptr, -1), 1);
    EXPECT_EQ(capture.Take(), "");
}

TEST_F(PersistentManagerTest, ListsTheFileAndItsLiveObjects)
{
    WriteAssets("list", {1, 2, 5});
    m_Manager->OpenSerializedFile("list");
    PersistTestAsset* extra = static_cast<PersistTestAsset*>(Object::Produce(kPersistTestAssetID));
    // A local ID of 0 asks the manager to choose one. The file's highest is 5, so it becomes 6.
    int extraLocalID = 0;
    const int extraID = extra->GetInstanceID();
    m_Manager->MakeObjectsPersistent(&extraID, &extraLocalID, 1, "list");
    EXPECT_EQ(extraLocalID, 6);

    std::set<int> loaded;
    m_Manager->GetLoadedInstanceIDsAtPath("list", loaded);
    // Listing reads nothing: the three stored assets have not been loaded, so only the bound
    // run-time object is live.
    EXPECT_EQ(loaded, std::set<int>{extraID});

    std::set<int> all;
    m_Manager->GetInstanceIDsAtPath("list", all);
    const std::set<int> expected = {m_Manager->GetInstanceIDFromPathAndLocalID("list", 1),
                                    m_Manager->GetInstanceIDFromPathAndLocalID("list", 2),
                                    m_Manager->GetInstanceIDFromPathAndLocalID("list", 5), extraID};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(m_Manager->CountObjectsAtPath("list"), 4);
    // The 99 shows that the call replaces the vector's contents. The result lists what the file
    // itself stores, so the newly bound 6 is absent.
    std::vector<int> localIDs = {99};
    m_Manager->GetAllLocalIDsAtPath("list", localIDs);
    EXPECT_EQ(localIDs, (std::vector<int>{1, 2, 5}));
    // Bound or not, this object keeps its negative run-time ID, which TearDown passes over, so the
    // test destroys it.
    delete extra;
}

TEST_F(PersistentManagerTest, AvailabilityAndStoredClassFollowTheFile)
{
    WriteAssets("avail", {3});
    const int present = m_Manager->GetInstanceIDFromPathAndLocalID("avail", 3);
    // An ID is given for any key, whether or not the file holds such an object or even exists, so
    // having an ID says nothing about availability.
    const int absent = m_Manager->GetInstanceIDFromPathAndLocalID("avail", 4);
    const int noFile = m_Manager->GetInstanceIDFromPathAndLocalID("nothing", 3);
    EXPECT_EQ(m_Manager->GetSerializedClassID(present), kPersistTestAssetID);
    EXPECT_EQ(m_Manager->GetSerializedClassID(absent), -1);
    EXPECT_EQ(m_Manager->GetSerializedClassID(noFile), -1);
    EXPECT_EQ(m_Manager->GetSerializedClassID(-2), -1);
    EXPECT_TRUE(m_Manager->IsObjectAvailable(present));
    EXPECT_TRUE(PPtr<Object>::FromInstanceID(present).IsValid());
    EXPECT_FALSE(m_Manager->IsObjectAvailable(absent));
    EXPECT_FALSE(m_Manager->IsObjectAvailable(noFile));
    EXPECT_EQ(m_Manager->LoadObject(absent), nullptr);
    EXPECT_EQ(m_Manager->LoadObject(noFile), nullptr);
}

struct NewLocalIDCase
{
    const char* name;
    std::vector<SInt32> fileLocalIDs; ///< empty: no file on disk
    std::vector<int> expected;
};

class PersistentManagerNewLocalIDs : public PersistenceTest,
                                     public testing::WithParamInterface<NewLocalIDCase>
{
};

TEST_P(PersistentManagerNewLocalIDs, FollowTheHighestOfTheFile)
{
    const NewLocalIDCase& c = GetParam();
    if (!c.fileLocalIDs.empty())
        WriteAssets("target", c.fileLocalIDs);
    // Owned here because binding leaves these objects their negative run-time IDs, which TearDown
    // does not delete.
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i)
    {
        objects.emplace_back(Object::Produce(kPersistTestAssetID));
        ids.push_back(objects.back()->GetInstanceID());
    }
    std::vector<int> localIDs(3, 0);
    m_Manager->MakeObjectsPersistent(ids.data(), localIDs.data(), 3, "target");
    EXPECT_EQ(localIDs, c.expected);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // Binding changes what the key answers with, not the object: the path and new local ID now
        // lead to the ID the object already had.
        EXPECT_TRUE(objects[i]->IsPersistent());
        EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndLocalID("target", localIDs[i]), ids[i]);
    }
}

// Numbering goes on from the highest local ID: after 2 and 40 comes 41, and the gap between them
// is not filled.
INSTANTIATE_TEST_SUITE_P(Files, PersistentManagerNewLocalIDs,
                         testing::Values(NewLocalIDCase{"NoFile", {}, {1, 2, 3}},
                                         NewLocalIDCase{"OpenFile", {2, 40}, {41, 42, 43}}),
                         [](const testing::TestParamInfo<NewLocalIDCase>& info) { return info.param.name; });

TEST_F(PersistentManagerTest, BoundObjectTakesThePlaceOfTheFileObject)
{
    WriteAssets("builtin", {7});
    auto replacement = std::unique_ptr<Object>(Object::Produce(kPersistTestAssetID));
    const int id = replacement->GetInstanceID();
    // The file already stores an object under local ID 7. The run-time object takes over the key
    // before that one is read, so the count below stays at 1.
    m_Manager->MakeObjectPersistent(id, 7, "builtin");
    EXPECT_EQ(Asset(m_Manager->GetInstanceIDFromPathAndLocalID("builtin", 7)), replacement.get());
    EXPECT_EQ(Object::FindAllDerivedObjects(kPersistTestAssetID, nullptr), 1);

    // Binding again to the same key changes nothing; detaching a run-time object changes nothing either.
    int again = 0;
    m_Manager->MakeObjectsPersistent(&id, &again, 1, "builtin");
    // An object already bound to this path is passed over, so no local ID is written back and the
    // 0 stays.
    EXPECT_EQ(again, 0);
    auto runtime = std::unique_ptr<Object>(Object::Produce(kPersistTestAssetID));
    m_Manager->MakeObjectUnpersistent(runtime->GetInstanceID(), 1);
    EXPECT_FALSE(runtime->IsPersistent());
    // The key of the first object must still answer after the detach of an unrelated one.
    EXPECT_TRUE(m_Manager->IsObjectAvailable(m_Manager->GetInstanceIDFromPathAndLocalID("builtin", 7)));
}

struct DetachCase
{
    // Mode 0 forgets the ID but keeps the file's entry, so the key gets a new ID and loads again.
    // Mode 1 forgets the ID and gives up the entry. Mode 2 gives up the entry but keeps the ID for
    // the key.
    int mode;
    bool sameIDAgain;
    bool availableAgain;
};

class PersistentManagerDetach : public PersistenceTest, public testing::WithParamInterface<DetachCase>
{
};

TEST_P(PersistentManagerDetach, ModeDecidesTheKeyAndTheFileEntry)
{
    const DetachCase& c = GetParam();
    WriteAssets("detach", {1});
    const int id = m_Manager->GetInstanceIDFromPathAndLocalID("detach", 1);
    Object* object = Asset(id);
    ASSERT_NE(object, nullptr);
    m_Manager->MakeObjectUnpersistent(id, c.mode);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(m_Manager->GetPathNameOfInstanceID(id), "");
    // Destroyed before the key is asked for again: mode 2 answers with the same ID, and a live
    // object under it would be found without the file being consulted.
    delete object;

    const int again = m_Manager->GetInstanceIDFromPathAndLocalID("detach", 1);
    EXPECT_EQ(again == id, c.sameIDAgain);
    EXPECT_EQ(m_Manager->IsObjectAvailable(again), c.availableAgain);
    EXPECT_EQ(Asset(again) != nullptr, c.availableAgain);
}

INSTANTIATE_TEST_SUITE_P(Modes, PersistentManagerDetach,
                         testing::Values(DetachCase{0, false, true}, DetachCase{1, false, false},
                                         DetachCase{2, true, false}));

TEST_F(PersistentManagerTest, DeletedFileObjectIsNotReadAgain)
{
    WriteAssets("deleted", {1});
    const int id = m_Manager->GetInstanceIDFromPathAndLocalID("deleted", 1);
    // DeleteObject also takes the object out of what the file offers, unlike the plain delete
    // after a mode 0 detach, which leaves it readable.
    DeleteObject(Asset(id));
    EXPECT_EQ(Object::LookupInstanceID(id), nullptr);
    // The ID is asked for anew, so the check holds for the key and not just for the ID used
    // before.
    EXPECT_EQ(Asset(m_Manager->GetInstanceIDFromPathAndLocalID("deleted", 1)), nullptr);
}

TEST_F(PersistentManagerTest, ClosedFileOpensAgainUnderTheSameIDs)
{
    WriteAssets("bundle", {1, 2});
    const int id = m_Manager->GetInstanceIDFromPathAndLocalID("bundle", 2);
    ASSERT_NE(m_Manager->OpenSerializedFile("bundle"), nullptr);
    m_Manager->CloseFile("bundle");
    // Closing a path the manager has not heard of must be harmless.
    m_Manager->CloseFile("never mentioned");
    // The ID was taken before the close. Following it opens the file again and reads local ID 2,
    // whose value is 10 * 2.
    ASSERT_NE(Asset(id), nullptr);
    EXPECT_EQ(Asset(id)->m_Value, 20);
    EXPECT_EQ(Asset(id)->GetInstanceID(), id);
}

TEST_F(PersistentManagerTest, BrokenFileFailsEveryRequestAndIsRetried)
{
    WriteAssets("good", {1});
    std::vector<UInt8> bytes = ReadBytes("good");
    // Dropping the last 5 bytes cuts off what follows the object table, so the file cannot be
    // opened as a whole.
    WriteBytes("broken", std::vector<UInt8>(bytes.begin(), bytes.end() - 5));
    const int id = m_Manager->GetInstanceIDFromPathAndLocalID("broken", 1);
    EXPECT_EQ(m_Manager->OpenSerializedFile("broken"), nullptr);
    EXPECT_EQ(Asset(id), nullptr);
    // A file that exists but cannot be opened returns the same 1 as a missing one.
    EXPECT_EQ(m_Manager->LoadFileCompletely("broken", nullptr, -1), 1);
    std::vector<int> localIDs;
    m_Manager->GetAllLocalIDsAtPath("broken", localIDs);
    EXPECT_TRUE(localIDs.empty());

    // Nothing is remembered of the failure: the repaired file opens on the next request.
    WriteBytes("broken", bytes);
    ASSERT_NE(Asset(id), nullptr);
    EXPECT_EQ(Asset(id)->m_Value, 10);
}

TEST_F(PersistentManagerTest, FileInMemoryServesItsObjects)
{
    WriteAssets("inner", {1});
    const std::vector<UInt8> bytes = ReadBytes("inner");
    EXPECT_TRUE(m_Manager->LoadFromMemory("web/inner", bytes.data(), static_cast<int>(bytes.size())));
    // The path is already served from memory, so a second load under it is refused, even with the
    // same bytes.
    EXPECT_FALSE(m_Manager->LoadFromMemory("web/inner", bytes.data(), static_cast<int>(bytes.size())));
    const std::vector<UInt8> junk(40, 0xAB);
    EXPECT_FALSE(m_Manager->LoadFromMemory("web/junk", junk.data(), static_cast<int>(junk.size())));
    // Nothing is on disk under "web/inner", since only "inner" was written, so the object can come
    // only from the bytes handed over.
    PersistTestAsset* asset = Asset(m_Manager->GetInstanceIDFromPathAndLocalID("web/inner", 1));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 10);
}
} // namespace
