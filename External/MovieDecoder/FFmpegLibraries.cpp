/*
 * Opens FFmpeg's shared libraries at run time and fills a table of function pointers from them.
 * GetFFmpegLibraries builds the process-wide table on demand through LoadFFmpegLibraries, which
 * succeeds only when every library opens and every listed function is found. A mutex guards the
 * shared table, and once set it is never replaced, so callers can keep the pointer they got.
 */
#include "External/MovieDecoder/FFmpegLibraries.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace
{
// The enumerators index both the names and the handles, so their order must match
// FFmpegLibraryNames. Their spelling must match the first argument of each X entry in
// ZELVO_FFMPEG_FUNCTIONS, which the resolving macro uses as an index.
enum Library
{
    avutil,
    swscale,
    swresample,
    avcodec,
    avformat,
    kLibraryCount
};

#define ZELVO_STRING(x) #x
// Going through ZELVO_STRING expands the version macro before it is turned into text: with a major
// version of 59, "avutil" gives libavutil.so.59, not the macro's name.
#define ZELVO_SONAME(name, major) "lib" name ".so." ZELVO_STRING(major)

std::mutex gMutex;
std::unique_ptr<FFmpegLibraries> gLoaded;
} // namespace

std::vector<std::string> FFmpegLibraryNames()
{
    return {ZELVO_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
            ZELVO_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
            ZELVO_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
            ZELVO_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
            ZELVO_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

bool LoadFFmpegLibraries(const std::vector<std::string>& names, FFmpegLibraries& functions,
                         std::string& error)
{
    if (names.size() != kLibraryCount)
    {
        error = "The movie decoder needs five FFmpeg libraries.";
        return false;
    }
    void* handles[kLibraryCount] = {};
    for (int i = 0; i < kLibraryCount; ++i)
    {
        // Local: the symbols are reached through the table only, and cannot clash with the program's own. Not
        // unloaded when a later library is missing: what a library allocated as it loaded stays reachable
        // from its own data, instead of lying in unmapped memory as a leak.
        handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handles[i] == nullptr)
        {
            const char* why = dlerror();
            error = "The movie decoder's library " + names[i] + " could not be loaded (" +
                    (why != nullptr ? why : "unknown reason") + "); movies cannot be played.";
            for (int j = 0; j < i; ++j)
                dlclose(handles[j]);
            return false;
        }
    }
    // Filled on the side and copied out at the end, so the caller's table is untouched when a
    // function is missing.
    FFmpegLibraries loaded;
    bool complete = true;
// Expands to one lookup per listed function. After the first miss the rest are skipped, so the
// error names the first missing function.
#define ZELVO_FFMPEG_RESOLVE(library, function)                                                              \
    if (complete)                                                                                            \
    {                                                                                                        \
        loaded.function = reinterpret_cast<decltype(loaded.function)>(dlsym(handles[library], #function));   \
        if (loaded.function == nullptr)                                                                      \
        {                                                                                                    \
            error = "The movie decoder's library " + names[library] +                                        \
                    " has no " #function "; movies cannot be played.";                                       \
            complete = false;                                                                                \
        }                                                                                                    \
    }
    ZELVO_FFMPEG_FUNCTIONS(ZELVO_FFMPEG_RESOLVE)
#undef ZELVO_FFMPEG_RESOLVE
    if (!complete)
    {
        // Every handle is non-null here, since a library that failed to open has already returned
        // above.
        for (void* handle : handles)
            dlclose(handle);
        return false;
    }
    // The libraries stay open for the rest of the run: the table's functions live in them.
    functions = loaded;
    return true;
}

const FFmpegLibraries* GetFFmpegLibraries(std::string& error)
{
    // Held during loading too, so a second thread arriving meanwhile waits and then gets the same
    // table instead of opening the libraries again.
    std::lock_guard<std::mutex> lock(gMutex);
    if (gLoaded)
        return gLoaded.get();
    auto functions = std::make_unique<FFmpegLibraries>();
    if (!LoadFFmpegLibraries(FFmpegLibraryNames(), *functions, error))
        return nullptr;
    // Stored only after a full success; a failed attempt leaves the pointer null, which is what
    // lets a later call try again.
    gLoaded = std::move(functions);
    return gLoaded.get();
}

bool AreFFmpegLibrariesLoaded()
{
    // Waits for a load in progress on another thread, and does not start one itself.
    std::lock_guard<std::mutex> lock(gMutex);
    return gLoaded != nullptr;
}
