// Value types that the engine stores in arrays and maps and whose fresh values are not all zero: an element
// a text adds (a material's texture) starts from the type's own defaults, as one made in code would.
#include "Runtime/Shaders/ZelvoPropertySheet.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
const bool gRegistered = RegisterDataBuilderDefaultValue<ZelvoTexEnv>();
} // namespace
