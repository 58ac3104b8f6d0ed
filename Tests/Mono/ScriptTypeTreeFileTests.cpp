#include "MonoTestFixture.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <map>

namespace
{
/// The stored type entries of a little-endian file, by the type ID each is keyed by.
std::map<SInt32, TypeTree> StoredTypes(const std::vector<UInt8>& bytes, int version)
{
    const size_t metadataSize =
        size_t(bytes[0]) << 24 | size_t(bytes[1]) << 16 | size_t(bytes[2]) << 8 | size_t(bytes[3]);
    const UInt8* cursor = bytes.data() + bytes.size() - metadataSize + 1;
    UInt32 count = 0;
    std::memcpy(&count, cursor, 4);
    cursor += 4;
    std::map<SInt32, TypeTree> types;
    for (UInt32 i = 0; i < count; ++i)
    {
        SInt32 typeID = 0;
        std::memcpy(&typeID, cursor, 4);
        cursor += 4;
        EXPECT_TRUE(ReadTypeTree(types[typeID], &cursor, bytes.data() + bytes.size(), version, false));
    }
    return types;
}

class LocalIDs : public InstanceIDResolver
{
public:
    void InstanceIDToFileIDAndPathID(SInt32, SInt32& fileID, SInt32& pathID) override { fileID = pathID = 0; }
    SInt32 FileIDAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID) override
    {
        return fileID == 0 && instanceIDs.count(pathID) != 0 ? instanceIDs[pathID] : 0;
    }
    std::map<SInt32, SInt32> instanceIDs;
};
} // namespace

class ScriptTypeTreeFileTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        DeleteObject(m_Copy);
        ScriptTest::TearDown();
    }

    /// value: the value's address for value types, the object itself for references.
    void SetField(MonoBehaviour& behaviour, const char* name, void* value)
    {
        mono_field_set_value(behaviour.GetInstance(),
                             mono_class_get_field_from_name(behaviour.GetClass(), name), value);
    }

    MonoBehaviour* m_Copy = nullptr;
};

// Behaviours of different scripts have different layouts under one class ID: each layout is stored once,
// and every object names its own by its type ID, so a tolerant read of the stored data finds its fields.
TEST_F(ScriptTypeTreeFileTest, BehavioursOfDifferentScriptsStoreTheirOwnTypeTrees)
{
    MonoBehaviour* first = AddScript(*MakeGameObject("first"), "LevelProbe");
    MonoBehaviour* other = AddScript(*MakeGameObject("other"), "StreamProbe");
    MonoBehaviour* second = AddScript(*MakeGameObject("second"), "LevelProbe");
    int number = 42;
    SetField(*first, "number", &number);
    SetField(*other, "label", CreateMonoString("stored"));

    LocalIDs resolver;
    SerializedFileWriter writer(6);
    const std::pair<SInt32, Object*> objects[] = {
        {1, first}, {2, other}, {3, second}, {10, first->GetScript()}, {11, other->GetScript()}};
    for (const auto& [localID, object] : objects)
    {
        ASSERT_TRUE(writer.AddObject(*object, localID));
        resolver.instanceIDs[localID] = object->GetInstanceID();
    }
    std::vector<UInt8> bytes;
    ASSERT_TRUE(writer.WriteToMemory(bytes));

    // The first layout of a class is keyed by its class ID, a further one by a negative type ID.
    std::map<SInt32, TypeTree> types = StoredTypes(bytes, 6);
    ASSERT_EQ(types.size(), 3u);
    ASSERT_EQ(types.count(CLASS_MonoBehaviour), 1u);
    ASSERT_EQ(types.count(-1), 1u);
    ASSERT_EQ(types.count(CLASS_MonoScript), 1u);
    TypeTree probeTree, streamTree;
    GenerateTypeTree(*first, probeTree, kTransferFileReferences);
    GenerateTypeTree(*other, streamTree, kTransferFileReferences);
    EXPECT_TRUE(IsStoredTypeTreeEqual(types[CLASS_MonoBehaviour], probeTree));
    EXPECT_TRUE(IsStoredTypeTreeEqual(types[-1], streamTree));

    SerializedFile file;
    ASSERT_TRUE(file.InitializeFromMemory("memory", bytes.data(), static_cast<int>(bytes.size()), 0x100));
    std::map<SInt32, SInt32> typeIDs;
    for (const SerializedObjectInfo& info : file.GetObjectTable())
        typeIDs[info.pathID] = info.typeID;
    EXPECT_EQ(typeIDs, (std::map<SInt32, SInt32>{{1, CLASS_MonoBehaviour},
                                                 {2, -1},
                                                 {3, CLASS_MonoBehaviour},
                                                 {10, CLASS_MonoScript},
                                                 {11, CLASS_MonoScript}}));

    const SerializedObjectInfo& stored = file.GetObjectTable()[1];
    m_Copy = static_cast<MonoBehaviour*>(Object::Produce(CLASS_MonoBehaviour));
    RegisterSafeReadConversions();
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.InitSafeRead(types[typeIDs[2]], cache, static_cast<int>(stored.byteStart),
                        static_cast<int>(stored.byteSize), kTransferFileReferences);
    reader.SetInstanceIDResolver(&resolver);
    m_Copy->TransferSafeBinaryRead(reader);
    reader.End();
    ASSERT_EQ(m_Copy->GetScript(), other->GetScript());
    MonoString* label = nullptr;
    mono_field_get_value(m_Copy->GetInstance(), mono_class_get_field_from_name(m_Copy->GetClass(), "label"),
                         &label);
    EXPECT_EQ(MonoStringToStdString(label), "stored");
}
