#pragma once
// The settings object that reads and writes the project's tags and user layer names. It holds no state
// of its own: the tables live in Tags.h, and reading a TagManager replaces them with the built-ins plus
// the file's tags and user layers.

#include "Runtime/BaseClasses/GameManager.h"

class TagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(TagManager)

public:
    explicit TagManager(int mode) : GlobalGameManager(mode) {}

    /// Empties the tables and registers the built-in tags and layers.
    static void RegisterDefaultTagsAndLayers();
};
