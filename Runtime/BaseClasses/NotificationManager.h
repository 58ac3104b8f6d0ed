#pragma once
// Tells whoever subscribed to an object about a message concerning it, without the object knowing its
// subscribers. Only messages declared with MessageIdentifier::kUseNotificationManager travel this way
// ("OnDestroyedComponent", posted by a dying component); all others go through the handler tables.

#include <map>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"

class MessageIdentifier;
class Object;

class NotificationManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NotificationManager, GlobalGameManager)

public:
    typedef void NotificationCallback(Object* target, void* userData);

    /// Numbers the notification messages in name order and makes one subscriber map for each.
    explicit NotificationManager(int mode);
    ~NotificationManager() override;

    /// Subscribes callback to message about target (null subscribes to posts without a target).
    /// userData is handed to the callback and is the key for RemoveObserver.
    void AddObserver(const MessageIdentifier& message, NotificationCallback* callback, void* userData,
                     Object* target);
    /// Calls every subscription to message about target, in the order they were made. A callback may
    /// add or remove subscriptions; one removed before its turn is not called.
    void PostNotification(const MessageIdentifier& message, Object* target);
    /// Removes every subscription to message made with userData, whatever its target; true when one was.
    bool RemoveObserver(const MessageIdentifier& message, void* userData);

    /// Number of notification messages (one map each).
    int GetNotificationCount() const { return static_cast<int>(m_Observers.size()); }

private:
    struct Subscription
    {
        void* userData;
        NotificationCallback* callback;
        // Tells a subscription apart from an identical later one while a post runs.
        unsigned serial;
    };
    typedef std::multimap<int, Subscription> Observers;

    Observers* GetObservers(const MessageIdentifier& message);

    std::vector<Observers> m_Observers;
    unsigned m_NextSerial;
};

/// The manager in its slot of the manager table; null while none is loaded.
NotificationManager* GetNotificationManager();
