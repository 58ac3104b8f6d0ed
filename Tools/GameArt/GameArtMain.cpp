// ZelvoGameArt --output DIR: draws the game's sheets and synthesises its sounds into DIR (README.md lists
// the files and the level data that uses each).

#include "Tools/GameArt/GameArt.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--output") != 0)
    {
        std::fprintf(stderr, "Usage: ZelvoGameArt --output DIR\n");
        return 2;
    }
    const std::string error = GameArt::WriteGameArt(argv[2]);
    if (!error.empty())
    {
        std::fprintf(stderr, "ZelvoGameArt: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
