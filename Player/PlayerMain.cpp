#include "Runtime/Utilities/LogAssert.h"

int main(int, char**)
{
    ConsolePrintf("Zelvo player\n");
    return 0;
}
