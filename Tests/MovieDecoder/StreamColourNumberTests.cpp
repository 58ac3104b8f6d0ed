// A stream's colour description is numbers the stream wrote, and FFmpeg hands them on as they are, numbers
// none of its names cover included: such a movie decodes as one that names no matrix.
#include "External/MovieDecoder/MovieDecoder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t LittleEndian32(const std::uint8_t* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
}

// The video of our encoder's AVI as a bare MPEG-4 stream (its frames one after another), with the visual
// object header our encoder writes (type video, no signal type) replaced by one whose colour description
// names primaries and transfer 2 (unspecified) and the matrix given. Empty when the AVI is not as expected.
std::vector<std::uint8_t> BareStreamWithMatrix(const std::vector<std::uint8_t>& avi, std::uint8_t matrix)
{
    const std::uint8_t movi[] = {'m', 'o', 'v', 'i'};
    auto at = std::search(avi.begin(), avi.end(), std::begin(movi), std::end(movi));
    if (at == avi.end())
        return {};
    std::vector<std::uint8_t> stream;
    for (size_t i = size_t(at - avi.begin()) + 4; i + 8 <= avi.size();)
    {
        const size_t size = LittleEndian32(&avi[i + 4]);
        if (std::memcmp(&avi[i], "idx1", 4) == 0 || i + 8 + size > avi.size())
            break;
        if (std::memcmp(&avi[i + 2], "dc", 2) == 0)
            stream.insert(stream.end(), avi.begin() + i + 8, avi.begin() + i + 8 + size);
        i += 8 + size + (size & 1);
    }
    // Start code, identifier with version 1 and priority 1, then type 1, no signal type, stuffing.
    const std::uint8_t plain[] = {0x00, 0x00, 0x01, 0xB5, 0x89, 0x13};
    // Type 1, signal type with format 5 (unspecified), video range, a colour description of primaries 2,
    // transfer 2 and the matrix, stuffing.
    const std::uint8_t described[] = {0x00,
                                      0x00,
                                      0x01,
                                      0xB5,
                                      0x89,
                                      0x1D,
                                      0x40,
                                      0x80,
                                      std::uint8_t(0x80 | matrix >> 2),
                                      std::uint8_t(matrix << 6 | 0x1F)};
    std::vector<std::uint8_t> out;
    for (size_t i = 0; i < stream.size();)
    {
        if (i + sizeof(plain) <= stream.size() && std::memcmp(&stream[i], plain, sizeof(plain)) == 0)
        {
            out.insert(out.end(), std::begin(described), std::end(described));
            i += sizeof(plain);
        }
        else
            out.push_back(stream[i++]);
    }
    return out.size() == stream.size() ? std::vector<std::uint8_t>() : out;
}

struct DecodedColour
{
    std::string error;
    int r = -1, g = -1, b = -1;
};

// The middle pixel of the first frame of the solid red movie whose stream names the matrix.
DecodedColour DecodeRedWithMatrix(std::uint8_t matrix)
{
    DecodedColour result;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string stem = "StreamColourNumber" + std::to_string(getpid()) + "-" + std::to_string(matrix);
    const std::filesystem::path avi = folder / (stem + ".avi"), bare = folder / (stem + ".m4v");
    if (!EncodeSolidColorMovie(avi.string(), 24, 16, 10, {{255, 0, 0, 3}}, result.error))
        return result;
    const std::vector<std::uint8_t> stream = BareStreamWithMatrix(ReadFile(avi), matrix);
    std::filesystem::remove(avi);
    if (stream.empty())
    {
        result.error = "the encoder's movie has no visual object header to describe";
        return result;
    }
    std::ofstream(bare, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), stream.size());
    MovieDecoder decoder;
    std::vector<std::uint8_t> rgba;
    double seconds = 0;
    if (decoder.Open(bare.string(), false, result.error) && decoder.NextFrame(rgba, seconds, result.error))
    {
        const size_t middle = (8 * 24 + 12) * 4;
        result.r = rgba[middle];
        result.g = rgba[middle + 1];
        result.b = rgba[middle + 2];
    }
    else if (result.error.empty())
        result.error = "no frame";
    std::filesystem::remove(bare);
    return result;
}

// 255 and 3 are numbers no matrix has: they read as no matrix named (2), so the 16 lines of the movie take
// the standard-definition matrix; a named one (1, the high-definition matrix) still counts. The numbers were
// once loaded as FFmpeg's enumeration, which holds no such value.
TEST(StreamColourNumber, AnUnknownMatrixDecodesAsNoneNamed)
{
    const DecodedColour unnamed = DecodeRedWithMatrix(2);
    ASSERT_EQ(unnamed.error, "");
    EXPECT_GT(unnamed.r, 235);
    EXPECT_LT(unnamed.g, 20);
    const struct
    {
        std::uint8_t matrix;
        bool sameAsUnnamed;
    } cases[] = {{255, true}, {3, true}, {1, false}};
    for (const auto& c : cases)
    {
        const DecodedColour decoded = DecodeRedWithMatrix(c.matrix);
        ASSERT_EQ(decoded.error, "") << "matrix " << int(c.matrix);
        const bool same = decoded.r == unnamed.r && decoded.g == unnamed.g && decoded.b == unnamed.b;
        EXPECT_EQ(same, c.sameAsUnnamed)
            << "matrix " << int(c.matrix) << ": (" << decoded.r << ", " << decoded.g << ", " << decoded.b
            << ") against (" << unnamed.r << ", " << unnamed.g << ", " << unnamed.b << ")";
    }
}
} // namespace
