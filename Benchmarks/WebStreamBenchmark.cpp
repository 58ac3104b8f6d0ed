// Reading a 20 MB web stream from memory in download-sized feeds, beside one raw lzma_code() pass over the
// same block in the same run.
#include "BenchmarkSupport.h"

#include "Runtime/Serialize/WebStreamWriter.h"
#include "Runtime/Serialize/ZelvoWebStream.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr size_t kContentSize = 20u << 20;
constexpr int kFeedSize = 64 << 10;

// Built on the first call and kept for the rest of the process, so the compression is paid once
// and outside the timed loop.
const std::vector<UInt8>& Stream()
{
    static const std::vector<UInt8> bytes = []
    {
        // Four levels of one file each share the content evenly: 20 MB / 4 gives 5,242,880 bytes
        // per file.
        std::vector<std::vector<WebStreamFile>> levels(4);
        UInt32 seed = 7;
        for (size_t level = 0; level < levels.size(); ++level)
        {
            WebStreamFile file{"level" + std::to_string(level),
                               std::vector<UInt8>(kContentSize / levels.size())};
            for (UInt8& byte : file.data)
            {
                // The fixed seed gives the same bytes in every run. The value comes from the upper
                // bits because the low bits of such a generator repeat after short periods; 24
                // distinct values leave the coder something to compress.
                seed = seed * 1103515245u + 12345u;
                byte = UInt8((seed >> 16) % 24);
            }
            levels[level].push_back(std::move(file));
        }
        std::vector<UInt8> out;
        WebStreamWriteOptions options;
        options.preset = 1;
        WriteWebStream(levels, options, out);
        return out;
    }();
    return bytes;
}

double RawDecodeSeconds(const std::vector<UInt8>& bytes)
{
    WebStreamHeader header;
    ParseWebStreamHeader(bytes.data(), bytes.data() + bytes.size(), header);
    const UInt8* block = bytes.data() + header.headerSize;
    const size_t blockSize = bytes.size() - size_t(header.headerSize);
    std::vector<UInt8> output(kContentSize + 4096);
    return BenchmarkSupport::FastestSeconds(
        [&]
        {
            lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
            // The block opens with 5 bytes of LZMA properties and 8 bytes of size, which is why
            // the compressed data is taken from byte 13 below.
            lzma_properties_decode(&filters[0], nullptr, block, 5);
            lzma_stream stream = LZMA_STREAM_INIT;
            if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
                return;
            stream.next_in = block + 13;
            stream.avail_in = blockSize - 13;
            stream.next_out = output.data();
            stream.avail_out = output.size();
            const lzma_ret decoded = lzma_code(&stream, LZMA_FINISH);
            benchmark::DoNotOptimize(decoded);
            benchmark::DoNotOptimize(output.data());
            lzma_end(&stream);
            // liblzma allocated the options with malloc, as no allocator was passed, so they are
            // freed here.
            free(filters[0].options);
        },
        3);
}

void BM_WebStreamFromMemory(benchmark::State& state)
{
    const std::vector<UInt8>& bytes = Stream();
    const double baseline = RawDecodeSeconds(bytes);
    for (auto _ : state)
    {
        ZelvoWebStream* stream = new ZelvoWebStream();
        stream->Retain();
        for (size_t fed = 0; fed < bytes.size();)
        {
            // Each feed passes the start of the stream and the total so far, not a piece: 65,536
            // bytes, then 131,072, until the whole size sets the last argument.
            fed = std::min(fed + kFeedSize, bytes.size());
            stream->Feed(bytes.data(), int(fed), fed == bytes.size());
        }
        if (stream->GetError() != nullptr || stream->GetLevelsDone() != 4)
            state.SkipWithError("stream failed");
        stream->Release();
    }
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_WebStreamFromMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
