/*
 * Holds script method calls, addressed by game object name, until one pass delivers them in the
 * order they were queued. Append copies each call into a vector under the mutex; DeliverAll walks
 * that vector under the same mutex, finds the target by name, converts the stored value and sends
 * it. Managed objects are created only at delivery, so a waiting call consists of plain native
 * data.
 */
#include "Runtime/Mono/NativeMessageQueue.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

NativeMessageQueue& NativeMessageQueue::Get()
{
    static NativeMessageQueue queue;
    return queue;
}

NativeMessageQueue::NativeMessageQueue()
{
    // Recursive because a script run by DeliverAll may call Append on the same thread while the
    // lock is held; a non-recursive mutex would block there.
    MutexInitRecursive(m_Mutex);
}

void NativeMessageQueue::Append(const std::string& objectName, const std::string& methodName,
                                const QueuedMessageValue& value)
{
    MutexLock(m_Mutex);
    m_Messages.push_back(QueuedScriptMessage{objectName, methodName, value});
    MutexUnlock(m_Mutex);
}

MonoObject* ConvertQueuedMessageValue(const QueuedMessageValue& value)
{
    MonoDomain* domain = mono_domain_get();
    switch (value.kind)
    {
    case QueuedMessageValue::kInt:
        return mono_value_box(domain, mono_get_int32_class(), const_cast<std::int32_t*>(&value.intValue));
    case QueuedMessageValue::kFloat:
        return mono_value_box(domain, mono_get_single_class(), const_cast<float*>(&value.floatValue));
    case QueuedMessageValue::kText:
        return reinterpret_cast<MonoObject*>(CreateMonoStringFromStdString(value.textValue));
    case QueuedMessageValue::kArray:
    {
        // Elements convert recursively, so arrays may nest: an int 3 followed by a kNone value
        // becomes an object[2] holding a boxed 3 and null.
        MonoArray* array = mono_array_new(domain, mono_get_object_class(), value.arrayValue.size());
        for (std::size_t i = 0; i < value.arrayValue.size(); ++i)
            mono_array_setref(array, i, ConvertQueuedMessageValue(value.arrayValue[i]));
        return reinterpret_cast<MonoObject*>(array);
    }
    default:
        return nullptr;
    }
}

void NativeMessageQueue::DeliverAll()
{
    // Held for the whole pass, so an Append from another thread waits until the queue is cleared
    // and its call goes into a later pass.
    MutexLock(m_Mutex);
    // Index walk: a script may append while it runs (the mutex is recursive) and is delivered in this pass.
    for (std::size_t i = 0; i < m_Messages.size(); ++i)
    {
        // A copy, not a reference: an Append made by the called script can reallocate m_Messages
        // while this message is still in use.
        const QueuedScriptMessage message = m_Messages[i];
        Zelvo::GameObject* gameObject = FindActiveGameObjectByName(message.objectName);
        if (gameObject == nullptr)
        {
            ConsolePrintf("SendMessage: object %s not found!\n", message.objectName.c_str());
            continue;
        }
        if (!SendMessageToScripts(*gameObject, message.methodName.c_str(),
                                  ConvertQueuedMessageValue(message.value)))
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n",
                          message.objectName.c_str(), message.methodName.c_str());
    }
    m_Messages.clear();
    MutexUnlock(m_Mutex);
}
