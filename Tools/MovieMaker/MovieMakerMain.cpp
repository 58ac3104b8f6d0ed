// ZelvoMovieMaker: writes a movie of solid-colour frames (MPEG-4 video in AVI) for tests and the demo.
//   ZelvoMovieMaker --output file.avi [--size WxH] [--fps N] RRGGBB:frames...

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "External/MovieDecoder/MovieDecoder.h"

namespace
{
// Fills run only when the whole text is accepted; on false it is left untouched.
bool ParseRun(const std::string& text, MovieColorRun& run)
{
    unsigned r = 0, g = 0, b = 0;
    int frames = 0;
    char end = 0;
    // Eight characters is the shortest form: six digits, a colon and one digit. The final %c
    // detects trailing text: "FF0000:25" converts 4 fields and passes, "FF0000:25x" converts 5 and
    // is refused.
    if (text.size() < 8 || std::sscanf(text.c_str(), "%2x%2x%2x:%d%c", &r, &g, &b, &frames, &end) != 4 ||
        frames <= 0 || frames > 10000)
        return false;
    run.r = static_cast<std::uint8_t>(r);
    run.g = static_cast<std::uint8_t>(g);
    run.b = static_cast<std::uint8_t>(b);
    run.frames = frames;
    return true;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: ZelvoMovieMaker --output file.avi [--size WxH] [--fps N] RRGGBB:frames...\n");
    // Bad arguments exit with 2, a failed encode with 1, so a calling script can tell them apart.
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string output;
    int width = 64, height = 48, fps = 10;
    std::vector<MovieColorRun> runs;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // An option given last, with no value after it, fails the i + 1 test and falls through to
        // ParseRun, which refuses it and so shows the usage.
        if (argument == "--output" && i + 1 < argc)
            output = argv[++i];
        else if (argument == "--size" && i + 1 < argc)
        {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 16 || height < 16 ||
                width > 1024 || height > 1024 || width % 2 != 0 || height % 2 != 0)
                return Usage();
        }
        else if (argument == "--fps" && i + 1 < argc)
        {
            fps = std::atoi(argv[++i]);
            // atoi gives 0 for text that is not a number, so this range check refuses that too.
            if (fps <= 0 || fps > 60)
                return Usage();
        }
        else
        {
            MovieColorRun run;
            if (!ParseRun(argument, run))
                return Usage();
            // Runs keep their command-line order, and options may stand between them.
            runs.push_back(run);
        }
    }
    // Size and rate have defaults, but the output path and at least one run must be given.
    if (output.empty() || runs.empty())
        return Usage();
    std::string error;
    if (!EncodeSolidColorMovie(output, width, height, fps, runs, error))
    {
        std::fprintf(stderr, "ZelvoMovieMaker: %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
