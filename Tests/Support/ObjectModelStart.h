#pragma once
// The engine's object model, started once per test process the way the player starts it: the classes, the
// message numbers, the classes' initialisers, the one build of the message tables, and the default tags and
// layers. Every fixture starts it through here, so that the tables are built once whichever fixture of a
// program runs first. Handlers that a test program adds to engine classes are registered right before that
// build: a `TestObjectModel::Handlers` object at namespace scope names the function that registers them.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"

#include <vector>

namespace TestObjectModel
{
using RegisterHandlersFunction = void (*)();

inline std::vector<RegisterHandlersFunction>& HandlerRegistrations()
{
    static std::vector<RegisterHandlersFunction> registrations;
    return registrations;
}

/// Queues a function that registers test handlers; made before main, so it is queued before any start.
struct Handlers
{
    explicit Handlers(RegisterHandlersFunction registerHandlers)
    {
        HandlerRegistrations().push_back(registerHandlers);
    }
};

/// Starts the object model the first time; later calls do nothing.
inline void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Object::InitializeAllClasses();
    InitializeMessageIdentifiers();
    Object::InitializeClassesAfterGraphics();
    for (RegisterHandlersFunction registerHandlers : HandlerRegistrations())
        registerHandlers();
    BuildMessageHandlerTables();
    RegisterDefaultTagsAndLayers();
}
} // namespace TestObjectModel
