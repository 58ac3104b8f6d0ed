/*
 * Stores and wakes the persistence tests' asset and runs the fixture around each test. A test
 * builds run-time objects, Finish writes them into the test's folder and destroys them, and the
 * manager later reads new ones from that file. Each wake-up of an asset lands in the shared
 * AwakeLog, which SetUp empties. TearDown destroys the file objects first, then the manager, then
 * the folder.
 */
#include "Tests/Persistence/PersistenceTestClasses.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

template <class TransferFunction>
void PersistTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    bool rawRef = false;
    // Only writing can choose the raw pair. Reading leaves rawRef false and takes the same two
    // numbers in through m_Ref, as it would any stored reference.
    if constexpr (TransferFunction::IsWriting())
        rawRef = m_WriteRawRef;
    if (rawRef)
    {
        transfer.Transfer(m_RawFileID, "m_FileID");
        transfer.Transfer(m_RawPathID, "m_PathID");
    }
    else
        TRANSFER(m_Ref);
    TRANSFER(m_Sibling);
    TRANSFER(m_FollowOnAwake);
    transfer.Align();
}

void PersistTestAsset::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Logged before m_Ref is followed, so an object woken by that dereference comes after its
    // holder in the log.
    AwakeLog().emplace_back(GetInstanceID(), mode);
    if (m_FollowOnAwake)
        (void)m_Ref.Get();
}

IMPLEMENT_OBJECT_CLASS(PersistTestAsset);
IMPLEMENT_OBJECT_SERIALIZE(PersistTestAsset)
IMPLEMENT_OBJECT_CLASS(PersistTestOther);

std::vector<std::pair<int, int>>& AwakeLog()
{
    static std::vector<std::pair<int, int>> log;
    return log;
}

void EnsurePersistenceTestClasses()
{
    Object::InitializeAllClasses();
}

void PersistenceTest::SetUp()
{
    EnsurePersistenceTestClasses();
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized tests have slashes in their names, such as "Modes/PersistentManagerDetach",
    // which would turn the one folder into nested ones.
    for (char& c : name)
    {
        if (c == '/')
            c = '_';
    }
    // The process ID keeps test processes that run side by side out of each other's folders.
    m_Folder =
        (std::filesystem::temp_directory_path() / ("zelvo-persist-" + std::to_string(getpid()) + "-" + name))
            .string();
    std::filesystem::remove_all(m_Folder);
    std::filesystem::create_directories(m_Folder);
    SetDataFolderPath(m_Folder);
    AwakeLog().clear();
    m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
}

void PersistenceTest::TearDown()
{
    // File objects outlive their manager otherwise; an owner may take others with it, so look each ID up.
    std::vector<int> ids;
    Object::FindAllDerivedObjects(ClassID(Object), &ids);
    for (int id : ids)
    {
        // File objects have positive IDs. Run-time objects have negative ones and are left to the
        // test that made them, which may hold them in a unique_ptr.
        if (Object* object = Object::LookupInstanceID(id); object != nullptr && id > 0)
            delete object;
    }
    m_Manager.reset();
    SetDataFolderPath("");
    std::filesystem::remove_all(m_Folder);
}

std::string PersistenceTest::FolderPath(const std::string& name) const
{
    return m_Folder + "/" + name;
}

void PersistenceTest::WriteBytes(const std::string& name, const std::vector<UInt8>& bytes) const
{
    // The stream closes when the function returns, so the bytes are in the file before the manager
    // opens it.
    std::ofstream out(FolderPath(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<UInt8> PersistenceTest::ReadBytes(const std::string& name) const
{
    std::ifstream in(FolderPath(name), std::ios::binary);
    return std::vector<UInt8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PersistTestAsset& PersistenceTest::FileBuilder::Add(SInt32 localID, SInt32 value)
{
    PersistTestAsset& asset = AddObject<PersistTestAsset>(localID);
    asset.m_Value = value;
    return asset;
}

void PersistenceTest::Finish(FileBuilder& builder, const std::string& name)
{
    ASSERT_TRUE(builder.writer.WriteToFile(FolderPath(name)));
    // Game objects take their components with them.
    for (int id : builder.instanceIDs)
        delete Object::LookupInstanceID(id);
}

void PersistenceTest::WriteAssets(const std::string& name, const std::vector<SInt32>& localIDs)
{
    FileBuilder builder;
    for (SInt32 localID : localIDs)
        builder.Add(localID, 10 * localID);
    Finish(builder, name);
}
