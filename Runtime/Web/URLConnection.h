#pragma once
// The record a URL connection fills for its request: flags, the received bytes and the error text. The
// connection runs on a worker thread; everything the main thread reads is behind the request's buffer lock
// or atomic.
#include "Runtime/Serialize/SerializationTypes.h"

#include <atomic>
#include <string>
#include <vector>

class iPhoneWWW;

struct ConnectionDelegate
{
    /// The download ended, with success or error.
    std::atomic<bool> finished{false};
    /// A response has arrived (the request's body, if any, is sent).
    std::atomic<bool> uploadFinished{false};
    /// Set by the owner: the download stops at the next data block.
    std::atomic<bool> aborted{false};
    std::vector<UInt8> data;
    /// Set on failure; read once finished is set.
    std::string error;
    char user[256] = {};
    char passwd[256] = {};
    /// Estimated seconds left.
    double eta = 0.0;
    /// The expected length from the response; 4294967295 when the server gives none.
    std::atomic<UInt32> estimated_size{0};
    UInt32 alloc_size = 0;
    std::atomic<UInt32> size{0};
    /// Body bytes received as the server sent them, which estimated_size counts: size, but fewer when the
    /// server encoded the content (gzip, deflate) and the connection hands it over decoded.
    std::atomic<UInt32> bodyReceived{0};
    std::atomic<double> uploadFraction{0.0};
    double startTime = 0.0;
    iPhoneWWW* www = nullptr;

    /// Reads the address's user part ("scheme://user:password@host") into user and passwd; both are empty
    /// when the address has none.
    void ParseUserAndPassword(const char* address);
    /// The response arrived; expectedLength is -1 when the server gives none.
    void ResponseReceived(SInt64 expectedLength);
    /// Stores and feeds one block. False when the connection must stop (aborted). bodyBytes: the body's
    /// bytes received so far as sent, when the content came encoded; -1 when the blocks are the body itself.
    bool DataReceived(const UInt8* block, UInt32 n, SInt64 bodyBytes = -1);
    void LoadingFinished();
    void FailedWithError(const std::string& description);
};

/// Runs the connection for the delegate's request to its end (worker thread): GET, or POST of postData when
/// it is not empty.
void RunURLConnection(ConnectionDelegate& delegate, const std::string& url,
                      const std::vector<UInt8>& postData);
