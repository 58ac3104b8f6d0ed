#pragma once
// The game's art as files: every sheet of Sheets.h as a PNG and every sound of Sounds.h as a WAVE file.

#include <string>
#include <vector>

namespace GameArt
{
/// The names of every file WriteGameArt writes, sheets first.
std::vector<std::string> GameArtFileNames();
/// Writes every file into the folder (made when missing); an empty text on success, else what failed.
std::string WriteGameArt(const std::string& folder);
} // namespace GameArt
