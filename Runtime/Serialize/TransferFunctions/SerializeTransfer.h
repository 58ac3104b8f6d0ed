#pragma once
// What a class's .cpp includes to serialize: every visitor, and the macro that makes the six transfer
// entry points of an object class out of its one Transfer template.
//
//     template <class TransferFunction>
//     void Transform::Transfer(TransferFunction& transfer)
//     {
//         Super::Transfer(transfer);
//         TRANSFER(m_LocalRotation);
//         ...
//     }
//     IMPLEMENT_OBJECT_SERIALIZE(Transform)
#include "Runtime/Serialize/TransferFunctions/BinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SwappedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SwappedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"

/// Transfers a member under its own name.
#define TRANSFER(x) transfer.Transfer(x, #x)

// The type-tree and safe-read entries open the root "Base" typed by the class name; the streamed and
// remapping entries transfer the fields alone. The template is instantiated here for every visitor, so
// derived classes in other files can call Super::Transfer: write the Transfer template above this line.
#define IMPLEMENT_OBJECT_SERIALIZE(Class)                                                                    \
    void Class::TransferTypeTree(TypeTreeTransfer& transfer)                                                 \
    {                                                                                                        \
        transfer.BeginTransfer("Base", Class::GetClassStringStatic(), this, 0);                              \
        Transfer(transfer);                                                                                  \
        transfer.EndTransfer();                                                                              \
    }                                                                                                        \
    void Class::TransferSafeBinaryRead(SafeBinaryRead& transfer)                                             \
    {                                                                                                        \
        if (transfer.BeginTransfer("Base", Class::GetClassStringStatic(), nullptr) ==                        \
            SafeBinaryRead::kNotFound)                                                                       \
            return;                                                                                          \
        Transfer(transfer);                                                                                  \
        transfer.EndTransfer();                                                                              \
    }                                                                                                        \
    void Class::TransferBinaryWrite(BinaryWrite& transfer)                                                   \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void Class::TransferSwappedBinaryRead(SwappedBinaryRead& transfer)                                       \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void Class::TransferBinaryRead(BinaryRead& transfer)                                                     \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void Class::TransferRemapPPtr(PPtrRemapTransfer& transfer)                                               \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    template void Class::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);                                      \
    template void Class::Transfer<SafeBinaryRead>(SafeBinaryRead&);                                          \
    template void Class::Transfer<BinaryWrite>(BinaryWrite&);                                                \
    template void Class::Transfer<SwappedBinaryWrite>(SwappedBinaryWrite&);                                  \
    template void Class::Transfer<SwappedBinaryRead>(SwappedBinaryRead&);                                    \
    template void Class::Transfer<BinaryRead>(BinaryRead&);                                                  \
    template void Class::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);
