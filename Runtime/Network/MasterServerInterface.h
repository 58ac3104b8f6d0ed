#pragma once
// The master-server client of a player without a network layer: it keeps the address, update rate and
// dedicated-server flag that scripts store, and never has a host to list.
#include "Runtime/Network/NetworkManager.h"

class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager)

public:
    explicit MasterServerInterface(int mode) : GlobalGameManager(mode) {}

    /// The player loop's per-frame step and the quit hook: there is no master server to talk to.
    void NetworkUpdate() {}
    void Disconnect() {}

    /// Always empty: no host was ever registered or received.
    std::vector<std::string> PollHostList() const { return {}; }

    const NetworkAddress& GetAddress() const { return m_Address; }
    void SetPort(int port) { m_Address.port = port; }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int rate) { m_UpdateRate = rate; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }

private:
    NetworkAddress m_Address;
    int m_UpdateRate = 60;
    bool m_DedicatedServer = false;
};

/// The master-server interface of the manager table, or null before it is loaded.
MasterServerInterface* GetMasterServerInterface();
