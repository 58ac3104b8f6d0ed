// Internal calls of ZelvoEngine.WWW: starting a download, reading its state and bytes, the asset bundle it
// carries, and releasing it.

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LoggedAddress.h"
#include "Runtime/Web/WWW.h"

#include <cstring>
#include <vector>

namespace
{
// The managed object keeps the native pointer in its first field, so the pointer is read from
// GetFirstFieldOffset() bytes into the object. Declaring another field ahead of it on the managed
// side would break this. A null object and a cleared field both give null.
iPhoneWWW* DownloadOf(MonoObject* self)
{
    iPhoneWWW* download = nullptr;
    if (self != nullptr)
        std::memcpy(&download, reinterpret_cast<char*>(self) + GetFirstFieldOffset(), sizeof(download));
    return download;
}

// A released download raises like a destroyed object.
iPhoneWWW* DownloadOrThrow(MonoObject* self)
{
    // After raising, null is still returned, and the callers test for it.
    iPhoneWWW* download = DownloadOf(self);
    if (download == nullptr)
        RaiseNullReferenceException();
    return download;
}

// Hands the native pointer back as a plain address for the managed side to keep. A null postData
// and an empty array both end as an empty vector.
void* WWW_Create(MonoString* url, MonoArray* postData)
{
    std::vector<UInt8> post;
    if (postData != nullptr)
    {
        // Element size 1, index 0: the address of the first byte. The bytes are copied at once, so
        // the download does not depend on the managed array.
        const UInt8* bytes = reinterpret_cast<const UInt8*>(mono_array_addr_with_size(postData, 1, 0));
        post.assign(bytes, bytes + mono_array_length(postData));
    }
    iPhoneWWW* download = iPhoneWWW::Create(MonoStringToStdString(url), post);
    // A script may load a streamed level of it before the rest has arrived.
    ServeStreamedLevels(download);
    return download;
}

// Uses the lookup that does not raise, so a second release is simply a no-op.
void WWW_ReleaseDownload(MonoObject* self)
{
    iPhoneWWW* download = DownloadOf(self);
    if (download == nullptr)
        return;
    // The field is cleared before the download is let go, so a later reader finds null and raises
    // instead of following a stale pointer. Release comes last because the pointer must not be
    // used after it.
    std::memset(reinterpret_cast<char*>(self) + GetFirstFieldOffset(), 0, sizeof(download));
    // Nobody reads the download any more: its connection stops at the next block.
    download->Abort();
    download->Release();
}

ScriptingBool WWW_get_isDone(MonoObject* self)
{
    iPhoneWWW* download = DownloadOrThrow(self);
    if (download == nullptr)
        return false;
    // GetError is called for its effect here, its result being dropped. The answer comes from
    // asking IsDone again afterwards.
    if (download->IsDone())
        download->GetError();
    return download->IsDone();
}

MonoString* WWW_get_error(MonoObject* self)
{
    iPhoneWWW* download = DownloadOrThrow(self);
    if (download == nullptr)
        return nullptr;
    const std::string error = download->GetError();
    // No error is reported as null, not as an empty string, so a script can test against null.
    return error.empty() ? nullptr : CreateMonoStringFromStdString(error);
}

float WWW_get_progress(MonoObject* self)
{
    iPhoneWWW* download = DownloadOrThrow(self);
    return download != nullptr ? download->GetProgress() : 0.0f;
}

float WWW_get_uploadProgress(MonoObject* self)
{
    iPhoneWWW* download = DownloadOrThrow(self);
    return download != nullptr ? download->GetUploadProgress() : 0.0f;
}

MonoArray* WWW_get_bytes(MonoObject* self)
{
    iPhoneWWW* download = DownloadOrThrow(self);
    if (download == nullptr)
        return nullptr;
    // Works on a copy of the bytes, which stays unchanged while the managed array is filled from
    // it.
    const std::vector<UInt8> bytes = download->CopyBytes();
    return CreateMonoArrayFromBuffer(bytes.data(), int(bytes.size()),
                                     GetMonoManager().GetCommonClasses().byte);
}

MonoString* WWW_get_data(MonoObject* self)
{
    iPhoneWWW* download = DownloadOrThrow(self);
    if (download == nullptr)
        return nullptr;
    const std::vector<UInt8> bytes = download->CopyBytes();
    // Built from a range rather than a C string, so a zero byte does not cut the text short. The
    // last two arguments describe the text and where it came from.
    return CreateMonoStringFromOutsideText(std::string(bytes.begin(), bytes.end()),
                                           "The text of the download", LoggedAddress(download->GetURL()));
}

MonoString* WWW_get_url(MonoObject* self)
{
    iPhoneWWW* download = DownloadOrThrow(self);
    return download != nullptr ? CreateMonoStringFromStdString(download->GetURL()) : nullptr;
}

// The bundle is asked of the download on each call; nothing is cached here.
MonoObject* WWW_get_assetBundle(MonoObject* self)
{
    iPhoneWWW* download = DownloadOrThrow(self);
    if (download == nullptr)
        return nullptr;
    return GetMonoWrapper(download->GetAssetBundle());
}

const InternalCallEntry kWWWBindings[] = {
    ZELVO_ICALL("WWW::INTERNAL_CALL_Create", WWW_Create),
    ZELVO_ICALL("WWW::ReleaseDownload", WWW_ReleaseDownload),
    ZELVO_ICALL("WWW::get_isDone", WWW_get_isDone),
    ZELVO_ICALL("WWW::get_error", WWW_get_error),
    ZELVO_ICALL("WWW::get_progress", WWW_get_progress),
    ZELVO_ICALL("WWW::get_uploadProgress", WWW_get_uploadProgress),
    ZELVO_ICALL("WWW::get_bytes", WWW_get_bytes),
    ZELVO_ICALL("WWW::get_data", WWW_get_data),
    ZELVO_ICALL("WWW::get_url", WWW_get_url),
    ZELVO_ICALL("WWW::get_assetBundle", WWW_get_assetBundle),
};
} // namespace

// Publishes the rows above. A function left out of them cannot be called from a script.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kWWWBindings);
