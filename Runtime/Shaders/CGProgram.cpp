/*
 * Cuts a program's name out of its text and hands serialization to the base class.
 */
#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_OBJECT_CLASS(CGProgram);

std::string CGProgram::GetScript() const
{
    // "Water/Deep" gives "Deep"; text ending in '/' gives an empty string.
    const std::string::size_type slash = m_CGProgram.rfind('/');
    return slash == std::string::npos ? m_CGProgram : m_CGProgram.substr(slash + 1);
}

template <class TransferFunction>
void CGProgram::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CGProgram)
