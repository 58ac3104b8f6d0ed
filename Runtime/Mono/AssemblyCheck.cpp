/*
 * Compares the assembly files on disk with a digest list and reports the first mismatch as a line
 * of text, an empty string meaning success. CheckDataFolderAssemblies parses the list, then reads
 * and hashes the files it finds, keeping their bytes so that a second pass can match each
 * ahead-of-time image with its assembly by GUID. That pass needs a started runtime, because the
 * assembly's GUID is read through Mono, while the image's comes from the ELF parsing here.
 * CheckScriptAssembliesLoaded looks at the script manager's state instead, so it has to run after
 * the manager has tried its loads.
 */
#include "Runtime/Mono/AssemblyCheck.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Sha256.h"

const char* const kAssemblyDigestsFile = "assembly digests";

namespace
{
// The folders of the data folder the runtime searches for assemblies: itself and "Managed".
const char* const kAssemblySubfolder = "Managed";

// What the digests file records for one name. The size is compared before the digest, so a
// truncated file is reported by its byte counts.
struct ListedFile
{
    std::string digest;
    std::uint64_t size = 0;
};

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::size_t length = std::strlen(suffix);
    // The length test comes first because the subtraction would wrap around for a text shorter
    // than the suffix.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

bool IsAssembly(const std::string& name)
{
    // An image such as "A.dll.so" does not count here, which lets the image check start from the
    // assembly's own name.
    return EndsWith(name, ".dll") || EndsWith(name, ".exe");
}

/// The assemblies, their ahead-of-time images and their symbol files: everything the runtime reads of them.
bool IsAssemblyFile(const std::string& name)
{
    return IsAssembly(name) || EndsWith(name, ".dll.so") || EndsWith(name, ".exe.so") ||
           EndsWith(name, ".dll.mdb") || EndsWith(name, ".exe.mdb");
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    // Binary mode keeps the bytes as stored, which both the size and the digest comparison depend
    // on.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file counts as read: inserting no characters sets the fail bit of the string
    // stream, not of the file, so the result is true with empty bytes.
    if (file.bad())
        return false;
    bytes = text.str();
    return true;
}

/// The names (relative to the data folder) of the assembly files in it and in its "Managed" folder.
std::vector<std::string> AssemblyFilesIn(const std::string& dataFolder)
{
    std::vector<std::string> names;
    // The prefix becomes part of the name, giving "A.dll" or "Managed/A.dll". The digests file
    // must list names in this same form, since they are looked up as exact text.
    for (const std::string& prefix : {std::string(), std::string(kAssemblySubfolder) + "/"})
    {
        DIR* folder = opendir(AppendPathComponent(dataFolder, prefix).c_str());
        // A folder that cannot be opened adds no names, so a data folder without "Managed" is no
        // error.
        if (folder == nullptr)
            continue;
        while (const dirent* entry = readdir(folder))
        {
            const std::string name = prefix + entry->d_name;
            struct stat info;
            // stat follows symbolic links, so a link to a regular file is listed, while a
            // directory named like an assembly is not.
            if (IsAssemblyFile(name) && stat(AppendPathComponent(dataFolder, name).c_str(), &info) == 0 &&
                S_ISREG(info.st_mode))
                names.push_back(name);
        }
        closedir(folder);
    }
    // readdir promises no order; sorting makes the first file reported the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

/// Reads the digests file; false with the line naming what is wrong with it.
bool ReadDigests(const std::string& path, std::map<std::string, ListedFile>& listed, std::string& error)
{
    std::string text;
    if (!ReadWholeFile(path, text))
    {
        error =
            Format("The data folder holds no '%s' ('%s' cannot be read): its assemblies cannot be checked",
                   kAssemblyDigestsFile, path.c_str());
        return false;
    }
    std::istringstream lines(text);
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);)
    {
        // Blank and comment lines are counted too, so the number in the error message is the
        // line's real position in the file.
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        // "<64 hex digits> <decimal size> <name>", the name to the end of the line.
        const std::size_t sizeEnd = line.find(' ', 65);
        // The digest fills positions 0 to 63, a space sits at 64 and the size starts at 65. The
        // length test short-circuits, so a shorter line is never indexed. Only lower-case letters
        // pass, as the digest is later compared as plain text.
        const bool hex = line.size() > 65 && line[64] == ' ' &&
                         std::all_of(line.begin(), line.begin() + 64,
                                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
        // For a size of "1234" sizeEnd is 69, which gives 4 digits. The limit of 19 digits keeps
        // std::stoull below from overflowing: nineteen nines are still less than 2^64, about
        // 1.8e19.
        const bool digits =
            sizeEnd != std::string::npos && sizeEnd > 65 && sizeEnd - 65 <= 19 &&
            std::all_of(line.begin() + 65, line.begin() + static_cast<std::ptrdiff_t>(sizeEnd),
                        [](char c) { return c >= '0' && c <= '9'; });
        const std::string name = sizeEnd != std::string::npos ? line.substr(sizeEnd + 1) : std::string();
        // Names must stay relative to the data folder. The test for ".." looks anywhere in the
        // name, so "a..b.dll" is refused as well.
        if (!hex || !digits || name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
        {
            error =
                Format("The file '%s' cannot be read: its line %d is not a digest, a size and a file name",
                       path.c_str(), lineNumber);
            return false;
        }
        // A name listed twice keeps the values of its last line, because the second lookup returns
        // the existing entry.
        ListedFile& file = listed[name];
        file.digest = line.substr(0, 64);
        file.size = std::stoull(line.substr(65, sizeEnd - 65));
    }
    // Reached by an empty file and by one holding nothing but blank or comment lines.
    if (listed.empty())
    {
        error = Format("The file '%s' cannot be read: it lists no assembly", path.c_str());
        return false;
    }
    return true;
}

/// The identity the runtime gives the assembly (its module's version id), read by the runtime itself: the
/// file is the one the build wrote by now. Empty when it does not open as an assembly.
std::string ReadAssemblyGuid(const std::string& path)
{
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoImage* image = mono_image_open_full(path.c_str(), &status, 0);
    if (image == nullptr)
        return std::string();
    const char* guid = mono_image_get_guid(image);
    // The text is copied before the image is closed, because the pointer refers to memory the
    // image owns.
    std::string result = guid != nullptr ? guid : "";
    mono_image_close(image);
    return result;
}

// Copies a value out of the file's bytes with memcpy, since an offset in a file need not be
// aligned for T.
template <class T>
bool ReadAt(const std::string& bytes, std::uint64_t at, T& value)
{
    // Comparing the remaining length avoids computing at + sizeof(T), which could wrap for a huge
    // offset. With 100 bytes and a 4-byte T, the last offset accepted is 96.
    if (at > bytes.size() || bytes.size() - at < sizeof(T))
        return false;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return true;
}
} // namespace

// Walks the symbol tables for the named symbol, then turns its address into a file offset through
// the section that holds it. A structure that does not fit the bytes ends the search with an empty
// string.
std::string ReadImageAssemblyGuid(const std::string& bytes)
{
    // A little-endian 64-bit ELF file: the section headers, the symbol table and its names.
    if (bytes.size() < 64 ||
        bytes.compare(0, 4,
                      "\x7f"
                      "ELF") != 0 ||
        bytes[4] != 2 || bytes[5] != 1)
        return std::string();
    // The ELF header stores the section table's offset at 0x28, its entry size at 0x3a and its
    // entry count at 0x3c. A 64-bit section header takes 64 bytes, so smaller entries are refused.
    std::uint64_t sectionsAt = 0;
    std::uint16_t sectionSize = 0, sectionCount = 0;
    if (!ReadAt(bytes, 0x28, sectionsAt) || !ReadAt(bytes, 0x3a, sectionSize) ||
        !ReadAt(bytes, 0x3c, sectionCount) || sectionSize < 64)
        return std::string();
    struct Section
    {
        std::uint32_t type = 0, link = 0;
        std::uint64_t address = 0, offset = 0, size = 0;
    };
    std::vector<Section> sections(sectionCount);
    for (std::uint16_t i = 0; i < sectionCount; ++i)
    {
        // The step is the entry size the file states: with 64-byte entries, section 3 starts 192
        // bytes after sectionsAt.
        const std::uint64_t at = sectionsAt + static_cast<std::uint64_t>(i) * sectionSize;
        Section& section = sections[i];
        if (!ReadAt(bytes, at + 4, section.type) || !ReadAt(bytes, at + 16, section.address) ||
            !ReadAt(bytes, at + 24, section.offset) || !ReadAt(bytes, at + 32, section.size) ||
            !ReadAt(bytes, at + 40, section.link))
            return std::string();
        // Later steps index the bytes by a section's offset and size and rely on this range check,
        // so it must stay ahead of them.
        if (section.offset > bytes.size() || bytes.size() - section.offset < section.size)
            return std::string();
    }
    // Type 2 is the full symbol table; its link field is the index of the string table holding the
    // symbols' names.
    const std::uint32_t kSymbolTable = 2;
    // An array rather than a pointer, so that sizeof counts the terminator, 14 bytes in all.
    // Comparing the terminator too makes the match exact: "assembly_guid2" differs at the last
    // byte.
    const char kName[] = "assembly_guid";
    for (const Section& symbols : sections)
    {
        if (symbols.type != kSymbolTable || symbols.link >= sections.size())
            continue;
        const Section& names = sections[symbols.link];
        // A 64-bit symbol entry takes 24 bytes, and a partial one at the end is left out: a table
        // of 60 bytes gives two entries.
        for (std::uint64_t at = symbols.offset; at + 24 <= symbols.offset + symbols.size; at += 24)
        {
            std::uint32_t nameAt = 0;
            std::uint16_t sectionIndex = 0;
            std::uint64_t value = 0;
            if (!ReadAt(bytes, at, nameAt) || !ReadAt(bytes, at + 6, sectionIndex) ||
                !ReadAt(bytes, at + 8, value))
                return std::string();
            // nameAt is checked against the table's size before the subtraction, which would
            // otherwise wrap.
            if (nameAt >= names.size || names.size - nameAt < sizeof(kName) ||
                std::memcmp(bytes.data() + names.offset + nameAt, kName, sizeof(kName)) != 0)
                continue;
            if (sectionIndex >= sections.size())
                return std::string();
            const Section& holder = sections[sectionIndex];
            // An undefined symbol has section index 0, whose header normally has size 0, so it is
            // turned away here.
            if (value < holder.address || value - holder.address >= holder.size)
                return std::string();
            // With a section at address 0x2000 and file offset 0x1000, a value of 0x2010 gives
            // offset 0x1010.
            const std::uint64_t start = holder.offset + (value - holder.address);
            const std::uint64_t end = holder.offset + holder.size;
            // The search stops at the section's end, so text without a terminator gives an empty
            // result instead of running on into other data.
            const void* terminator = std::memchr(bytes.data() + start, '\0', end - start);
            if (terminator == nullptr)
                return std::string();
            return std::string(bytes.data() + start, static_cast<const char*>(terminator));
        }
    }
    return std::string();
}

std::string CheckDataFolderAssemblies(const std::string& dataFolder)
{
    const std::string digestsPath = AppendPathComponent(dataFolder, kAssemblyDigestsFile);
    std::map<std::string, ListedFile> listed;
    std::string error;
    if (!ReadDigests(digestsPath, listed, error))
        return error;
    // Keyed by relative name and kept after hashing, so the image pass can look up an image's
    // bytes without reading the file again.
    std::map<std::string, std::string> contents;
    for (const std::string& name : AssemblyFilesIn(dataFolder))
    {
        const std::string path = AppendPathComponent(dataFolder, name);
        const auto entry = listed.find(name);
        // The loop follows the files on disk, not the list, which is why an extra assembly file is
        // an error here.
        if (entry == listed.end())
            return Format("The assembly file '%s' is not one the build wrote: '%s' does not list it",
                          path.c_str(), kAssemblyDigestsFile);
        std::string& bytes = contents[name];
        if (!ReadWholeFile(path, bytes))
            return Format("The assembly file '%s' cannot be read", path.c_str());
        // The size is compared first: it costs nothing and gives a more precise message than a
        // differing digest.
        if (bytes.size() != entry->second.size)
            return Format("The assembly file '%s' is damaged: it holds %zu bytes, where the build wrote %llu",
                          path.c_str(), bytes.size(), static_cast<unsigned long long>(entry->second.size));
        if (Sha256Hex(bytes) != entry->second.digest)
            return Format("The assembly file '%s' is damaged: its bytes are not those the build wrote (their "
                          "SHA-256 digest differs from the one in '%s')",
                          path.c_str(), kAssemblyDigestsFile);
    }
    // Without a running runtime no assembly's GUID can be read, so the digest results stand alone.
    if (!IsMonoRuntimeStarted())
        return std::string();
    // An image the runtime finds stale is dropped for the compiler quietly: the build compiles them all
    // together, so one that does not match was left by another build.
    for (const auto& [name, bytes] : contents)
    {
        // For "A.dll" the image sought is "A.dll.so". An assembly without an image needs no
        // comparison.
        if (!IsAssembly(name) || contents.count(name + ".so") == 0)
            continue;
        const std::string imagePath = AppendPathComponent(dataFolder, name + ".so");
        const std::string compiledFrom = ReadImageAssemblyGuid(contents.at(name + ".so"));
        if (compiledFrom.empty())
            return Format("The ahead-of-time image '%s' does not name the assembly it was compiled from",
                          imagePath.c_str());
        const std::string assembly = ReadAssemblyGuid(AppendPathComponent(dataFolder, name));
        // An assembly that does not open gives an empty GUID, which differs from the non-empty one
        // of the image and is reported as a mismatch too.
        if (assembly != compiledFrom)
            return Format("The ahead-of-time image '%s' does not match its assembly: it was compiled from "
                          "another build of '%s'",
                          imagePath.c_str(), name.c_str());
    }
    return std::string();
}

std::string CheckScriptAssembliesLoaded()
{
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr)
        return std::string();
    // Leaves a name starting with '/' as it is and puts the data folder in front of others, so
    // messages show a full path.
    const auto absolute = [](const std::string& name)
    { return !name.empty() && name[0] == '/' ? name : AppendPathComponent(GetDataFolderPath(), name); };
    if (!manager->GetFailedAssemblies().empty())
        return Format("The script assembly '%s' could not be loaded",
                      absolute(manager->GetFailedAssemblies().front()).c_str());
    // A script assembly whose file is missing is not even tried; the scripts that live in it would each
    // fail on their own as the first level wakes them.
    for (const PPtr<MonoScript>& reference : manager->GetScripts())
    {
        const MonoScript* script = reference;
        if (script == nullptr)
            continue;
        const int index = manager->GetAssemblyIndexFromIdentifier(script->GetAssemblyIdentifier());
        // Negative indices and the first two are passed over, so the casts to unsigned see only
        // values from 2 up. A null image there means the assembly was not loaded.
        if (index < 2 || manager->GetAssemblyImage(static_cast<unsigned>(index)) != nullptr)
            continue;
        return Format("The script assembly '%s', which holds the script '%s', was not found",
                      absolute(manager->GetAssemblyName(static_cast<unsigned>(index))).c_str(),
                      script->GetScriptClassName().c_str());
    }
    return std::string();
}
