using System;
using ZelvoEngine;

// What the networking classes answer in a player that is never connected, each answer logged as
// "net <what>: <answer>"; the settings kept in plain fields are written and read back.
public class NetworkProbe : MonoBehaviour
{
    NetworkView destroyed;

    static void Say(string what, object answer)
    {
        Debug.Log("net " + what + ": " + (answer == null ? "null" : answer.ToString()));
    }

    static string Raises(Action call)
    {
        try
        {
            call();
            return "returned";
        }
        catch (NullReferenceException e)
        {
            return "NullReferenceException '" + e.Message + "'";
        }
    }

    void Start()
    {
        Say("InitializeServer", Network.InitializeServer(32, 25000));
        Say("Connect", Network.Connect("127.0.0.1", 25000));
        Say("Connect to several", Network.Connect(new string[] {"10.0.0.1", "10.0.0.2"}, 25000, "pass"));
        Say("isClient", Network.isClient);
        Say("isServer", Network.isServer);
        Say("peerType", Network.peerType);
        NetworkPlayer player = Network.player;
        Say("player", player);
        Say("connections", Network.connections == null ? "null" : Network.connections.Length.ToString());
        Network.maxConnections = 8;
        Say("maxConnections", Network.maxConnections);
        Network.useNat = true;
        Say("useNat", Network.useNat);
        Say("GetLastPing", Network.GetLastPing(player));
        Say("GetAveragePing", Network.GetAveragePing(player));
        Say("HavePublicAddress", Network.HavePublicAddress());
        Say("time", Network.time.ToString("F1"));
        Say("TestConnection", Network.TestConnection() + " " + Network.TestConnection(true));
        Say("TestConnectionNAT", Network.TestConnectionNAT());
        Say("Instantiate", Network.Instantiate(gameObject, Vector3.zero, Quaternion.identity, 0));
        Say("Instantiate null", Raises(() => Network.Instantiate(null, Vector3.zero, Quaternion.identity, 0)));
        Network.sendRate = 12.5f;
        Say("sendRate", Network.sendRate);
        bool running = Network.isMessageQueueRunning;
        Network.isMessageQueueRunning = !running;
        Say("isMessageQueueRunning kept", Network.isMessageQueueRunning == running);
        Network.minimumAllocatableViewIDs = 77;
        Say("minimumAllocatableViewIDs", Network.minimumAllocatableViewIDs);
        Network.incomingPassword = "secret";
        Say("incomingPassword", "'" + Network.incomingPassword + "'");
        Network.natFacilitatorIP = "1.2.3.4";
        Network.natFacilitatorPort = 50005;
        Say("natFacilitator", "'" + Network.natFacilitatorIP + "' " + Network.natFacilitatorPort);
        int testerPort = Network.connectionTesterPort;
        Network.connectionTesterIP = "5.6.7.8";
        Network.connectionTesterPort = testerPort + 1;
        Say("connectionTester", "'" + Network.connectionTesterIP + "' kept " + (Network.connectionTesterPort == testerPort));
        Network.proxyIP = "9.9.9.9";
        Network.proxyPort = 8080;
        Network.useProxy = true;
        Network.proxyPassword = "proxy pass";
        Say("proxy", "'" + Network.proxyIP + "' " + Network.proxyPort + " " + Network.useProxy + " '" +
                         Network.proxyPassword + "'");

        NetworkViewID id = Network.AllocateViewID();
        Say("AllocateViewID", "'" + id + "' hash " + id.GetHashCode());
        NetworkViewID unassigned = NetworkViewID.unassigned;
        Say("unassigned", "'" + unassigned + "' hash " + unassigned.GetHashCode() + " mine " + unassigned.isMine +
                              " owner " + unassigned.owner);
        NetworkViewID same = unassigned;
        Say("view ID compared with itself", (unassigned == same) + " " + unassigned.Equals(same) + " " +
                                                (unassigned != same));
        Say("view ID equals a player", unassigned.Equals(player));

        Say("player address", "'" + player.ipAddress + "' " + player.port + " '" + player.externalIP + "' " +
                                  player.externalPort);
        Say("player equals", player.Equals(Network.player) + " " + player.Equals(null) + " " + player.Equals(0) +
                                 " hash " + player.GetHashCode());

        // Calls that are accepted and change nothing.
        Network.InitializeSecurity();
        Network.Disconnect();
        Network.Disconnect(10);
        Network.CloseConnection(player, true);
        Network.Destroy(id);
        Network.DestroyPlayerObjects(player);
        Network.RemoveRPCs(player);
        Network.RemoveRPCs(id);
        Network.SetLevelPrefix(3);
        Network.SetReceivingEnabled(player, 1, false);
        Network.SetSendingEnabled(1, false);
        Network.SetSendingEnabled(player, 1, false);
        Say("after the calls without effect", Network.isClient + " " + Network.peerType + " " + Network.connections.Length);

        NetworkView view = (NetworkView)gameObject.AddComponent(typeof(NetworkView));
        view.RPC("Hello", 0, 1, "two");
        view.RPC("Hello", player, 3);
        view.observed = transform;
        Say("view observed", view.observed);
        int group = view.group;
        int synchronization = view.stateSynchronization;
        view.group = group + 5;
        view.stateSynchronization = synchronization + 1;
        Say("view group and synchronization kept", (view.group == group) + " " + (view.stateSynchronization == synchronization));
        view.viewID = id;
        Say("view viewID", "'" + view.viewID + "' hash " + view.viewID.GetHashCode());
        Say("view SetScope", view.SetScope(player, true));
        Say("view Find", NetworkView.Find(id));
        destroyed = view;
        Destroy(view);

        MasterServer.ipAddress = "master.example";
        MasterServer.port = 23466;
        MasterServer.updateRate = 42;
        MasterServer.dedicatedServer = true;
        Say("MasterServer", "'" + MasterServer.ipAddress + "' " + MasterServer.port + " " + MasterServer.updateRate + " " +
                                MasterServer.dedicatedServer);
        MasterServer.RegisterHost("type", "name");
        MasterServer.RegisterHost("type", "name", "comment");
        MasterServer.RequestHostList("type");
        HostData[] hosts = MasterServer.PollHostList();
        Say("PollHostList", hosts == null ? "null" : hosts.Length.ToString());
        MasterServer.UnregisterHost();
        MasterServer.ClearHostList();

        BitStream stream = new BitStream();
        Say("BitStream without a stream", Raises(() => { bool reading = stream.isReading; }) + ", " + Raises(() => {
            bool value = true;
            stream.Serialize(ref value);
        }));

        Ping ping = new Ping("127.0.0.1");
        Say("Ping", ping.isDone + " " + ping.time + " '" + ping.ip + "'");
    }

    void Update()
    {
        if (Time.frameCount != 2)
            return;
        Say("destroyed view", (destroyed == null) + " " + Raises(() => { int group = destroyed.group; }) + ", " +
                                  Raises(() => destroyed.RPC("Hello", 0)));
    }
}
