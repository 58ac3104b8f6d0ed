#pragma once
// Files of the application: the data folder every relative path resolves against, the bundle path, and
// the stdio file record with positioned reads that the file caches read data files through.
//
// Relative paths come from data files (level names, asset paths), so a relative path that climbs out of
// the data folder with ".." is refused: it resolves to an empty path, which no file operation opens.
#include <cstdio>
#include <string>

/// The data folder: empty until start-up sets it to the bundle path joined with "Data".
void SetDataFolderPath(const std::string& path);
const std::string& GetDataFolderPath();

/// The application bundle's folder, set once by the platform shell before start-up.
void SetBundlePath(const std::string& path);
std::string GetBundlePath();

/// A path beginning with '/' unchanged; any other (also the empty one) joined to the data folder. A
/// relative path that would leave the data folder logs an error and gives an empty string.
std::string MakeAbsolutePath(const std::string& path);
/// Whether a name that came from outside (a download) names a file of the data folder: relative, not empty,
/// and without a ".." step.
bool IsConfinedFileName(const std::string& name);

enum FilePermission
{
    kReadPermission = 0,
    kWritePermission = 1,
    kReadWritePermission = 2,
};

/// Opens MakeAbsolutePath(path): "rb" for kReadPermission, "r+b" for kReadWritePermission, else "wb".
std::FILE* OpenFile(const std::string& path, int mode);
/// The resolved path exists and is a regular file.
bool FileExists(const std::string& path);
/// Length in bytes; 0 when the file cannot be opened.
int GetFileLength(const std::string& path);

/// How far a replaced file is carried before WriteFileAtomically returns.
enum class FileDurability
{
    /// Synced to disk with its folder: the new file survives a power loss as well as a crash.
    kSynced,
    /// Renamed over the old file without waiting for the disk: a crash of the program never loses it, the
    /// system writes it back on its own schedule (and a file replaced by a rename before the old one's
    /// blocks), so the caller does not wait for the disk's flush.
    kReplaced,
};
/// Writes size bytes to path (as it is, not resolved) through a temporary name of its own beside it, which
/// is synced and renamed over path, and the folder synced after it (kSynced; kReplaced skips both syncs):
/// readers see the old file or the whole new one, never a part. On failure the temporary is removed, path
/// is untouched, and error (when given) says why.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error = nullptr,
                         FileDurability durability = FileDurability::kSynced);
/// A unique temporary name beside path ("path.XXXXXX"), created empty with mode 0644 and open in fd; empty
/// when none can be made.
std::string CreateTemporaryBeside(const std::string& path, int& fd);
/// Syncs the folder's entries, so that a rename in it survives a crash.
bool SyncFolder(const std::string& folder);

/// One stdio stream with the position it stands at, so that reads in sequence never seek. Destroying
/// a record does not close its stream: the owner calls Close.
class File
{
public:
    File();
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// Closes any open stream first; true when the stream opened.
    bool Open(const std::string& path, int mode);
    /// Always true; a failing close is logged.
    bool Close();
    /// Bytes read at position (a short count at the end of the file); 0 on failure, after which the
    /// next read seeks again.
    int Read(int position, void* buffer, int size);
    /// Length of the open stream; -1 when closed.
    int GetFileLength();

    bool IsOpen() const { return m_File != nullptr; }
    int GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    int m_Position;
    std::string m_Path;
    std::FILE* m_File;
};
