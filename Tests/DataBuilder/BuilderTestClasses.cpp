/*
 * Serializes a test object whose field list depends on its own data. One Transfer function serves
 * reading, writing and the other passes, so the order of its lines is the order of the stored
 * fields.
 */
#include "Tests/DataBuilder/BuilderTestClasses.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void BuilderTestValues::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Flag);
    TRANSFER(m_Small);
    TRANSFER(m_Word);
    transfer.Align();
    TRANSFER(m_Ratio);
    TRANSFER(m_Precise);
    TRANSFER(m_Words);
    TRANSFER(m_Table);
    // When reading, the call below replaces size with the stored length and sets position to where
    // the bytes lie.
    UInt32 size = static_cast<UInt32>(m_Blob.size());
    SInt32 position = 0;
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
    TRANSFER(m_Next);
    TRANSFER(m_Offset);
    TRANSFER(m_Kind);
    // m_Kind has to be transferred first, since a read branches on the value just loaded; any
    // value but 1 or 2 adds no field.
    if (m_Kind == 1)
        TRANSFER(m_Radius);
    else if (m_Kind == 2)
        TRANSFER(m_Points);
}

IMPLEMENT_OBJECT_CLASS(BuilderTestValues);
IMPLEMENT_OBJECT_SERIALIZE(BuilderTestValues)
