/*
 * Resolves paths against a data folder held in a process-wide string, and opens, measures, reads
 * and replaces files. OpenFile, FileExists and GetFileLength go through MakeAbsolutePath and treat
 * its empty result as failure. A File keeps its stream together with the offset it stands at: Read
 * seeks only when the requested offset differs, and -1 marks an offset that is no longer known.
 * WriteFileAtomically works on a raw descriptor and on the path as given: temporary, write,
 * optional sync, rename.
 */
#include "Runtime/Utilities/File.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
std::string gDataFolderPath;
std::string gBundlePath;

// ".." may step back inside the path but never above its start.
bool LeavesStartFolder(const std::string& relative)
{
    // Depth of the walk below the start; empty and "." components leave it unchanged. "a/../b"
    // goes 1, 0, 1 and stays inside, while "a/../../b" reaches -1 and is refused at once, whatever
    // names follow.
    int depth = 0;
    std::string::size_type begin = 0;
    while (begin <= relative.size())
    {
        std::string::size_type end = relative.find('/', begin);
        if (end == std::string::npos)
            end = relative.size();
        const std::string::size_type length = end - begin;
        if (length == 2 && relative.compare(begin, 2, "..") == 0)
        {
            if (--depth < 0)
                return true;
        }
        else if (length != 0 && !(length == 1 && relative[begin] == '.'))
        {
            depth++;
        }
        begin = end + 1;
    }
    return false;
}

const char* ModeString(int mode)
{
    if (mode == kReadPermission)
        return "rb";
    if (mode == kReadWritePermission)
        return "r+b";
    return "wb";
}

// Streams are addressed with 32-bit positions; anything longer is not a file this engine reads.
int StreamLength(std::FILE* file)
{
    // Leaves the stream at its end, so a caller that reads on must restore the position itself.
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    if (length < 0)
        return -1;
    if (length > INT_MAX)
    {
        ErrorString(Format("File is too large to be read: %ld bytes", length));
        return -1;
    }
    return static_cast<int>(length);
}
} // namespace

void SetDataFolderPath(const std::string& path)
{
    gDataFolderPath = path;
}

const std::string& GetDataFolderPath()
{
    return gDataFolderPath;
}

void SetBundlePath(const std::string& path)
{
    gBundlePath = path;
}

std::string GetBundlePath()
{
    return gBundlePath;
}

std::string MakeAbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    if (LeavesStartFolder(path))
    {
        ErrorString(Format("Path '%s' leaves the data folder", path.c_str()));
        return std::string();
    }
    return AppendPathComponent(gDataFolderPath, path);
}

bool IsConfinedFileName(const std::string& name)
{
    // Stricter than MakeAbsolutePath: "a/../b" fails here although it resolves there. A name such
    // as "a..b" passes, because only a whole component is compared with "..".
    if (name.empty() || name[0] == '/')
        return false;
    for (std::string::size_type begin = 0; begin <= name.size();)
    {
        std::string::size_type end = name.find('/', begin);
        if (end == std::string::npos)
            end = name.size();
        if (end - begin == 2 && name.compare(begin, 2, "..") == 0)
            return false;
        begin = end + 1;
    }
    return true;
}

std::FILE* OpenFile(const std::string& path, int mode)
{
    const std::string absolute = MakeAbsolutePath(path);
    if (absolute.empty())
        return nullptr;
    return std::fopen(absolute.c_str(), ModeString(mode));
}

bool FileExists(const std::string& path)
{
    const std::string absolute = MakeAbsolutePath(path);
    if (absolute.empty())
        return false;
    struct stat status;
    return ::stat(absolute.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

int GetFileLength(const std::string& path)
{
    std::FILE* file = OpenFile(path, kReadPermission);
    if (file == nullptr)
        return 0;
    // A length that cannot be measured or exceeds INT_MAX also comes out as 0, so 0 does not prove
    // the file empty.
    const int length = StreamLength(file);
    std::fclose(file);
    return length < 0 ? 0 : length;
}

File::File() : m_Position(0), m_File(nullptr) {}

File::~File() = default;

// The source is left closed at position 0, so the stream has one owner to close it.
File::File(File&& other) noexcept
    : m_Position(other.m_Position), m_Path(std::move(other.m_Path)),
      m_File(std::exchange(other.m_File, nullptr))
{
    other.m_Position = 0;
    other.m_Path.clear();
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other)
    {
        // Like destruction, replacing a record leaves its own stream to the owner.
        m_Position = std::exchange(other.m_Position, 0);
        m_Path = std::move(other.m_Path);
        other.m_Path.clear();
        m_File = std::exchange(other.m_File, nullptr);
    }
    return *this;
}

bool File::Open(const std::string& path, int mode)
{
    Close();
    // Set after Close, which clears the path, and kept even when the open below fails.
    m_Path = path;
    m_File = OpenFile(path, mode);
    m_Position = 0;
    return m_File != nullptr;
}

bool File::Close()
{
    if (m_File != nullptr)
    {
        if (std::fclose(m_File) != 0)
            LogStdStringWithLocation("Closing file " + m_Path, 0, "Runtime/Utilities/File", 246, kLogError, 0,
                                     0);
        m_File = nullptr;
    }
    m_Path.clear();
    return true;
}

int File::Read(int position, void* buffer, int size)
{
    if (m_File == nullptr)
    {
        LogMessageWithLocation("Reading failed because the file was not opened", 0, "Runtime/Utilities/File",
                               324, kLogError, 0, 0);
        return 0;
    }
    if (size <= 0 || buffer == nullptr)
        return 0;
    // Reading 50 bytes at 100 leaves the position at 150, so a following read at 150 goes straight
    // to fread.
    if (position != m_Position)
    {
        if (position < 0 || std::fseek(m_File, position, SEEK_SET) != 0)
        {
            // The stream's place is uncertain after a failed seek; -1 differs from any offset of
            // zero or more, so the next read there seeks.
            m_Position = -1;
            return 0;
        }
        m_Position = position;
    }
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(size), m_File);
    // A short count without the error flag is the end of the file and is still returned. With the
    // flag set the bytes are given up, and the flag is cleared so that a later short read is not
    // taken for this failure.
    if (count < static_cast<size_t>(size) && std::ferror(m_File))
    {
        std::clearerr(m_File);
        m_Position = -1;
        return 0;
    }
    // Added in 64 bits because the sum can pass INT_MAX, which an int position cannot hold; such a
    // position is recorded as unknown.
    const long long end = static_cast<long long>(m_Position) + static_cast<long long>(count);
    m_Position = end > INT_MAX ? -1 : static_cast<int>(end);
    return static_cast<int>(count);
}

int File::GetFileLength()
{
    if (m_File == nullptr)
        return -1;
    // Measuring moves the stream to its end, so its place is saved here and put back below.
    // m_Position then still holds, and sequential reads go on without a seek.
    const long current = std::ftell(m_File);
    const int length = StreamLength(m_File);
    if (current < 0 || std::fseek(m_File, current, SEEK_SET) != 0)
        m_Position = -1;
    return length;
}

std::string CreateTemporaryBeside(const std::string& path, int& fd)
{
    std::string name = path + ".XXXXXX";
    // mkostemp replaces the X characters in the string's own buffer and gives access to the owner
    // alone, hence the fchmod after it. The caller has to close the descriptor and rename or
    // remove the file.
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return std::string();
    fchmod(fd, 0644);
    return name;
}

bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error,
                         FileDurability durability)
{
    const bool synced = durability == FileDurability::kSynced;
    int fd = -1;
    const std::string temporary = CreateTemporaryBeside(path, fd);
    bool written = !temporary.empty();
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; written && done < size;)
    {
        // A successful write need not touch errno, so it is cleared to keep an older error from
        // being taken for this call's.
        errno = 0;
        const ssize_t count = write(fd, bytes + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A full disk may accept nothing without an error.
        if (count <= 0 && errno == 0)
            errno = ENOSPC;
        written = count > 0;
        // A write may take only part: with 10 bytes left and 4 accepted, the next round offers the
        // remaining 6.
        done += written ? static_cast<size_t>(count) : 0;
    }
    // The bytes must be on disk before the rename makes them the file.
    written = written && (!synced || fsync(fd) == 0);
    // The close stands first in the expression so that it runs even after a failed write; its own
    // failure prevents the rename too.
    if (fd >= 0)
        written = close(fd) == 0 && written;
    written = written && std::rename(temporary.c_str(), path.c_str()) == 0;
    // Saved before unlink, which may change errno.
    const int failure = errno;
    if (!written)
    {
        if (!temporary.empty())
            unlink(temporary.c_str());
        if (error != nullptr)
            *error = std::strerror(failure);
        return false;
    }
    if (!synced)
        return true;
    const size_t slash = path.rfind('/');
    // "a/b" gives the folder "a", "/b" keeps its slash and gives "/", and a bare name gives ".".
    SyncFolder(slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash));
    return true;
}
