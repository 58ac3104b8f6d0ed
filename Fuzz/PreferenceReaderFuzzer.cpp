// Arbitrary bytes read as the preference file, as the player reads its own at start. The parts that could not
// be read are named exactly when the file is damaged. What was read must write back as a whole file that
// reads the same; that file cut anywhere must keep every entry that ends before the cut and no value it was
// not written with, and with any one byte changed must be found damaged and still take no value it was not
// written with. A damaged file opened by a store (one input in eight) must be kept aside byte for byte, and
// the file put in its place must read whole with what was read.
#include "Fuzz/FuzzerStartup.h"
#include "Runtime/Preferences/PreferenceStore.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
const char* const kSeeds[] = {
    "ZelvoPreferences 1\ni 5 1\nlevel3\ns 4 3\nnameAda\n",
    "ZelvoPreferences 1\ni 5 1\nlevel3\ns 4 3\nnameAda",
    "ZelvoPreferences 2\n1bff7557 i 5 1\nlevel3\nd01cf7b8 s 4 3\nnameAda\nend 2\n",
    "ZelvoPreferences 2\n1bff7557 i 5 1\nlevel3\nd01cf7b8 s 4 3\nnameAda\nend 2",
    "ZelvoPreferences 2\n1bff7557 i 5 1\nlevel3\nd01cf7b8 s 4 9\nnameAda\nend 2\n",
    "ZelvoPreferences 2\n1bff7557 i 5 1\nlevel3\nend 2\n",
    "ZelvoPreferences 2\nend 0\n",
};

void WriteSeeds(const char* directory)
{
    int index = 0;
    for (const char* seed : kSeeds)
        std::ofstream(std::string(directory) + "/preferences-" + std::to_string(index++), std::ios::binary)
            << seed;
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

using Values = std::map<std::string, PreferenceValue>;

bool Same(const PreferenceValue& a, const PreferenceValue& b)
{
    return a.type == b.type && a.text == b.text;
}

// Every value read is one the file was written with.
void CheckTakenFrom(const Values& read, const Values& written)
{
    for (const auto& [key, value] : read)
    {
        const auto found = written.find(key);
        Check(found != written.end() && Same(found->second, value));
    }
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string Folder()
{
    static const std::string folder = []
    {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(base) + "/PreferenceReaderFuzzer" + std::to_string(getpid());
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteSeedsWhenAsked(*argc, *argv, WriteSeeds);
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    const PreferenceFileContents contents = ReadPreferenceFileContents(data);
    Check(contents.damaged != contents.unread.empty());
    Check(contents.values.size() <= contents.entriesRead);
    for (const auto& [key, value] : contents.values)
        Check(value.type == PreferenceValue::kInt || value.type == PreferenceValue::kFloat ||
              value.type == PreferenceValue::kString);

    const std::string file = WritePreferenceFileContents(contents.values);
    const PreferenceFileContents again = ReadPreferenceFileContents(file);
    Check(!again.damaged && again.values.size() == contents.values.size());
    CheckTakenFrom(again.values, contents.values);

    // Where each entry of the written file ends: the header, then per entry its checksum and space, its line
    // of lengths, key, value and newline.
    const uint32_t pick =
        size >= 4 ? static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24)
                  : static_cast<uint32_t>(size);
    const size_t cut = pick % file.size();
    const PreferenceFileContents cutShort = ReadPreferenceFileContents(file.substr(0, cut));
    Check(cutShort.damaged);
    CheckTakenFrom(cutShort.values, contents.values);
    size_t end = sizeof("ZelvoPreferences 2\n") - 1;
    for (const auto& [key, value] : contents.values)
    {
        end += 9 + std::to_string(key.size()).size() + std::to_string(value.text.size()).size() + 5 +
               key.size() + value.text.size();
        Check(end > cut || cutShort.values.count(key) == 1);
    }

    std::string changed = file;
    const size_t at = (pick >> 8) % file.size();
    changed[at] = static_cast<char>(changed[at] ^ (1 + (pick & 0x7F) % 255));
    const PreferenceFileContents damaged = ReadPreferenceFileContents(changed);
    Check(damaged.damaged);
    CheckTakenFrom(damaged.values, contents.values);

    // The store writes and renames files: one input in eight, so that the runs go mostly to the reading.
    if (contents.damaged && (pick >> 24) % 8 == 0)
    {
        const std::string folder = Folder();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/preferences", std::ios::binary) << data;
        {
            PreferenceStore store(folder);
            for (const auto& [key, value] : contents.values)
            {
                PreferenceValue held;
                Check(store.GetValue(key, held) && Same(held, value));
            }
        }
        Check(ReadWhole(folder + "/preferences.damaged.1") == data);
        const PreferenceFileContents replaced =
            ReadPreferenceFileContents(ReadWhole(folder + "/preferences"));
        Check(!replaced.damaged && replaced.values.size() == contents.values.size());
        CheckTakenFrom(replaced.values, contents.values);
        std::filesystem::remove_all(folder);
    }
    return 0;
}
