/*
 * Starts the class registry once per test program, with its log output captured, and destroys test
 * objects through DeleteObject.
 */
#include "Tests/Graphics/TextureTestSupport.h"

#include "Tests/Support/LogCapture.h"

void EnsureTextureClassesInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    LogCapture quiet;
    Object::InitializeAllClasses();
}

void ObjectDeleter::operator()(Object* object) const
{
    DeleteObject(object);
}
