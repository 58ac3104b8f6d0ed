#pragma once
// Method calls with a typed value that native code queues for the scripts of a named game object; the
// player loop delivers them once per frame. Appends may come from any thread.

#include "Runtime/Utilities/Thread.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _MonoObject MonoObject;

/// The argument of a queued call: nothing, an integer, a float, a text or an array of values.
struct QueuedMessageValue
{
    enum Kind
    {
        kNone = 1,
        kInt = 2,
        kFloat = 3,
        kText = 4,
        kArray = 5,
    };
    int kind = kNone;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string textValue;
    std::vector<QueuedMessageValue> arrayValue;
};

struct QueuedScriptMessage
{
    std::string objectName;
    std::string methodName;
    QueuedMessageValue value;
};

class NativeMessageQueue
{
public:
    static NativeMessageQueue& Get();

    /// Copies the call to the end of the queue.
    void Append(const std::string& objectName, const std::string& methodName,
                const QueuedMessageValue& value);
    /// Calls every queued method (calls queued meanwhile on this thread included) and empties the queue.
    void DeliverAll();

private:
    NativeMessageQueue();
    PlatformMutex m_Mutex;
    std::vector<QueuedScriptMessage> m_Messages;
};

/// The managed form of a queued value (boxed Int32 or Single, string, object array, or null).
MonoObject* ConvertQueuedMessageValue(const QueuedMessageValue& value);
