#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

int main(int, char**)
{
    Object::InitializeAllClasses();
    Object::InitializeClassesAfterGraphics();

    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(ClassID(Object), classIDs, false);
    int implemented = 0;
    for (int classID : classIDs)
        implemented += Object::IsClassImplemented(classID) ? 1 : 0;
    ConsolePrintf("Zelvo player: %d classes registered, %d implemented\n", static_cast<int>(classIDs.size()),
                  implemented);

    Object::CleanupAllClasses();
    return 0;
}
