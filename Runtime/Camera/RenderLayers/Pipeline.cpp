/*
 * Registers both classes and their serialization with the object system, nothing more.
 */
#include "Runtime/Camera/RenderLayers/Pipeline.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_OBJECT_CLASS(Pipeline);
IMPLEMENT_OBJECT_SERIALIZE(Pipeline)
IMPLEMENT_OBJECT_CLASS(PipelineManager);
IMPLEMENT_OBJECT_SERIALIZE(PipelineManager)
