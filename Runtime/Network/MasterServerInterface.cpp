/*
 * Registers the class and fetches its instance from the manager table.
 */
#include "Runtime/Network/MasterServerInterface.h"

IMPLEMENT_OBJECT_CLASS(MasterServerInterface);

MasterServerInterface* GetMasterServerInterface()
{
    return static_cast<MasterServerInterface*>(GetManagerFromTable(kMasterServerInterfaceSlot));
}
