// The start-up's check of a data folder's assembly files, on a folder of its own: the digests file and what
// it lists, and ahead-of-time images made here with the one symbol the check reads from them, laid out as
// `mono --aot` writes it.
#include "Runtime/Mono/AssemblyCheck.h"

#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Sha256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
template <class T>
void Put(std::string& bytes, size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

/// A 64-bit little-endian ELF file of four sections (none, read-only data holding the text, the symbol table
/// and its names) whose symbol "assembly_guid" points at the text, 8 bytes into the data.
std::string MakeImage(const std::string& guid)
{
    const std::string data = std::string(8, 'x') + guid + '\0';
    const std::string names("\0assembly_guid\0", 15);
    const size_t dataAt = 64, namesAt = dataAt + data.size(),
                 symbolsAt = (namesAt + names.size() + 7) / 8 * 8;
    const size_t sectionsAt = symbolsAt + 2 * 24;
    std::string bytes(sectionsAt + 4 * 64, '\0');
    bytes.replace(0, 6,
                  "\x7f"
                  "ELF\x02\x01");
    Put<std::uint64_t>(bytes, 0x28, sectionsAt);
    Put<std::uint16_t>(bytes, 0x3a, 64);
    Put<std::uint16_t>(bytes, 0x3c, 4);
    bytes.replace(dataAt, data.size(), data);
    bytes.replace(namesAt, names.size(), names);
    const std::uint64_t dataAddress = 0x45000;
    // Symbol 1: the name at 1, in section 1, at the text's address.
    Put<std::uint32_t>(bytes, symbolsAt + 24, 1);
    Put<std::uint16_t>(bytes, symbolsAt + 24 + 6, 1);
    Put<std::uint64_t>(bytes, symbolsAt + 24 + 8, dataAddress + 8);
    const auto section = [&](int index, std::uint32_t type, std::uint64_t address, std::uint64_t offset,
                             std::uint64_t size, std::uint32_t link)
    {
        const size_t at = sectionsAt + static_cast<size_t>(index) * 64;
        Put(bytes, at + 4, type);
        Put(bytes, at + 16, address);
        Put(bytes, at + 24, offset);
        Put(bytes, at + 32, size);
        Put(bytes, at + 40, link);
    };
    section(1, 1, dataAddress, dataAt, data.size(), 0);
    section(2, 2, 0, symbolsAt, 2 * 24, 3);
    section(3, 3, 0, namesAt, names.size(), 0);
    return bytes;
}

const char kGuid[] = "6132B8E0-4372-49C7-8298-2B8C93535ABD";

TEST(AssemblyImage, TheAssemblyItWasCompiledFromIsReadAndADamagedImageNamesNone)
{
    const std::string image = MakeImage(kGuid);
    EXPECT_EQ(ReadImageAssemblyGuid(image), kGuid);
    EXPECT_EQ(ReadImageAssemblyGuid(""), "");
    EXPECT_EQ(ReadImageAssemblyGuid("MZ not an image"), "");
    // The section headers come last: a copy cut short of the last one's link field (the last header's final
    // 20 bytes, its info, alignment and entry size, are not read) finds no symbol table to read.
    for (size_t size = 0; size < image.size() - 20; ++size)
        EXPECT_EQ(ReadImageAssemblyGuid(image.substr(0, size)), "") << size;
    // Any byte may be damaged: the reader stays inside the file (the sanitizer build checks).
    for (size_t at = 0; at < image.size(); ++at)
    {
        std::string damaged = image;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xff);
        ReadImageAssemblyGuid(damaged);
    }
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// What is done to a checked folder (the engine's assembly with an image compiled from it, both listed), and
/// the line expected ("{data}" for the folder, "{size}" for the assembly's size), empty when the folder
/// passes.
struct FolderCase
{
    const char* name;
    void (*apply)(const std::filesystem::path& folder);
    const char* expected;
};

std::string DigestLine(const std::filesystem::path& folder, const std::string& name)
{
    const std::string bytes = ReadBytes(folder / name);
    return Sha256Hex(bytes) + " " + std::to_string(bytes.size()) + " " + name + "\n";
}

void WriteDigests(const std::filesystem::path& folder)
{
    WriteBytes(folder / kAssemblyDigestsFile, "# the digests\n" + DigestLine(folder, "ZelvoEngine.dll") +
                                                  DigestLine(folder, "ZelvoEngine.dll.so"));
}

void Intact(const std::filesystem::path&) {}

void NoDigests(const std::filesystem::path& folder)
{
    std::filesystem::remove(folder / kAssemblyDigestsFile);
}

void DigestsLineDamaged(const std::filesystem::path& folder)
{
    std::string text = ReadBytes(folder / kAssemblyDigestsFile);
    text[text.find('\n') + 3] = 'X';
    WriteBytes(folder / kAssemblyDigestsFile, text);
}

void AssemblyNotListed(const std::filesystem::path& folder)
{
    WriteBytes(folder / "Extra.dll", "MZ");
}

void AssemblyCut(const std::filesystem::path& folder)
{
    WriteBytes(folder / "ZelvoEngine.dll", ReadBytes(folder / "ZelvoEngine.dll").substr(0, 1000));
}

void AssemblyBitFlipped(const std::filesystem::path& folder)
{
    std::string bytes = ReadBytes(folder / "ZelvoEngine.dll");
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x08);
    WriteBytes(folder / "ZelvoEngine.dll", bytes);
}

void ImageMissing(const std::filesystem::path& folder)
{
    std::filesystem::remove(folder / "ZelvoEngine.dll.so");
}

// The build that wrote the digests compiled the image from another assembly.
void ImageStale(const std::filesystem::path& folder)
{
    WriteBytes(folder / "ZelvoEngine.dll.so", MakeImage(kGuid));
    WriteDigests(folder);
}

void ImageOfNoAssembly(const std::filesystem::path& folder)
{
    WriteBytes(folder / "ZelvoEngine.dll.so", "not an image");
    WriteDigests(folder);
}

class CheckedDataFolder : public testing::TestWithParam<FolderCase>
{
};

TEST_P(CheckedDataFolder, NamesTheFirstFileThatIsNotWhatTheBuildWrote)
{
    ASSERT_TRUE(ScriptingTest::StartOnce());
    char pattern[] = "/tmp/AssemblyCheckXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::filesystem::path engine =
        AppendPathComponent(ScriptingTest::ManagedFolder(), "ZelvoEngine.dll");
    std::filesystem::copy_file(engine, folder / "ZelvoEngine.dll");
    // The guid the runtime gives the engine's assembly, which an image compiled from it records.
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoImage* image = mono_image_open_full(engine.c_str(), &status, 0);
    ASSERT_NE(image, nullptr);
    WriteBytes(folder / "ZelvoEngine.dll.so", MakeImage(mono_image_get_guid(image)));
    mono_image_close(image);
    WriteDigests(folder);

    GetParam().apply(folder);
    std::string expected = GetParam().expected;
    for (size_t at = expected.find("{data}"); at != std::string::npos; at = expected.find("{data}"))
        expected.replace(at, 6, folder.string());
    if (const size_t at = expected.find("{size}"); at != std::string::npos)
        expected.replace(at, 6, std::to_string(std::filesystem::file_size(engine)));
    EXPECT_EQ(CheckDataFolderAssemblies(folder.string()), expected);
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedDataFolder,
    testing::Values(
        FolderCase{"Intact", Intact, ""},
        FolderCase{
            "NoDigests", NoDigests,
            "The data folder holds no 'assembly digests' ('{data}/assembly digests' cannot be read): its "
            "assemblies cannot be checked"},
        FolderCase{
            "DigestsLineDamaged", DigestsLineDamaged,
            "The file '{data}/assembly digests' cannot be read: its line 2 is not a digest, a size and a "
            "file name"},
        FolderCase{"AssemblyNotListed", AssemblyNotListed,
                   "The assembly file '{data}/Extra.dll' is not one the build wrote: 'assembly digests' does "
                   "not list it"},
        FolderCase{
            "AssemblyCut", AssemblyCut,
            "The assembly file '{data}/ZelvoEngine.dll' is damaged: it holds 1000 bytes, where the build "
            "wrote {size}"},
        FolderCase{"AssemblyBitFlipped", AssemblyBitFlipped,
                   "The assembly file '{data}/ZelvoEngine.dll' is damaged: its bytes are not those the build "
                   "wrote (their SHA-256 digest differs from the one in 'assembly digests')"},
        // Left to the loading, which names what it needs.
        FolderCase{"ImageMissing", ImageMissing, ""},
        FolderCase{"ImageStale", ImageStale,
                   "The ahead-of-time image '{data}/ZelvoEngine.dll.so' does not match its assembly: it was "
                   "compiled from another build of 'ZelvoEngine.dll'"},
        FolderCase{"ImageOfNoAssembly", ImageOfNoAssembly,
                   "The ahead-of-time image '{data}/ZelvoEngine.dll.so' does not name the assembly it was "
                   "compiled from"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });
} // namespace
