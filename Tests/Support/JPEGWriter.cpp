/*
 * Compresses an array of pixels to JPEG bytes in memory with libjpeg, one scanline per pass of the
 * loop.
 */
#include "Tests/Support/JPEGWriter.h"

#include <cstdlib>

std::vector<unsigned char> EncodeJPEGForTest(int width, int height, int components, J_COLOR_SPACE space,
                                             const std::vector<unsigned char>& pixels)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates and regrows this buffer itself, so it is freed by hand once its bytes
    // are copied.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    // Reads in_color_space, so that is set first; it also resets quality and sampling, so those
    // are set after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // With width 16 and 3 components, scanline 2 starts at byte 96.
        JSAMPROW row = const_cast<unsigned char*>(&pixels[info.next_scanline * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}
