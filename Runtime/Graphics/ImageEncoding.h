#pragma once
// Encoding of images as PNG: into memory, and as a file (screenshots, the player's recorded frames). The
// image's rows are bottom-up, so its last row becomes the file's first. RGB24 and RGB565 images give an
// RGB file, every other format an RGB file with alpha.
#include "Runtime/Graphics/Image.h"

#include <cstdint>
#include <string>
#include <vector>

/// False when the image is empty or libpng fails; bytes then holds nothing useful.
bool EncodePNG(const ImageReference& image, std::vector<uint8_t>& bytes);
/// path as MakeAbsolutePath resolves it (a relative path lies in the data folder). False when the file
/// cannot be opened or written or the encoding fails.
bool WritePNGFile(const ImageReference& image, const std::string& path);
