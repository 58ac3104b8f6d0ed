/*
 * Stores a text asset's text and path name and serializes them after the base-class fields, in an
 * order that is part of the stored layout.
 */
#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_OBJECT_CLASS(TextAsset);

bool TextAsset::SetScript(const std::string& script)
{
    m_Script = script;
    SetDirty();
    return true;
}

template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", 1);
    // A string can end at any byte, so padding follows it before the next field.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        transfer.Align();
    transfer.Transfer(m_PathName, "m_PathName", 1);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)
