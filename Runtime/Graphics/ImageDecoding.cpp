/*
 * Turns JPEG or PNG bytes held in memory into the pixels of a texture. LoadImageIntoTexture tries
 * the JPEG decoder, then the PNG decoder; both test the signature, read the header, check the
 * size, give the texture a matching size and format, and fill its rows from the last to the first.
 * When both refuse, the header is parsed once more, just to choose the log message, and the
 * placeholder is copied in. The decoders do not apply the texture themselves: LoadImageIntoTexture
 * does so at its end, and a direct caller has to do it.
 */
#include "Runtime/Graphics/ImageDecoding.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
// After jpeglib.h, which it builds on.
#include <jerror.h>
#include <png.h>

// Both libraries report errors by longjmp. The functions that call setjmp hold only plain values, so the
// jump never crosses a live C++ object; the texture calls they make have returned before any jump.

namespace
{
// ---- JPEG ----

struct JPEGErrorManager
{
    // Has to stay the first member: libjpeg knows just this base, and JPEGErrorExit casts its
    // address back to the whole struct to reach the jump buffer.
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Takes the place of libjpeg's own error_exit, which ends the process. libjpeg does not expect
// this function to return, so it leaves by the jump.
void JPEGErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

void JPEGOutputMessage(j_common_ptr info)
{
    // JMSG_LENGTH_MAX is the room format_message may fill.
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    ErrorString(Format("JPEG: %s", text));
}

bool IsDecodableSize(unsigned width, unsigned height)
{
    // Both limits count: 10000 x 1677 is 16,770,000 pixels and passes, 10000 x 1678 is 16,780,000
    // and exceeds the 16,777,216 allowed, though its sides are fine. The product is formed in 64
    // bits, so it cannot wrap whatever the sides are.
    return width > 0 && height > 0 && width <= static_cast<unsigned>(kMaxDecodedImageSide) &&
           height <= static_cast<unsigned>(kMaxDecodedImageSide) &&
           static_cast<uint64_t>(width) * height <= static_cast<uint64_t>(kMaxDecodedImagePixels);
}

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// The whole stream is in memory from the start, so there is nothing to open here or to close in
// TermSource.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// A truncated stream decodes as far as its data go: the missing rest reads as an end-of-image marker.
boolean FillInputBuffer(j_decompress_ptr info)
{
    // The warning goes through emit_message, so DecodeJPEG can log it while ReadPictureHeader,
    // which replaces that function, stays silent.
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = 2;
    // TRUE promises fresh bytes; FALSE would tell libjpeg to suspend and wait for more input.
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    // A negative count would move the read position backwards.
    if (count <= 0)
        return;
    // Skipping past the end runs through end markers. With 4 bytes left, a skip of 10 leaves 6,
    // then 4, then 2 to go, refilling 2 bytes each time; the last 2 are taken below and the buffer
    // ends empty, so the next read refills it.
    while (count > static_cast<long>(info->src->bytes_in_buffer))
    {
        count -= static_cast<long>(info->src->bytes_in_buffer);
        FillInputBuffer(info);
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= static_cast<size_t>(count);
}

void SetJPEGMemorySource(j_decompress_ptr info, const uint8_t* bytes, size_t byteCount)
{
    // The source manager comes from the permanent pool, so jpeg_destroy_decompress frees it.
    // info->src must be null or a valid manager on entry, which is why callers clear it.
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(jpeg_source_mgr) + 2));
    jpeg_source_mgr* src = info->src;
    src->init_source = InitSource;
    src->fill_input_buffer = FillInputBuffer;
    src->skip_input_data = SkipInputData;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = TermSource;
    // The bytes are not copied; they must outlive the decompression.
    src->next_input_byte = bytes;
    src->bytes_in_buffer = byteCount;
}

// ---- PNG ----

struct PNGSource
{
    // Advances by as much as left shrinks, so the two together mark the end of the data
    // throughout.
    const uint8_t* bytes;
    size_t left;
};

// libpng needs exactly length bytes or an error. A short source hands over what it has, then
// png_error jumps back to DecodePNG's setjmp.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    PNGSource* source = static_cast<PNGSource*>(png_get_io_ptr(png));
    const png_size_t count = length < source->left ? length : source->left;
    std::memcpy(out, source->bytes, count);
    source->bytes += count;
    source->left -= count;
    if (count < length)
        png_error(png, "Read past the end of the PNG data");
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Must not return to libpng, hence the jump after logging.
void ReportPNGError(png_structp png, png_const_charp message)
{
    ErrorString(Format("PNG: %s", message));
    png_longjmp(png, 1);
}

// Nine characters a row: eight pixels and the terminator.
const char kPlaceholderRows[8][9] = {
    // Top row first; stored bottom-up below.
    "..RRRR..", ".RR..RR.", ".RR..RR.", "....RR..", "...RR...", "........", "...RR...", "...RR...",
};

struct Placeholder
{
    uint8_t bytes[8 * 8 * 3];
    Placeholder()
    {
        for (int row = 0; row < 8; ++row)
            for (int x = 0; x < 8; ++x)
            {
                uint8_t* p = bytes + (row * 8 + x) * 3;
                // Row 0 of the bytes takes string 7, "...RR...", so its pixels 3 and 4 are red.
                // Red is 255 in both colours, and just green and blue tell them apart.
                const bool red = kPlaceholderRows[7 - row][x] == 'R';
                p[0] = 255, p[1] = red ? 0 : 255, p[2] = red ? 0 : 255;
            }
    }
};
// What the picture's header tells of why a decoder refused it.
struct PictureHeader
{
    unsigned width = 0, height = 0;
    bool cmykJPEG = false;
};

// The header of a PNG (its first chunk) or a JPEG (up to its frame header); false when neither is there.
bool ReadPictureHeader(const uint8_t* bytes, size_t byteCount, PictureHeader& header)
{
    // The 24 bytes are the signature (8), the chunk length (4), the name IHDR (4, at 12), the
    // width (4, at 16) and the height (4, at 20), both big-endian.
    if (bytes != nullptr && byteCount >= 24 && png_sig_cmp(bytes, 0, 8) == 0 &&
        std::memcmp(bytes + 12, "IHDR", 4) == 0)
    {
        header.width = png_get_uint_32(bytes + 16);
        header.height = png_get_uint_32(bytes + 20);
        return true;
    }
    if (bytes == nullptr || byteCount < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    jpeg_decompress_struct info;
    JPEGErrorManager error;
    // Set before jpeg_create_decompress, since creation can already report an error.
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JPEGErrorExit;
    // The decoder has told what went wrong already.
    error.base.output_message = [](j_common_ptr) {};
    error.base.emit_message = [](j_common_ptr, int) {};
    // Errors in the header end here. The caller's header is still untouched then, as its fields
    // are filled after jpeg_read_header has succeeded.
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.src = nullptr;
    SetJPEGMemorySource(&info, bytes, byteCount);
    jpeg_read_header(&info, TRUE);
    header.width = info.image_width;
    header.height = info.image_height;
    // Both CMYK and YCCK pictures come out of libjpeg as CMYK.
    header.cmykJPEG = info.out_color_space == JCS_CMYK;
    jpeg_destroy_decompress(&info);
    return true;
}
} // namespace

const uint8_t* GetPlaceholderImageRGB24()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static const Placeholder placeholder;
    return placeholder.bytes;
}

bool DecodeJPEG(Texture2D& texture, const uint8_t* bytes, size_t byteCount)
{
    // Data without the JPEG start marker are refused without a log entry, which lets
    // LoadImageIntoTexture pass PNG data on quietly.
    if (bytes == nullptr || byteCount < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    jpeg_decompress_struct info;
    JPEGErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JPEGErrorExit;
    error.base.output_message = JPEGOutputMessage;
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.src = nullptr;
    SetJPEGMemorySource(&info, bytes, byteCount);
    jpeg_read_header(&info, TRUE);
    // Gives the output size before jpeg_start_decompress allocates its working memory, so an
    // oversized picture is refused early. CMYK, with four components, is refused here too.
    jpeg_calc_output_dimensions(&info);
    if (!IsDecodableSize(info.output_width, info.output_height) ||
        (info.out_color_components != 1 && info.out_color_components != 3))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    const int components = info.output_components;
    if (components != 1 && components != 3)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // One row of samples from the image pool, which libjpeg frees when decompression finishes or
    // is destroyed.
    JSAMPARRAY sample = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                  static_cast<JDIMENSION>(width * components), 1);
    // A texture that already fits keeps its storage; otherwise it is set up anew with its present
    // choice of mip maps. An error after this point leaves it resized and perhaps partly filled.
    if (texture.GetDataWidth() != width || texture.GetDataHeight() != height ||
        texture.GetTextureFormat() != kTexFormatRGB24)
    {
        if (!texture.InitTexture(width, height, kTexFormatRGB24, texture.HasMipMap() ? kTexInitMipMaps : 0,
                                 1))
        {
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    ImageReference image;
    if (!texture.GetImageReference(image, 0, 0) || image.IsEmpty())
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // This libjpeg delivers colour samples as R, G, B, the texture's order.
    for (int row = height - 1; row >= 0 && info.output_scanline < info.output_height; --row)
    {
        jpeg_read_scanlines(&info, sample, 1);
        uint8_t* out = image.GetRowPtr(row);
        const uint8_t* in = sample[0];
        // Colour rows match the texture byte for byte. A grey sample is written three times: 90
        // becomes 90, 90, 90.
        if (components == 3)
            std::memcpy(out, in, static_cast<size_t>(width) * 3);
        else
            for (int x = 0; x < width; ++x)
                out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = in[x];
    }
    // Comes after the loop has read all scanlines; libjpeg treats finishing earlier as an error.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool DecodePNG(Texture2D& texture, const uint8_t* bytes, size_t byteCount)
{
    if (bytes == nullptr || byteCount < 8 || png_sig_cmp(bytes, 0, 8) != 0)
        return false;
    // The version is the header's own, whatever libpng this build links.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportPNGError, IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Assigned after setjmp, so without volatile its value would be indeterminate after a jump. It
    // starts null, which png_free accepts when the error comes before the allocation.
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png)))
    {
        png_free(png, rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    PNGSource source = {bytes, byteCount};
    png_set_read_fn(png, &source, ReadFromMemory);
    // libpng itself rejects longer sides while reading the header; the pixel count is checked once
    // the size is known.
    png_set_user_limits(png, kMaxDecodedImageSide, kMaxDecodedImageSide);
    // Only a gAMA chunk the file stores asks for gamma correction. Read, an sRGB chunk (or an ICC profile
    // libpng knows as sRGB's) would make libpng report the gamma it implies, so both are skipped unread.
    static const png_byte kSkippedColourChunks[] = "sRGB\0iCCP";
    // Has to precede png_read_info, which reads these chunks. The 2 counts the five-byte names in
    // the array, each with its terminator.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedColourChunks, 2);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!IsDecodableSize(width, height))
        png_error(png, "The picture is larger than the decoder accepts");

    // The transformations from here on bring all PNG kinds to four bytes a pixel, alpha first, as
    // ARGB32 wants. 16-bit samples lose their low byte, and packed samples get a byte each.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Scales the grey levels as well as unpacking them: a 2-bit 2 becomes 170, not 2.
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_swap_alpha(png);
    // Pictures with neither an alpha channel nor a tRNS chunk get an opaque alpha byte in front;
    // the others have theirs moved there by the swap above.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double gamma = 0.0;
    // A stored gamma of 0.5 times 2.0 is 1 and changes nothing; 0.45455 gives about 0.91, so the
    // samples are corrected.
    if (png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, 2.0, gamma);
    // Must be asked before png_read_update_info. It gives 7 passes for an interlaced picture, else
    // 1.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes straight into the texture's rows, so a row of 100 pixels must take exactly 400
    // bytes.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "Unexpected row layout after the transformations");

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (texture.GetDataWidth() != w || texture.GetDataHeight() != h ||
        texture.GetTextureFormat() != kTexFormatARGB32)
    {
        if (!texture.InitTexture(w, h, kTexFormatARGB32, texture.HasMipMap() ? kTexInitMipMaps : 0, 1))
            png_error(png, "The texture refused the picture's size");
    }
    ImageReference image;
    if (!texture.GetImageReference(image, 0, 0) || image.IsEmpty())
        png_error(png, "The texture has no pixels to decode into");
    rows = static_cast<png_bytep*>(png_malloc(png, sizeof(png_bytep) * height));
    // The pointers do the flipping: with four rows, rows[0] points at texture row 3 and rows[3] at
    // row 0.
    for (int r = 0; r < h; ++r)
        rows[r] = image.GetRowPtr(h - 1 - r);
    // Each pass goes over the same rows, because an interlaced pass adds some of the pixels and
    // builds on those already there.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, height);
    // Reads on to the end chunk, so a file cut off after its pixels still counts as a failure.
    png_read_end(png, nullptr);
    png_free(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t byteCount)
{
    bool decoded = DecodeJPEG(texture, bytes, byteCount) || DecodePNG(texture, bytes, byteCount);
    if (!decoded)
    {
        PictureHeader header;
        const bool known = ReadPictureHeader(bytes, byteCount, header);
        // Size is tested before colour: a CMYK JPEG of 5000 x 5000 is reported as too large.
        if (known && header.width > 0 && header.height > 0 && !IsDecodableSize(header.width, header.height))
            ZELVO_LOG(
                Format("The image is %u x %u pixels, too large to be decoded (at most %d x %d pixels, %d on "
                       "a side)",
                       header.width, header.height, kMaxDecodedImageSquareSide, kMaxDecodedImageSquareSide,
                       kMaxDecodedImageSide),
                kLogError, texture.GetInstanceID());
        else if (known && header.cmykJPEG)
            ZELVO_LOG("The image is a CMYK JPEG, which cannot be decoded: only grey and RGB colour JPEGs can",
                      kLogError, texture.GetInstanceID());
        else
            ZELVO_LOG("The image data is neither a JPEG nor a PNG that can be decoded", kLogError,
                      texture.GetInstanceID());
        // Also replaces whatever a decoder wrote before failing. The copy relies on rows without
        // padding, 8 x 8 x 3 = 192 bytes.
        if (texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1))
            std::memcpy(texture.GetRawImageData(), GetPlaceholderImageRGB24(), 8 * 8 * 3);
    }
    // Runs after success and failure alike, so the placeholder is applied too.
    texture.ApplyWithMipMaps();
    return decoded;
}
