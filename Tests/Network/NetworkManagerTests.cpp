/*
 * Checks that the networking classes behave as if there were no network: they store nothing,
 * report no connection and hand out empty lists and view IDs of 0. Each test calls
 * InitializeAllClasses, produces its objects by class ID and deletes them at its end. The stored
 * form is checked by one parameterized test over a table of classes. The two plain tests separate
 * the settings that read back as set from those whose setters have no effect.
 */
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

namespace
{
// The root type is given apart from the class because the two can differ: MasterServerInterface is
// expected to store under GlobalGameManager.
struct StoredFormCase
{
    int classID;
    const char* rootType;
};

class NetworkClasses : public testing::TestWithParam<StoredFormCase>
{
};

// The type tree and the written bytes are checked separately, so a field that reaches either of
// them fails the test.
TEST_P(NetworkClasses, StoreNoFields)
{
    Object::InitializeAllClasses();
    Object* object = Object::Produce(GetParam().classID);
    ASSERT_NE(object, nullptr);
    TypeTree tree;
    GenerateTypeTree(*object, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, GetParam().rootType);
    EXPECT_TRUE(tree.m_Children.empty()) << DumpTypeTree(tree);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*object, bytes);
    EXPECT_TRUE(bytes.empty());
    // Reading consumes nothing, also from data that holds something.
    bytes = {1, 2, 3, 4};
    ReadObjectFromMemory(*object, bytes);
    DeleteObject(object);
}

INSTANTIATE_TEST_SUITE_P(Classes, NetworkClasses,
                         testing::Values(StoredFormCase{ClassID(NetworkManager), "NetworkManager"},
                                         StoredFormCase{ClassID(NetworkView), "NetworkView"},
                                         // It keeps the transfer of its base class.
                                         StoredFormCase{ClassID(MasterServerInterface),
                                                        "GlobalGameManager"}));

TEST(NetworkManager, AnswersAsNeverConnected)
{
    Object::InitializeAllClasses();
    auto* network = static_cast<NetworkManager*>(Object::Produce(ClassID(NetworkManager)));
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->TestConnection(false), -1);
    EXPECT_EQ(network->TestConnectionNAT(), -1);
    EXPECT_FALSE(network->IsClient());
    EXPECT_FALSE(network->IsServer());
    EXPECT_EQ(network->GetPeerType(), 0);
    // The call answers 0, yet the connection list read after it is still empty.
    EXPECT_EQ(network->InitializeServer(32, 25000), 0);
    EXPECT_TRUE(network->GetConnections().empty());
    EXPECT_EQ(network->AllocateViewID().id, 0u);

    // Stored values read back; settings that need a network are ignored.
    network->SetSendRate(42.5f);
    network->SetMinimumAllocatableViewIDs(7);
    network->SetProxyPassword("secret");
    // The current value is read first and its opposite set, so the check needs no known default
    // and fails if the setter takes effect.
    const bool queueRunning = network->GetMessageQueueRunning();
    network->SetMessageQueueRunning(!queueRunning);
    EXPECT_EQ(network->GetSendRate(), 42.5f);
    EXPECT_EQ(network->GetMinimumAllocatableViewIDs(), 7);
    EXPECT_EQ(network->GetProxyPassword(), "secret");
    EXPECT_EQ(network->GetMessageQueueRunning(), queueRunning);

    auto* master = static_cast<MasterServerInterface*>(Object::Produce(ClassID(MasterServerInterface)));
    ASSERT_NE(master, nullptr);
    master->SetUpdateRate(3);
    master->SetDedicatedServer(true);
    master->SetPort(23466);
    EXPECT_EQ(master->GetUpdateRate(), 3);
    EXPECT_TRUE(master->GetDedicatedServer());
    EXPECT_EQ(master->GetAddress().port, 23466);
    EXPECT_TRUE(master->PollHostList().empty());
    DeleteObject(network);
    DeleteObject(master);
}

TEST(NetworkView, SettersAreAcceptedAndChangeNothing)
{
    Object::InitializeAllClasses();
    auto* view = static_cast<NetworkView*>(Object::Produce(ClassID(NetworkView)));
    ASSERT_NE(view, nullptr);
    // Both arguments differ from the 0 expected below, so a setter that stored its value would
    // show.
    view->SetGroup(4);
    view->SetStateSynchronization(2);
    EXPECT_EQ(view->GetGroup(), 0);
    EXPECT_EQ(view->GetStateSynchronization(), 0);
    EXPECT_FALSE(view->SetScope(1, true));
    EXPECT_EQ(view->GetViewID().id, 0u);
    DeleteObject(view);
}
} // namespace
