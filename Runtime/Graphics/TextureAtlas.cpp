// Texture2D::PackTextures: several textures packed into one atlas with a binary space-partitioning tree,
// kept DXT-compressed by copying blocks when every source allows it, else composed as ARGB32.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// A node of the packing tree: either a leaf, free or used, or a split area with both children set.
// Coordinates are atlas pixels. A parent owns its children, so pointers returned by Insert last as
// long as the root's tree.
struct AtlasNode
{
    std::unique_ptr<AtlasNode> child0, child1;
    float x = 0, y = 0, width = 0, height = 0;
    bool used = false;

    // Finds a free leaf for w x h and cuts it down to size. Placing 16x16 with padding 2 in a free
    // 64x64 area first splits off a strip 18 high, then an 18x18 piece of that strip, which is
    // taken. Returns null when no leaf is large enough.
    AtlasNode* Insert(float w, float h, float padding, bool alignTo4)
    {
        if (child0)
        {
            if (AtlasNode* node = child0->Insert(w, h, padding, alignTo4))
                return node;
            return child1->Insert(w, h, padding, alignTo4);
        }
        if (used || width < w || height < h)
            return nullptr;
        // Slack of up to twice the padding on both axes counts as a fit. Past this point the axis
        // with more slack has over 2 * padding left, so the cut below fits into it.
        if (width - w <= 2 * padding && height - h <= 2 * padding)
        {
            used = true;
            return this;
        }
        // Less than one 4x4 block is left on either axis, too little for another block-aligned
        // source.
        if (alignTo4 && width - w < 4 && height - h < 4)
        {
            used = true;
            return this;
        }
        child0 = std::make_unique<AtlasNode>();
        child1 = std::make_unique<AtlasNode>();
        // Rounds the second child's offset up to a block edge, 18 to 20 for instance, so that
        // every node starts on a whole DXT block.
        const auto align = [&](float v)
        {
            int a = static_cast<int>(v);
            return alignTo4 ? (a + 3) & ~3 : a;
        };
        // Cutting along the axis with more slack leaves the larger remainder in one piece.
        if (width - w > height - h)
        {
            const int a = align(w + padding);
            *child0 = AtlasNode{nullptr, nullptr, x, y, w + padding, height, false};
            *child1 = AtlasNode{nullptr, nullptr, x + a, y, width - a, height, false};
        }
        else
        {
            const int a = align(h + padding);
            *child0 = AtlasNode{nullptr, nullptr, x, y, width, h + padding, false};
            *child1 = AtlasNode{nullptr, nullptr, x, y + a, width, height - a, false};
        }
        return child0->Insert(w, h, padding, alignTo4);
    }
};

// How the atlas will be stored: DXT1 while every source is DXT1, DXT5 once one of them is DXT5,
// and none for ARGB32. The state only moves down this list.
enum CompressedState
{
    kStateDXT1,
    kStateDXT5,
    kStateNone
};

struct Source
{
    Texture2D* texture;
    // The size to place, which may have been halved and then differs from the texture's own size.
    int width, height;
    // Points into the tree local to PackAtlas and is invalid once that returns.
    AtlasNode* node;
    // The position in the result list, kept here because sorting reorders the sources.
    int index;
};

int NextPow2OrZero(int v)
{
    return v <= 0 ? 0 : NextPowerOfTwo(v);
}

// A compressed atlas has had its levels copied from the sources and is only uploaded; an ARGB32
// one has just level 0 filled and needs its chain built first.
void ApplyAtlas(Texture2D* atlas)
{
    if (IsBlockCompressedFormat(atlas->GetTextureFormat()))
        atlas->Apply();
    else
        atlas->ApplyWithMipMaps();
}

// Chooses the storage format, finds an atlas size that holds every source, writes the rectangles
// and then copies the pixels. Uploading is left to the caller. If no layout is found it returns
// false before the atlas is touched.
bool PackAtlas(Texture2D* atlas, int maxSize, std::vector<Source>& sources, std::vector<Rectf>& rects,
               int padding)
{
    maxSize = std::max(maxSize, 8);
    int state = kStateDXT1;
    bool someMips = false, someWithout = false;
    for (Source& s : sources)
    {
        s.width = s.texture->GetDataWidth();
        s.height = s.texture->GetDataHeight();
        // Halves an oversized side until it fits, 3000 to 1500 to 750 for a limit of 1024.
        // Compressed blocks cannot be scaled, so this rules out a compressed atlas.
        while (s.width > maxSize && s.width > 4)
            s.width /= 2, state = kStateNone;
        while (s.height > maxSize && s.height > 4)
            s.height /= 2, state = kStateNone;
        const int format = s.texture->GetTextureFormat();
        if (format == kTexFormatDXT5)
            state = state == kStateDXT1 ? kStateDXT5 : state;
        else if (format != kTexFormatDXT1)
            state = kStateNone;
        (s.texture->HasMipMap() ? someMips : someWithout) = true;
    }
    // Block copying takes levels straight from the sources, so all of them must agree on having
    // mip maps.
    if (someMips && someWithout)
        state = kStateNone;
    // Largest area first, as big sources are the hardest to place once the atlas is cut up.
    std::sort(sources.begin(), sources.end(),
              [](const Source& a, const Source& b) {
                  return static_cast<int64_t>(a.width) * a.height > static_cast<int64_t>(b.width) * b.height;
              });
    int64_t total = 0;
    for (const Source& s : sources)
        total += static_cast<int64_t>(s.width) * s.height;
    int W = 4, H = 4; // an area of 0 (every source empty) starts from the smallest atlas
    if (total > 0)
    {
        // A first guess from the area alone: three 64x64 sources total 12288, the root is 110, so
        // W is 128; 12288 / 128 = 96 makes H 128 as well.
        W = std::min(maxSize, NextPow2OrZero(static_cast<int>(std::sqrt(static_cast<double>(total)))));
        H = std::min(maxSize, NextPow2OrZero(static_cast<int>(std::min<int64_t>(total / W, 1 << 30))));
    }
    AtlasNode root;
    int shrinks = 0;
    for (;;)
    {
        // Replacing the root frees the tree of the failed attempt; the node pointers into it are
        // set again as every source is placed anew.
        root = AtlasNode{nullptr, nullptr, 0, 0, static_cast<float>(W), static_cast<float>(H), false};
        bool placed = true;
        for (Source& s : sources)
        {
            s.node = root.Insert(static_cast<float>(s.width), static_cast<float>(s.height),
                                 static_cast<float>(padding), state != kStateNone);
            if (s.node == nullptr)
            {
                placed = false;
                break;
            }
        }
        if (placed)
            break;
        // Sides grow in turn, 128x128 to 128x256 to 256x256. Once both are at the limit the
        // sources are halved instead, which forces ARGB32, and the hundredth halving gives up.
        if (W == maxSize)
        {
            if (H == W)
            {
                for (Source& s : sources)
                    if (s.width > 4 && s.height > 4)
                        s.width /= 2, s.height /= 2;
                state = kStateNone;
                if (++shrinks > 99)
                    return false;
            }
            else
                H = std::min(H * 2, maxSize);
        }
        else if (H == maxSize || W < H)
            W = std::min(W * 2, maxSize);
        else
            H = std::min(H * 2, maxSize);
    }
    // Fractions cover the source without its padding: x = 64 and width 64 in a 256 wide atlas give
    // 0.25 and 0.25.
    for (const Source& s : sources)
    {
        const float x = s.node->x, y = s.node->y;
        rects[s.index] = Rectf(x / W, y / H, (x + s.width) / W - x / W, (y + s.height) / H - y / H);
    }
    const int format = state == kStateDXT1   ? kTexFormatDXT1
                       : state == kStateDXT5 ? kTexFormatDXT5
                                             : kTexFormatARGB32;
    if (!atlas->InitTexture(W, H, format, someMips ? kTexInitMipMaps : 0, 1))
        return false;
    if (state != kStateNone)
    {
        // InitTexture leaves the pixels undefined, so gaps and levels no source reaches would
        // otherwise show garbage.
        std::memset(atlas->GetRawImageData(), 0, static_cast<size_t>(atlas->GetCompleteImageSize()));
        const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
        for (const Source& s : sources)
        {
            int x = static_cast<int>(s.node->x), y = static_cast<int>(s.node->y);
            int nw = static_cast<int>(s.node->width), nh = static_cast<int>(s.node->height);
            int sw = s.texture->GetDataWidth(), sh = s.texture->GetDataHeight();
            const int levels = std::min(s.texture->CountDataMipmaps(), atlas->CountDataMipmaps());
            const uint8_t* src = s.texture->GetRawImageData();
            if (src == nullptr)
                continue;
            uint8_t* levelBase = atlas->GetRawImageData();
            int wl = W, hl = H;
            for (int level = 0; level < levels; ++level)
            {
                // Position and node size halve with each level, and copying ends when they no
                // longer match whole blocks: x = 8 works for levels 0 and 1, but is 2 at level 2.
                if (x % 4 != 0 || y % 4 != 0 || nw <= 3 || nh <= 3)
                    break;
                // A row of blocks is wl / 4 long: with wl = 64, x = 8 and y = 4 this is block 16 +
                // 2 = 18, or byte 144 in DXT1.
                uint8_t* dst = levelBase + blockBytes * ((wl * (y / 4)) / 4 + x / 4);
                if (s.texture->GetTextureFormat() == format)
                    CopyCompressedBlocks(format, src, sw, sh, dst, wl, hl, false);
                else
                    ConvertDXT1ToOpaqueDXT5Blocks(src, sw, sh, dst, wl);
                src += ImageByteSize(sw, sh, s.texture->GetTextureFormat());
                levelBase += ImageByteSize(wl, hl, format);
                x /= 2, y /= 2, nw /= 2, nh /= 2;
                // Sides stop at 4 because a smaller level still occupies one whole block.
                wl = std::max(wl / 2, 4), hl = std::max(hl / 2, 4);
                sw = std::max(sw / 2, 4), sh = std::max(sh / 2, 4);
            }
        }
        return true;
    }
    ImageReference image;
    if (!atlas->GetImageReference(image, 0, 0) || image.IsEmpty())
        return false;
    const uint8_t clear[4] = {0, 0, 0, 0};
    FillImage(image, clear);
    for (const Source& s : sources)
    {
        const ImageReference dst =
            ClipImage(image, static_cast<int>(s.node->x), static_cast<int>(s.node->y), s.width, s.height);
        ImageReference source;
        // Uncompressed sources are scaled straight into place. Compressed ones give no image view,
        // so they are first unpacked into a buffer of the target size.
        if (s.texture->GetImageReference(source, 0, 0) && !source.IsEmpty())
            BlitImage(dst, source, kImageBlitBilinearScale);
        else
        {
            ImageBuffer buffer(s.width, s.height, kTexFormatRGBA32);
            if (s.texture->ExtractImage(buffer, 0))
                BlitImage(dst, buffer, kImageBlitCopy);
        }
    }
    return true;
}
} // namespace

// Repeated textures are packed once and share a rectangle: A, null, A, B map to 0, -1, 0, 1. Null
// entries get an empty rectangle. On failure the other rectangles are left unwritten.
bool Texture2D::PackTextures(Texture2D* atlas, Texture2D* const* textures, int count, int padding,
                             int maximumAtlasSize, Rectf* rects)
{
    if (atlas == nullptr || count < 0)
        return false;
    const int maxSize =
        std::min(maximumAtlasSize, gDeviceCapabilities.maxTextureSize > 0 ? gDeviceCapabilities.maxTextureSize
                                                                          : maximumAtlasSize);
    std::vector<int> uniqueOf(static_cast<size_t>(count), -1);
    std::vector<Source> unique;
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
        {
            rects[i] = Rectf(0, 0, 0, 0);
            continue;
        }
        for (const Source& s : unique)
            if (s.texture == textures[i])
                uniqueOf[i] = s.index;
        if (uniqueOf[i] < 0)
        {
            uniqueOf[i] = static_cast<int>(unique.size());
            unique.push_back({textures[i], 0, 0, nullptr, uniqueOf[i]});
        }
    }
    // With nothing to pack, the atlas keeps its pixels and is just uploaded.
    if (unique.empty())
    {
        ApplyAtlas(atlas);
        return true;
    }
    std::vector<Rectf> uniqueRects(unique.size());
    if (!PackAtlas(atlas, maxSize, unique, uniqueRects, padding))
        return false;
    for (int i = 0; i < count; ++i)
        if (uniqueOf[i] >= 0)
            rects[i] = uniqueRects[uniqueOf[i]];
    ApplyAtlas(atlas);
    return true;
}
