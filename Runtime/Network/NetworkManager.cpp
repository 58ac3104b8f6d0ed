/*
 * Registers the network manager class and looks up its instance in the manager table.
 */
#include "Runtime/Network/NetworkManager.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

// Super::Transfer is not called either, so base-class fields stay out of the data.
template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction&)
{
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(NetworkManager);
IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

NetworkAddress& NetworkManager::GetNatFacilitatorAddress()
{
    static NetworkAddress address;
    return address;
}

NetworkManager* GetNetworkManager()
{
    return static_cast<NetworkManager*>(GetManagerFromTable(kNetworkManagerSlot));
}
