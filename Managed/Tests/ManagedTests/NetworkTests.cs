using System;
using ZelvoEngine;

namespace ZelvoTests
{
    public static class NetworkTests
    {
        public static void TestAPlayerThatNeverConnectsAnswersEmpty()
        {
            Check.Equal(0, Network.Connect("10.0.0.1", 25000, "secret"), "connect answers no error");
            Check.Equal(0, Network.Connect(new string[] { "10.0.0.1", "10.0.0.2" }, 25000, ""), "connect to many");
            Check.Equal(false, Network.isClient, "never a client");
            Check.Equal(false, Network.isServer, "never a server");
            Check.Equal(0, Network.InitializeServer(8, 25000), "server start answers no error");
            Check.Equal(0, Network.peerType, "disconnected");
            Check.Equal(0, Network.connections.Length, "no connections");
            Check.Equal(0.0, Network.time, "no network time");
            Check.Equal(-1, Network.TestConnection(), "connection test");
            Check.Equal(-1, Network.TestConnectionNAT(), "NAT test");
            Check.Equal(0, Network.player.GetHashCode(), "the local player");
            Check.Equal("", Network.player.ipAddress, "player address");
            Check.Equal(NetworkViewID.unassigned.GetHashCode(), Network.AllocateViewID().GetHashCode(),
                        "allocated view ID");
            Check.Equal(0, MasterServer.PollHostList().Length, "host list is empty, not null");
            Check.Equal(null, Network.Instantiate(new GameObject("prefab"), Vector3.zero, Quaternion.identity, 0),
                        "nothing is instantiated");
            try
            {
                Network.Instantiate(null, Vector3.zero, Quaternion.identity, 0);
                Check.True(false, "a null prefab raises");
            }
            catch (NullReferenceException)
            {
            }
        }

        public static void TestPlainSettingsRoundTripAndOthersAreDropped()
        {
            Network.proxyPort = 8080;
            Check.Equal(8080, Network.proxyPort, "proxy port");
            Network.maxConnections = 8;
            Check.Equal(0, Network.maxConnections, "max connections");
            Network.natFacilitatorIP = "10.1.1.1";
            Check.Equal("", Network.natFacilitatorIP, "facilitator address");
            Network.natFacilitatorPort = 50005;
            Check.Equal(50005, Network.natFacilitatorPort, "facilitator port");
            bool running = Network.isMessageQueueRunning;
            Network.isMessageQueueRunning = !running;
            Check.Equal(running, Network.isMessageQueueRunning, "message queue flag");
            Network.sendRate = 30.0F;
            Check.Equal(30.0F, Network.sendRate, "send rate");
            Network.minimumAllocatableViewIDs = 7;
            Check.Equal(7, Network.minimumAllocatableViewIDs, "view ID reserve");
            Network.useProxy = true;
            Check.Equal(true, Network.useProxy, "proxy flag");
            Network.useProxy = false;
            Network.proxyPassword = "pw";
            Check.Equal("pw", Network.proxyPassword, "proxy password");
            Network.incomingPassword = "pw";
            Check.Equal("", Network.incomingPassword, "incoming password");
            MasterServer.port = 23466;
            Check.Equal(23466, MasterServer.port, "master server port");
            MasterServer.updateRate = 5;
            Check.Equal(5, MasterServer.updateRate, "master server update rate");
            MasterServer.dedicatedServer = true;
            Check.Equal(true, MasterServer.dedicatedServer, "dedicated server");
            MasterServer.dedicatedServer = false;
            MasterServer.ipAddress = "10.2.2.2";
            Check.Equal("", MasterServer.ipAddress, "master server address");
        }

        public static void TestViewIDsNeverCompareEqual()
        {
            NetworkViewID id = NetworkViewID.unassigned;
            NetworkViewID same = id;
            Check.Equal(false, id == same, "an ID and itself");
            Check.Equal(true, id != same, "inequality is the negation");
            Check.Equal(false, id.Equals(id), "Equals goes through the same comparison");
            Check.Equal(false, id.Equals(Network.player), "a boxed player is no view ID");
            Check.Equal(false, id.isMine, "not mine");
            Check.Equal("", id.ToString(), "text");
            Check.Equal(0, id.owner.GetHashCode(), "owner");
            Check.Equal(true, Network.player.Equals(Network.player), "players with one index");
            Check.Equal(false, Network.player.Equals(null), "a player and null");
            Check.Equal("0", Network.player.ToString(), "player text");
        }

        public static void TestPingIsNeverDone()
        {
            Ping ping = new Ping("127.0.0.1");
            Check.Equal(false, ping.isDone, "not done");
            Check.Equal(0, ping.time, "time");
            Check.Equal("", ping.ip, "address is not kept");
        }

        public static void TestBitStreamWithoutEngineStreamRaises()
        {
            BitStream stream = new BitStream();
            try
            {
                bool reading = stream.isReading;
                Check.True(false, "reading a stream without engine stream: " + reading);
            }
            catch (NullReferenceException exception)
            {
                Check.Equal("", exception.Message, "the message is empty");
            }
        }
    }
}
