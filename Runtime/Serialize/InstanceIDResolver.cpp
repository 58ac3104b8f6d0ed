/*
 * Holds one process-wide resolver pointer without owning it, so its installer must clear it before
 * destroying the resolver.
 */
#include "Runtime/Serialize/InstanceIDResolver.h"

namespace
{
InstanceIDResolver* gDefaultResolver = nullptr;
}

InstanceIDResolver* GetDefaultInstanceIDResolver()
{
    return gDefaultResolver;
}

void SetDefaultInstanceIDResolver(InstanceIDResolver* resolver)
{
    gDefaultResolver = resolver;
}
