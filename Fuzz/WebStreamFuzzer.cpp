// Feeds arbitrary bytes to the web-stream reader the way a download does: the whole buffer so far at each
// step, in steps whose size the input's first byte picks, and a last feed that says no more will come. As a
// download does, the stream registers each completed level's files with a persistent manager that holds a
// "mainData" of the player's own: a stream's file of that name is never registered, and closing the stream's
// files leaves the player's open. Seeds are streams our writer makes (--write-seeds DIR), some of them of
// serialized files, one of which is named "mainData".
#include "Fuzz/FuzzerStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/WebStreamWriter.h"
#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Runtime/Utilities/File.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
// The player's own "mainData": a serialized file without objects, open before any stream.
std::vector<UInt8> gMainData;

// A serialized file without objects; with a reference to another file when external names one.
std::vector<UInt8> SerializedFileBytes(const char* external)
{
    SerializedFileWriter writer;
    if (external != nullptr)
    {
        FileIdentifier file;
        file.pathName = external;
        writer.AddExternalFile(file);
    }
    std::vector<UInt8> bytes;
    if (!writer.WriteToMemory(bytes))
        std::abort();
    return bytes;
}

void WriteSeeds(const char* directory)
{
    std::vector<UInt8> pattern(4000);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = UInt8((i * 7) % 13 + 'a');
    const std::vector<std::vector<std::vector<WebStreamFile>>> seeds = {
        {},
        {{{"level0", pattern}}},
        {{{"level0", std::vector<UInt8>(pattern.begin(), pattern.begin() + 100)}, {"shared", {1, 2, 3}}},
         {{"level1", pattern}}},
        // Files the manager registers: one named like the player's own, one referring to another file.
        {{{"mainData", SerializedFileBytes(nullptr)}, {"level0", SerializedFileBytes("shared")}},
         {{"shared", SerializedFileBytes(nullptr)}}},
        {{{"level0", SerializedFileBytes(nullptr)}}, {{"level1", SerializedFileBytes("../outside")}}},
    };
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        std::vector<UInt8> bytes;
        WebStreamWriteOptions options;
        options.levelsBeforeStart = seeds[i].empty() ? 0 : 1;
        if (!WriteWebStream(seeds[i], options, bytes))
            continue;
        // Every seed decodes to far less than 64 KB, so a 64 KB window decodes it as well as the encoder's:
        // the decoder then sets up in microseconds instead of allocating megabytes per run.
        const size_t block =
            size_t(bytes[22]) << 24 | size_t(bytes[23]) << 16 | size_t(bytes[24]) << 8 | bytes[25];
        if (block + 5 <= bytes.size())
        {
            const UInt32 window = 1u << 16;
            for (int b = 0; b < 4; ++b)
                bytes[block + 1 + b] = UInt8(window >> (8 * b));
        }
        // The first byte picks the feed step; 0 feeds the whole buffer at once.
        bytes.insert(bytes.begin(), UInt8(i * 37));
        std::ofstream out(std::string(directory) + "/stream-" + std::to_string(i) + ".bin", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteSeedsWhenAsked(*argc, *argv, WriteSeeds);
    SilenceStandardOutput();
    // Far below the run's memory limit, so that a stream asking for more fails instead of the run; and small,
    // since each run allocates the window and the output it asks for, which costs more than decoding 64 KB.
    DecompressedLZMAFile::SetMemoryLimits(UInt64(4) << 20, UInt64(4) << 20);
    // An empty data folder of this process's own, so that a name the stream does not hold opens nothing.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("WebStreamFuzzer-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    SetDataFolderPath(folder.string());
    std::atexit([] { std::filesystem::remove_all(GetDataFolderPath()); });
    gMainData = SerializedFileBytes(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t step = data[0] == 0 ? size : data[0];
    ++data;
    --size;
    PersistentManager* manager = new PathNamePersistentManager(0, 2);
    if (!manager->LoadFromMemory("mainData", gMainData.data(), int(gMainData.size())))
        std::abort();
    ZelvoWebStream* stream = new ZelvoWebStream();
    stream->Retain();
    stream->SetRegisterFiles(true);
    for (size_t fed = 0; fed < size;)
    {
        fed = std::min(fed + step, size);
        stream->Feed(data, int(fed), fed == size);
        if (DecompressedLZMAFile* file = stream->GetDecompressedFile())
            for (const auto& entry : file->GetFiles())
            {
                // Every table entry must point into the decoded bytes.
                const UInt8* begin = file->GetOutputBuffer();
                if (entry.second.data < begin ||
                    entry.second.data + entry.second.size > begin + file->GetOutputPosition())
                    std::abort();
            }
    }
    // The download's serving registers the completed levels' files once more on the main thread, after a
    // decoder error too: only files the stream refused stay out.
    if (!stream->IsRefused())
        stream->RegisterInnerFiles();
    else if (!stream->GetRegisteredFiles().empty())
        std::abort();
    // Only the stream's own files are registered, each still open; closing them leaves "mainData" open.
    for (const std::string& name : stream->GetRegisteredFiles())
    {
        DecompressedLZMAFile* file = stream->GetDecompressedFile();
        if (name == "mainData" || file == nullptr || file->GetFiles().count(name) == 0 ||
            manager->OpenSerializedFile(name) == nullptr)
            std::abort();
    }
    const std::set<std::string> registered = stream->GetRegisteredFiles();
    stream->CloseInnerFiles();
    if (!stream->GetRegisteredFiles().empty() || manager->OpenSerializedFile("mainData") == nullptr)
        std::abort();
    // A file left open would read the stream's buffer after the stream is gone.
    for (const std::string& name : registered)
        if (manager->OpenSerializedFile(name) != nullptr)
            std::abort();
    stream->Release();
    delete manager;
    return 0;
}
