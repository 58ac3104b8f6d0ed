/*
 * Each Transfer defines a stored layout: the order of its calls is the order of the fields in the
 * stream, so moving a line changes the format. The same body serves visitors that read, write or
 * only describe the fields. EnsureSerializeTestClasses has to run before objects of these classes
 * are produced from a file.
 */
#include "Tests/Serialize/SerializeTestClasses.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void SerializeTestGameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Component, "m_Component", 0x10061);
    TRANSFER(m_Layer);
    TRANSFER(m_Name);
    TRANSFER(m_Tag);
    transfer.Transfer(m_IsActive, "m_IsActive", 1);
}

template <class TransferFunction>
void SerializeTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_GameObject, "m_GameObject", 0x10061);
    TRANSFER(m_Value);
}

template <class TransferFunction>
void SerializeTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER(m_Curve);
    TRANSFER(m_Table);
    TRANSFER(m_Weight);
    TRANSFER(m_Enabled);
    // The flag before this takes one byte, so the padding brings the blob's size back to a
    // multiple of 4.
    transfer.Align();
    UInt32 size = static_cast<UInt32>(m_Blob.size());
    SInt32 position = 0;
    // When writing, size goes in; when reading, it comes back from the stream, which is why the
    // resize follows this call.
    transfer.TransferTypelessData(size, position, "m_Blob");
    if constexpr (TransferFunction::IsReading())
    {
        m_Blob.resize(size);
        transfer.ReadTypelessDataAt(position, 0, size, m_Blob.data());
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        transfer.WriteTypelessDataAt(position, 0, size, m_Blob.data());
    }
    TRANSFER(m_Other);
}

IMPLEMENT_OBJECT_CLASS(SerializeTestGameObject);
IMPLEMENT_OBJECT_SERIALIZE(SerializeTestGameObject)
IMPLEMENT_OBJECT_CLASS(SerializeTestComponent);
IMPLEMENT_OBJECT_SERIALIZE(SerializeTestComponent)
IMPLEMENT_OBJECT_CLASS(SerializeTestAsset);
IMPLEMENT_OBJECT_SERIALIZE(SerializeTestAsset)

void EnsureSerializeTestClasses()
{
    Object::InitializeAllClasses();
}
