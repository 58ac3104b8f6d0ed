// Arbitrary bytes read as text the way the engine reads text: the strict conversion of engine strings and the
// keeping one of texts from data files and downloads. Valid text must read the same through both; a text the
// strict form accepts may differ from the keeping form's only by the one cut-off sequence it drops at the
// end; what the keeping form gives must go to UTF-8 and back unchanged.
#include "Fuzz/FuzzerStartup.h"
#include "Runtime/Utilities/UTF8.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char* const kSeeds[] = {
    "plain text",
    "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
    "x\xFFy",
    "s\xFF",
    "cut \xF0\x9F\x98",
    "\xED\xA0\x80\xC0\xAF\xF4\x90\x80\x80",
    "ok\xE0\x80 and \xE3"
    "A",
};

void WriteSeeds(const char* directory)
{
    int index = 0;
    for (const char* seed : kSeeds)
        std::ofstream(std::string(directory) + "/text-" + std::to_string(index++), std::ios::binary) << seed;
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteSeedsWhenAsked(*argc, *argv, WriteSeeds);
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The strict form writes into a buffer of exactly one unit per byte.
    std::vector<std::uint16_t> strict(size);
    int count = -1;
    const bool accepted = ConvertUTF8ToUTF16(text.data(), static_cast<int>(size), strict.data(), count);
    Check(count >= 0 && static_cast<size_t>(count) <= size);
    Check(accepted || count == 0);
    strict.resize(static_cast<size_t>(count));

    std::vector<std::uint16_t> kept;
    const int replaced = ConvertUTF8ToUTF16Replacing(text, kept);
    Check(replaced >= 0 && kept.size() <= size);
    if (replaced == 0)
        Check(accepted && kept == strict);
    if (accepted)
    {
        // At most the cut-off tail, which the keeping form reads as one U+FFFD at the end.
        Check(replaced <= 1);
        std::vector<std::uint16_t> expected = strict;
        if (replaced == 1)
            expected.push_back(0xFFFD);
        Check(kept == expected);
    }

    std::vector<std::uint16_t> outside;
    ConvertOutsideTextToUTF16(text, outside, "The text of the fuzzed input", "input");
    Check(outside == kept);

    const std::string back = ConvertUTF16ToUTF8(kept.data(), static_cast<int>(kept.size()));
    std::vector<std::uint16_t> again;
    Check(ConvertUTF8ToUTF16Replacing(back, again) == 0 && again == kept);
    return 0;
}
