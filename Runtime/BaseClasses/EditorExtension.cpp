/*
 * Expands the class and serialization macros for EditorExtension, whose transfer hands straight on
 * to the base.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_OBJECT_CLASS(EditorExtension);

/// No fields of its own.
template <class TransferFunction>
void EditorExtension::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(EditorExtension)
