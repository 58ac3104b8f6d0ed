#pragma once

// The start every target shares: "--write-seeds DIR" writes the target's seed inputs into DIR and ends the
// process before any run; a run sends standard output, where the engine logs what it refuses, to /dev/null,
// since libFuzzer reports on standard error.

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline void WriteSeedsWhenAsked(int argc, char** argv, void (*writeSeeds)(const char* directory))
{
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--write-seeds") == 0)
        {
            writeSeeds(argv[i + 1]);
            std::exit(0);
        }
    }
}

inline void SilenceStandardOutput()
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::fprintf(stderr, "could not silence standard output\n");
}
