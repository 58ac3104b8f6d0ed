#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_OBJECT_CLASS(NamedObject);

void NamedObject::SetName(const std::string& name)
{
    if (name == m_Name)
        return;
    m_Name = name;
    SetDirty();
}

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name", 1);
    // The streams align after the name; the stored tree records no padding of its own here.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
