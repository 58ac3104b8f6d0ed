#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/WebStreamWriter.h"
#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Tests/Persistence/PersistenceTestClasses.h"

#include <gtest/gtest.h>

namespace
{
class WebStreamRegistration : public PersistenceTest
{
};

TEST_F(WebStreamRegistration, CompletedLevelsServeTheirFilesFromMemory)
{
    WriteAssets("first", {1, 2});
    WriteAssets("second", {3});
    WriteAssets("onDisk", {4});
    // A file of the same name already in the data folder wins over the stream's copy.
    const std::vector<std::vector<WebStreamFile>> levels = {
        {{"web/first", ReadBytes("first")}},
        {{"web/second", ReadBytes("second")}, {"onDisk", ReadBytes("first")}}};
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteWebStream(levels, WebStreamWriteOptions(), bytes));

    ZelvoWebStream* stream = new ZelvoWebStream();
    stream->Retain();
    stream->SetRegisterFiles(true);
    stream->Feed(bytes.data(), int(bytes.size()), true);
    ASSERT_EQ(stream->GetError(), nullptr);
    ASSERT_EQ(stream->GetLevelsDone(), 2);

    PersistTestAsset* first = Asset(m_Manager->GetInstanceIDFromPathAndLocalID("web/first", 2));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Value, 20);
    PersistTestAsset* second = Asset(m_Manager->GetInstanceIDFromPathAndLocalID("web/second", 3));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Value, 30);
    PersistTestAsset* disk = Asset(m_Manager->GetInstanceIDFromPathAndLocalID("onDisk", 4));
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->m_Value, 40);

    // The memory files read the stream's buffer in place: they close before the last reference goes.
    m_Manager->CloseFile("web/first");
    m_Manager->CloseFile("web/second");
    stream->Release();
}
} // namespace
