/*
 * Passes the command line to RunDataBuilder and returns its result as the exit code.
 */
#include "Tools/DataBuilder/DataBuilder.h"

int main(int argc, char** argv)
{
    return RunDataBuilder(argc, argv);
}
