#pragma once
// Encodes JPEGs in tests with libjpeg, in any colour space it writes (CMYK included), so that the decoders
// can be fed pictures of known pixels.
#include <cstdio>
#include <vector>

#include <jpeglib.h>

/// A JPEG of the pixels (rows top-down, components per pixel in the colour space), at full quality without
/// colour subsampling, so that solid 8 x 8 blocks come back within a step or two of their values.
std::vector<unsigned char> EncodeJPEGForTest(int width, int height, int components, J_COLOR_SPACE space,
                                             const std::vector<unsigned char>& pixels);
