#pragma once
// Small object classes for the persistence tests, registered under IDs outside the engine's class table, and
// a fixture that gives each test its own data folder and persistent manager.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kPersistTestAssetID = 1201;
inline constexpr int kPersistTestOtherID = 1202;

/// An asset with a value and two references; records every wake-up and can follow a reference on waking.
class PersistTestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS_WITH_ID(PersistTestAsset, NamedObject, kPersistTestAssetID)
    DECLARE_OBJECT_SERIALIZE(PersistTestAsset)

public:
    explicit PersistTestAsset(int mode) : NamedObject(mode) {}
    void AwakeAfterLoad(int mode) override;

    SInt32 m_Value = 0;
    PPtr<Object> m_Ref;
    PPtr<PersistTestAsset> m_Sibling;
    /// Waking dereferences m_Ref.
    bool m_FollowOnAwake = false;

    /// Writing stores this pair in place of m_Ref, for references no writer would make.
    bool m_WriteRawRef = false;
    SInt32 m_RawFileID = 0;
    SInt32 m_RawPathID = 0;
};

/// Of another class than PersistTestAsset, for references that name the wrong class.
class PersistTestOther : public EditorExtension
{
    DECLARE_OBJECT_CLASS_WITH_ID(PersistTestOther, EditorExtension, kPersistTestOtherID)

public:
    explicit PersistTestOther(int mode) : EditorExtension(mode) {}
};

/// (instance ID, mode) of every wake-up, in order.
std::vector<std::pair<int, int>>& AwakeLog();

void EnsurePersistenceTestClasses();

class PersistenceTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string FolderPath(const std::string& name) const;
    void WriteBytes(const std::string& name, const std::vector<UInt8>& bytes) const;
    std::vector<UInt8> ReadBytes(const std::string& name) const;

    /// A writer with fresh run-time objects added under chosen local IDs; they live until Finish writes the
    /// file and destroys them.
    struct FileBuilder
    {
        SerializedFileWriter writer;
        std::vector<int> instanceIDs;
        PersistTestAsset& Add(SInt32 localID, SInt32 value);
        template <class T>
        T& AddObject(SInt32 localID)
        {
            T* object = static_cast<T*>(Object::Produce(T::kClassID));
            Add(*object, localID);
            return *object;
        }
        /// Any run-time object (the builder destroys it with the others).
        void Add(Object& object, SInt32 localID)
        {
            instanceIDs.push_back(object.GetInstanceID());
            writer.AddObject(object, localID);
        }
    };
    void Finish(FileBuilder& builder, const std::string& name);
    /// A file of plain assets, value = 10 * localID.
    void WriteAssets(const std::string& name, const std::vector<SInt32>& localIDs);

    PersistTestAsset* Asset(int instanceID)
    {
        return PPtr<PersistTestAsset>::FromInstanceID(instanceID).Get();
    }

    std::string m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};
