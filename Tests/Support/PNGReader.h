#pragma once
// Decodes PNG files in tests (to RGBA, first row first), so that written images can be compared.
#include <cstdint>
#include <string>
#include <vector>

struct DecodedPNG
{
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;
};

bool DecodePNGForTest(const std::vector<uint8_t>& bytes, DecodedPNG& out);
bool DecodePNGFileForTest(const std::string& path, DecodedPNG& out);
/// The red, green and blue of the pixel at (x, y), y from the top.
std::vector<int> PixelAt(const DecodedPNG& png, int x, int y);
/// The colour at (x, y) of every PNG file in the folder (the frames a player wrote), in the order of their
/// names; a frame too small for the point gives none.
std::vector<std::vector<int>> ColoursAt(const std::string& folder, int x, int y);
/// A pixel a frame should show: what it is, where (y from the top) and its red, green and blue.
struct PixelSample
{
    const char* what;
    int x, y;
    std::vector<int> rgb;
};
/// Expects each sample's colour exactly in the PNG file (a failure names the sample and the file).
void ExpectSamples(const std::string& file, const std::vector<PixelSample>& samples);
/// Whether one of the colours is the colour, give or take the tolerance in each channel (what a movie's codec
/// rounds).
bool ShowsColour(const std::vector<std::vector<int>>& colours, const std::vector<int>& colour,
                 int tolerance = 4);
