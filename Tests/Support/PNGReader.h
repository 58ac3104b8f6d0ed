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
