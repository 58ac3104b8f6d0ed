#include "Runtime/Network/NetworkView.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

// Views are stored without fields, also without those of their base classes.
template <class TransferFunction>
void NetworkView::Transfer(TransferFunction&)
{
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(NetworkView);
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)
