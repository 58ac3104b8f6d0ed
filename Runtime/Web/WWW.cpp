#include "Runtime/Web/WWW.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace
{
// The downloads whose connection still runs, for StopDownloads. Never destroyed: a connection that a stop
// gave up on still finds it during the program's exit.
struct RunningConnections
{
    std::mutex mutex;
    std::condition_variable ended;
    std::set<iPhoneWWW*> downloads;
};

RunningConnections& Running()
{
    static RunningConnections* running = new RunningConnections();
    return *running;
}

struct DownloadWait
{
    iPhoneWWW* download;
    DownloadResumeCallback callback;
    Object* object;
    void* userData;
    DownloadCleanupCallback cleanup;
};

bool IsSameWaitRecord(void* userData, void* cancelData)
{
    return userData == cancelData;
}

void WaitForDownloadCleanup(void* userData)
{
    DownloadWait* wait = static_cast<DownloadWait*>(userData);
    wait->download->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    delete wait;
}

void WaitForDownloadCheck(Object* object, void* userData)
{
    DownloadWait* wait = static_cast<DownloadWait*>(userData);
    if (!wait->download->IsDone())
        return;
    wait->download->GetError(); // reports a failed download before the coroutine goes on
    wait->callback(object, wait->userData);
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCall(object != nullptr ? object->GetInstanceID() : 0, &WaitForDownloadCheck,
                                   &IsSameWaitRecord, wait);
}

// The downloads whose streamed levels are served (main thread), in the order they were asked for: when one
// closes its files, the others may hold copies of them.
std::vector<iPhoneWWW*>& ServedDownloads()
{
    static std::vector<iPhoneWWW*> downloads;
    return downloads;
}

// The asset bundle among the objects stored in the file at path, loaded; null when it holds none.
AssetBundle* FindAssetBundleAt(PersistentManager& manager, const std::string& path)
{
    std::vector<int> localIDs;
    manager.GetAllLocalIDsAtPath(path, localIDs);
    for (int localID : localIDs)
    {
        const int id = manager.GetInstanceIDFromPathAndLocalID(path, localID);
        if (manager.GetSerializedClassID(id) != ClassID(AssetBundle))
            continue;
        PPtr<Object> reference;
        reference.SetInstanceID(id);
        Object* object = reference;
        if (object != nullptr && Object::DerivesFromClass(object, ClassID(AssetBundle)))
            return static_cast<AssetBundle*>(object);
    }
    return nullptr;
}

// Whether an inner file of the stream that it did not register itself, because another served download of
// the same stream had registered it, holds an asset bundle. Files open otherwise (the player's own) are
// not looked into.
bool IsBundleHeldByAnotherDownload(PersistentManager& manager, ZelvoWebStream& stream)
{
    for (const auto& entry : stream.GetDecompressedFile()->GetFiles())
    {
        const std::string& path = entry.first;
        if (stream.GetRegisteredFiles().count(path) != 0)
            continue;
        for (iPhoneWWW* other : ServedDownloads())
        {
            ZelvoWebStream* otherStream = other->GetWebStream();
            if (otherStream != nullptr && otherStream != &stream &&
                otherStream->GetRegisteredFiles().count(path) != 0 &&
                FindAssetBundleAt(manager, path) != nullptr)
                return true;
        }
    }
    return false;
}

// The check is filed under the delayed-call manager's own ID: it lives as long as the player, so the check
// outlives every level change.
int ServingOwnerID()
{
    DelayedCallManager* manager = GetDelayedCallManager();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void StopServingStreamedLevels(void* userData)
{
    iPhoneWWW* download = static_cast<iPhoneWWW*>(userData);
    std::vector<iPhoneWWW*>& served = ServedDownloads();
    const auto entry = std::find(served.begin(), served.end(), download);
    if (entry != served.end())
        served.erase(entry);
    download->CloseServedFiles();
    download->Release();
}

void ServeStreamedLevelsCheck(Object*, void* userData)
{
    iPhoneWWW* download = static_cast<iPhoneWWW*>(userData);
    download->ServeCompletedLevels();
    // Nobody else can ask for the download any more.
    if (download->GetReferenceCount() <= 1)
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->CancelDelayedCall(ServingOwnerID(), &ServeStreamedLevelsCheck, &IsSameWaitRecord,
                                       download);
}
} // namespace

iPhoneWWW::iPhoneWWW(const std::string& url) : m_URL(url)
{
    MutexInitRecursive(m_BufferMutex);
    MutexInitRecursive(m_ReferenceMutex);
    m_Delegate.www = this;
}

iPhoneWWW::~iPhoneWWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    MutexDestroy(m_ReferenceMutex);
    MutexDestroy(m_BufferMutex);
}

iPhoneWWW* iPhoneWWW::Create(const std::string& url, const std::vector<UInt8>& postData)
{
    iPhoneWWW* download = new iPhoneWWW(url);
    download->m_ReferenceCount = 2; // the caller's and the connection's
    ConnectionDelegate& delegate = download->m_Delegate;
    delegate.ParseUserAndPassword(url.c_str());
    delegate.startTime = MonotonicSeconds();
    RunningConnections* running = &Running();
    {
        std::lock_guard<std::mutex> lock(running->mutex);
        running->downloads.insert(download);
    }
    std::thread(
        [download, url, postData, running]()
        {
            RunURLConnection(download->m_Delegate, url, postData);
            // Under the lock: a stop never aborts a download its connection let go of.
            std::lock_guard<std::mutex> lock(running->mutex);
            running->downloads.erase(download);
            download->Release();
            running->ended.notify_all();
        })
        .detach();
    return download;
}

bool StopDownloads(double seconds)
{
    RunningConnections& running = Running();
    std::unique_lock<std::mutex> lock(running.mutex);
    for (iPhoneWWW* download : running.downloads)
        download->Abort();
    return running.ended.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&running] { return running.downloads.empty(); });
}

void iPhoneWWW::Retain()
{
    MutexLock(m_ReferenceMutex);
    ++m_ReferenceCount;
    MutexUnlock(m_ReferenceMutex);
}

void iPhoneWWW::Release()
{
    MutexLock(m_ReferenceMutex);
    const int left = --m_ReferenceCount;
    MutexUnlock(m_ReferenceMutex);
    if (left <= 0)
        delete this;
}

int iPhoneWWW::GetReferenceCount()
{
    MutexLock(m_ReferenceMutex);
    const int count = m_ReferenceCount;
    MutexUnlock(m_ReferenceMutex);
    return count;
}

void iPhoneWWW::ServeCompletedLevels()
{
    // The connection's thread feeds the stream under the buffer lock: its level count and file table are
    // read under it too. The decoder writes only past the bytes of the completed files.
    // A decoder error ends the stream, but the levels completed before it, in the same feed too, are whole.
    LockBuffer();
    ZelvoWebStream* stream = m_WebStream;
    if (stream != nullptr && !stream->IsRefused() && stream->GetLevelsDone() > m_LevelsServed)
    {
        m_LevelsServed = stream->GetLevelsDone();
        stream->RegisterInnerFiles();
    }
    UnlockBuffer();
    // An asset bundle of another download may have closed files this one holds as well.
    if (ZelvoWebStream::GetInnerFileClosings() != m_ClosingsSeen)
        TakeOverClosedFiles();
}

void iPhoneWWW::TakeOverClosedFiles()
{
    LockBuffer();
    m_ClosingsSeen = ZelvoWebStream::GetInnerFileClosings();
    ZelvoWebStream* stream = m_WebStream;
    // Only a download that served levels before: the others serve theirs when they complete.
    if (stream != nullptr && !stream->IsRefused() && m_LevelsServed > 0)
        stream->TakeOverInnerFiles();
    UnlockBuffer();
}

void iPhoneWWW::CloseServedFiles()
{
    LockBuffer();
    const unsigned closings = ZelvoWebStream::GetInnerFileClosings();
    if (m_WebStream != nullptr && m_WebStream->GetReferenceCount() <= 1)
        m_WebStream->CloseInnerFiles();
    const bool closed = ZelvoWebStream::GetInnerFileClosings() != closings;
    UnlockBuffer();
    // A level stays loadable while any download holding it lives: not one frame without it.
    if (closed)
        for (iPhoneWWW* other : ServedDownloads())
            if (other != this)
                other->TakeOverClosedFiles();
}

std::string iPhoneWWW::GetError()
{
    if (!IsDone())
        return std::string();
    std::string error = m_Delegate.error;
    if (error.empty() && m_WebStream != nullptr && m_WebStream->GetError() != nullptr)
        error = m_WebStream->GetError();
    if (!error.empty() && !m_ErrorReported)
    {
        m_ErrorReported = true;
        ErrorString("The download failed: " + error);
    }
    return error;
}

float iPhoneWWW::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const UInt32 expected = m_Delegate.estimated_size;
    if (expected == 0 || expected == 0xFFFFFFFFu)
        return 0.0f;
    return std::min(float(double(m_Delegate.bodyReceived.load()) / double(expected)), 1.0f);
}

float iPhoneWWW::GetUploadProgress() const
{
    if (m_Delegate.uploadFinished || IsDone())
        return 1.0f;
    return float(m_Delegate.uploadFraction.load());
}

std::vector<UInt8> iPhoneWWW::CopyBytes()
{
    LockBuffer();
    std::vector<UInt8> bytes(m_Delegate.data.begin(), m_Delegate.data.begin() + GetSize());
    UnlockBuffer();
    return bytes;
}

AssetBundle* iPhoneWWW::GetAssetBundle()
{
    if (m_AssetBundleID != 0)
        if (Object* object = Object::IDToPointer(m_AssetBundleID))
            return static_cast<AssetBundle*>(object);
    if (!IsDone() || !GetError().empty())
        return nullptr;
    ZelvoWebStream* stream = m_WebStream;
    if (stream == nullptr || stream->GetLevelsDone() < stream->GetLevelCount() ||
        stream->GetDecompressedFile() == nullptr)
    {
        ErrorString("The downloaded data is not an asset bundle.");
        return nullptr;
    }
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return nullptr;
    // Served here: the once-a-frame check must not serve them again after the bundle closed them.
    m_LevelsServed = stream->GetLevelsDone();
    if (!stream->RegisterInnerFiles())
    {
        GetError(); // logs the refusal
        return nullptr;
    }
    // Only the files read from this stream: an inner name that was open already (the player's own
    // "mainData", a bundle another download brought) is someone else's file.
    for (const std::string& path : stream->GetRegisteredFiles())
    {
        AssetBundle* bundle = FindAssetBundleAt(*manager, path);
        if (bundle == nullptr)
            continue;
        // A bundle already made from another download keeps the stream its files read from.
        if (bundle->GetWebStream() == nullptr)
            bundle->SetWebStream(stream);
        m_AssetBundleID = bundle->GetInstanceID();
        return bundle;
    }
    // The levels stay loadable: the check that serves them closes them when it ends. A download nobody
    // serves has nothing else to close them, and the stream's buffer goes with it.
    const std::vector<iPhoneWWW*>& served = ServedDownloads();
    if (std::find(served.begin(), served.end(), this) == served.end())
        stream->CloseInnerFiles();
    if (IsBundleHeldByAnotherDownload(*manager, *stream))
        ErrorString("The asset bundle of the downloaded data is held by another download of it.");
    else
        ErrorString("The downloaded data holds no asset bundle.");
    return nullptr;
}

void FeedDownloadToWebStream(iPhoneWWW& download, bool finished)
{
    if (!download.m_Examined)
    {
        download.LockBuffer();
        WebStreamHeader header;
        const UInt8* data = download.GetData();
        const int size = download.GetSize();
        // Bytes that cannot begin with the signature are no web stream, however many more come: looking for
        // the end of a first string that never ends would read the whole buffer again at every block.
        const int prefix = std::min(size, int(std::strlen(kWebStreamSignature)) + 1);
        const bool mayBeStream = size <= 0 || std::memcmp(data, kWebStreamSignature, size_t(prefix)) == 0;
        const int result =
            mayBeStream ? ParseWebStreamHeader(data, data + size, header) : int(kWebStreamInvalid);
        download.UnlockBuffer();
        if (result == kWebStreamHeaderComplete)
        {
            ZelvoWebStream* stream = new ZelvoWebStream();
            stream->Retain();
            // Under the lock: the main thread serves the stream's levels while it arrives.
            download.LockBuffer();
            download.m_WebStream = stream;
            download.UnlockBuffer();
            download.m_Examined = true;
        }
        else if (result == kWebStreamInvalid)
            download.m_Examined = true;
    }
    if (ZelvoWebStream* stream = download.m_WebStream)
    {
        download.LockBuffer();
        stream->Feed(download.GetData(), download.GetSize(), finished);
        download.UnlockBuffer();
    }
}

void WaitForDownload(iPhoneWWW* download, DownloadResumeCallback callback, Object* object, void* userData,
                     DownloadCleanupCallback cleanup)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr || download == nullptr)
    {
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    download->Retain();
    DownloadWait* wait = new DownloadWait{download, callback, object, userData, cleanup};
    manager->AddDelayedCall(&WaitForDownloadCheck, object != nullptr ? object->GetInstanceID() : 0, 0.0f,
                            wait, -1.0f, &WaitForDownloadCleanup,
                            DelayedCallManager::kRunAfterUpdate | DelayedCallManager::kWaitForNextFrame);
}

void ServeStreamedLevels(iPhoneWWW* download)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr || download == nullptr)
        return;
    download->Retain();
    ServedDownloads().push_back(download);
    manager->AddDelayedCall(&ServeStreamedLevelsCheck, ServingOwnerID(), 0.0f, download, -1.0f,
                            &StopServingStreamedLevels,
                            DelayedCallManager::kRunAfterUpdate | DelayedCallManager::kWaitForNextFrame);
}

void CancelDownloadWaits(int instanceID)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCall(instanceID, &WaitForDownloadCheck);
}
