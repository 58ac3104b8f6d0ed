/*
 * Turns the tables of sheets and sounds into files in one folder, and lists the names of those
 * files. Both functions walk AllSheets and then AllSounds, so the list has the order in which the
 * files are written. Writing stops at the first failure and returns its message, leaving the files
 * written before it in place.
 */
#include "Tools/GameArt/GameArt.h"

#include "Runtime/Audio/WavFile.h"
#include "Tools/GameArt/Sheets.h"
#include "Tools/GameArt/Sounds.h"

#include <cmath>
#include <filesystem>

namespace GameArt
{
std::vector<std::string> GameArtFileNames()
{
    std::vector<std::string> names;
    for (const Sheet& sheet : AllSheets())
        names.push_back(sheet.file);
    for (const Sound& sound : AllSounds())
        names.push_back(sound.file);
    return names;
}

std::string WriteGameArt(const std::string& folder)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure)
        return "the folder '" + folder + "' cannot be made: " + failure.message();
    const std::filesystem::path root(folder);
    for (const Sheet& sheet : AllSheets())
    {
        const std::string path = (root / sheet.file).string();
        if (!WritePNG(DrawSheet(sheet), path))
            return "'" + path + "' cannot be written";
    }
    for (const Sound& sound : AllSounds())
    {
        const std::string path = (root / sound.file).string();
        // Rounds to the nearest whole frame: 0.5 seconds at 22050 frames a second gives 11025.
        const int frames = static_cast<int>(std::lround(sound.seconds * sound.rate));
        if (!WriteWavFile(path, FloatToPCM16(sound.make(frames)), 1, sound.rate))
            return "'" + path + "' cannot be written";
    }
    return std::string();
}
} // namespace GameArt
