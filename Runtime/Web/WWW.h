#pragma once
// iPhoneWWW: one download, reference-counted. The managed WWW holds one reference, the worker thread of its
// connection another until the connection ends, a coroutine waiting for it a third. The received bytes
// are read only between LockBuffer and UnlockBuffer.
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Utilities/Thread.h"
#include "Runtime/Web/URLConnection.h"

#include <atomic>
#include <string>
#include <vector>

class AssetBundle;
class Object;
class ZelvoWebStream;

class iPhoneWWW
{
public:
    /// Starts the download of url (a POST of postData when it is not empty) on a worker thread. The caller
    /// holds the one reference returned.
    static iPhoneWWW* Create(const std::string& url, const std::vector<UInt8>& postData);

    iPhoneWWW(const iPhoneWWW&) = delete;
    iPhoneWWW& operator=(const iPhoneWWW&) = delete;

    void Retain();
    /// Deletes the download when the last reference goes.
    void Release();

    void LockBuffer() { MutexLock(m_BufferMutex); }
    void UnlockBuffer() { MutexUnlock(m_BufferMutex); }
    /// The first downloaded byte and the count so far; read them only while the buffer is locked.
    const UInt8* GetData() const { return m_Delegate.data.data(); }
    int GetSize() const { return int(m_Delegate.size.load()); }

    /// True once the connection ended, with success or error.
    bool IsDone() const { return m_Delegate.finished.load(); }
    /// Empty while there is no error: the connection's, or the web stream's once the download is done.
    /// The first call that sees an error logs it (main thread).
    std::string GetError();
    /// Received share of the expected bytes, 1 once done.
    float GetProgress() const;
    float GetUploadProgress() const;
    /// Stops the connection at its next data block; the download then ends with an error.
    void Abort() { m_Delegate.aborted = true; }
    const std::string& GetURL() const { return m_URL; }
    /// A copy of the bytes received so far.
    std::vector<UInt8> CopyBytes();

    /// The web stream the bytes carry, or null (not a web stream, or not recognised yet).
    ZelvoWebStream* GetWebStream() const { return m_WebStream; }
    /// Main thread, once done: registers the stream's files with the persistent manager and loads the
    /// asset bundle they hold. Null (logged) when the download carries no complete web stream or no bundle.
    AssetBundle* GetAssetBundle();

    ConnectionDelegate& GetDelegate() { return m_Delegate; }
    /// References held on the download.
    int GetReferenceCount();
    /// Main thread: registers the files of the stream's levels completed since the last call, so that a
    /// streamed level can be loaded while the rest of the stream still arrives.
    void ServeCompletedLevels();
    /// Main thread: closes the files served from the stream unless an asset bundle keeps the stream (the
    /// bundle closes them when it goes): the stream's buffer goes with the download. Every other download
    /// still served that holds files of the closed names takes them over at once.
    void CloseServedFiles();
    /// Main thread: registers the completed files of the stream whose names another stream closed, leaving
    /// out those this download's own stream closed.
    void TakeOverClosedFiles();

    // Touched by FeedDownloadToWebStream.
    bool m_Examined = false;
    ZelvoWebStream* m_WebStream = nullptr;

private:
    explicit iPhoneWWW(const std::string& url);
    ~iPhoneWWW();

    std::string m_URL;
    ConnectionDelegate m_Delegate;
    PlatformMutex m_BufferMutex;
    PlatformMutex m_ReferenceMutex;
    int m_ReferenceCount = 0;
    bool m_ErrorReported = false;
    int m_AssetBundleID = 0;
    int m_LevelsServed = 0;
    unsigned m_ClosingsSeen = 0;
};

/// Aborts every download whose connection still runs and waits until each connection has ended, at most
/// seconds; false when some still run then. The player's end calls it, so that no connection runs on into
/// the program's exit, which takes down the libraries a connection uses.
bool StopDownloads(double seconds);

/// Examines the received bytes for a web stream header until it is known whether they carry one, then
/// hands the whole buffer to the stream. Called after each received block and once when loading finished.
void FeedDownloadToWebStream(iPhoneWWW& download, bool finished);

/// Main thread: serves the download's streamed levels as they complete (checked once a frame after the
/// behaviours' Update) for as long as anyone else holds the download; the check holds a reference of its
/// own and, when it ends, closes the files it served unless an asset bundle keeps them.
void ServeStreamedLevels(iPhoneWWW* download);

/// Resumes a coroutine once the download is done (checked once a frame after the behaviours' Update).
/// The wait holds a reference on the download; cleanup runs with the user data when the wait ends.
using DownloadResumeCallback = void (*)(Object* object, void* userData);
using DownloadCleanupCallback = void (*)(void* userData);
void WaitForDownload(iPhoneWWW* download, DownloadResumeCallback callback, Object* object, void* userData,
                     DownloadCleanupCallback cleanup);
/// Ends every download wait of the object, each with its cleanup (stopping all its coroutines).
void CancelDownloadWaits(int instanceID);
