#pragma once
// Records the networking scripts share with the engine: the bit stream a view's state is serialised
// through, and a ping. Both are freed on the main thread only (a collected managed Ping queues its
// release).
#include "Runtime/Mono/RefCountedRecord.h"
#include "Runtime/Utilities/Thread.h"

#include <string>

struct Quaternionf;
struct Vector3f;
struct NetworkViewIDRecord;

/// The engine side of a managed BitStream: reading when set, writing when clear. Without a network layer
/// nothing is carried: values handed to it come back unchanged.
class BitStreamRecord
{
public:
    explicit BitStreamRecord(bool reading) : m_Reading(reading) {}
    bool IsReading() const { return m_Reading; }

    template <class T>
    void Serialize(T&)
    {
    }
    template <class T>
    void Serialize(T&, float)
    {
    }

private:
    bool m_Reading;
};

class PingRecord : public RefCountedRecord
{
public:
    PingRecord() { MutexInitRecursive(m_Mutex); }
    ~PingRecord() override { MutexDestroy(m_Mutex); }

    /// The address and time of a ping the network manager never sends: neither is kept.
    void Set(const std::string&, int) {}
    bool IsDone() const { return false; }
    int GetTime() const { return 0; }
    const std::string& GetAddress() const { return m_Address; }

private:
    std::string m_Address;
    PlatformMutex m_Mutex;
};
