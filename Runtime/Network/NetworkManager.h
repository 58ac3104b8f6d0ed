#pragma once
// The multiplayer managers of a player without a network layer. They keep their class identities, their
// manager slots and their (empty) serialized form, remember what scripts store in them, and answer every
// query as a player that never connected: no peer, no connection, no message.
#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <string>
#include <vector>

struct NetworkAddress
{
    std::string host;
    int port = 0;
};

struct NetworkViewID
{
    std::uint32_t id = 0;
    std::uint32_t type = 0;
};

class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(NetworkManager)

public:
    explicit NetworkManager(int mode) : GlobalGameManager(mode) {}
    static void InitializeClass() {}
    static void CleanupClass() {}

    void AwakeAfterLoad(int) override {}
    /// The player loop's per-frame step: there is nothing to send or receive.
    void NetworkUpdate() {}
    /// The quit sequence's hook: there is no connection to close.
    void Disconnect() {}

    // Never connected.
    int InitializeServer(int, int) { return 0; }
    int Connect(const std::string&, int) { return 0; }
    int GetPeerType() const { return 0; }
    bool IsClient() const { return false; }
    bool IsServer() const { return false; }
    int GetMaxConnections() const { return 0; }
    std::vector<int> GetConnections() const { return {}; }
    bool GetUseNat() const { return false; }
    int GetLastPing(int) const { return 0; }
    int GetAveragePing(int) const { return 0; }
    double GetTime() const { return 0.0; }
    bool HavePublicAddress() const { return false; }
    int TestConnection(bool) const { return -1; }
    int TestConnectionNAT() const { return -1; }
    NetworkViewID AllocateViewID() const { return NetworkViewID(); }
    std::string GetIncomingPassword() const { return std::string(); }
    /// Accepted and ignored, like every other setting without a network.
    void SetMessageQueueRunning(bool) {}
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }

    // What scripts store here reads back as written.
    float GetSendRate() const { return m_SendRate; }
    void SetSendRate(float rate) { m_SendRate = rate; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumViewIDs; }
    void SetMinimumAllocatableViewIDs(int count) { m_MinimumViewIDs = m_MinimumViewIDsRequested = count; }
    const NetworkAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyPort(int port) { m_ProxyAddress.port = port; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool use) { m_UseProxy = use; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    const NetworkAddress& GetConnectionTesterAddress() const { return m_ConnectionTester; }
    /// One record for the whole process.
    static NetworkAddress& GetNatFacilitatorAddress();

private:
    float m_SendRate = 15.0f;
    bool m_MessageQueueRunning = true;
    int m_MinimumViewIDs = 100;
    int m_MinimumViewIDsRequested = 100;
    NetworkAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    NetworkAddress m_ConnectionTester;
};

/// The network manager of the manager table, or null before it is loaded.
NetworkManager* GetNetworkManager();
