/*
 * Lets code subscribe callbacks to notifications, for one target object or for none, and calls
 * them when the notification is posted. Observers are kept per notification number and keyed by
 * the target's instance ID, with 0 for no target, so a post reaches only subscriptions made with
 * the same key. The constructor assigns the numbers, so a notification can be used only after the
 * manager exists.
 */
#include "Runtime/BaseClasses/NotificationManager.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/LogAssert.h"

NotificationManager::NotificationManager(int mode) : Super(mode), m_NextSerial(0)
{
    MessageIdentifierMap notifications;
    BuildMessageIdentifierMap(notifications, true);

    int index = 0;
    for (const auto& entry : notifications)
    {
        // The map entry is a copy, so the number goes to each listed identifier of that name. An
        // identifier constructed later keeps -1 and is turned away by GetObservers.
        for (MessageIdentifier* identifier : GetMessageIdentifierList())
        {
            if (identifier->HasOption(MessageIdentifier::kUseNotificationManager) &&
                std::strcmp(identifier->messageName, entry.first.c_str()) == 0)
                identifier->messageID = index;
        }
        ++index;
    }
    m_Observers.resize(notifications.size());
}

NotificationManager::~NotificationManager() = default;

NotificationManager::Observers* NotificationManager::GetObservers(const MessageIdentifier& message)
{
    if (!message.HasOption(MessageIdentifier::kUseNotificationManager) || message.messageID < 0 ||
        message.messageID >= static_cast<int>(m_Observers.size()))
    {
        AssertString(std::string("The message ") + message.messageName + " is not a numbered notification");
        return nullptr;
    }
    return &m_Observers[message.messageID];
}

void NotificationManager::AddObserver(const MessageIdentifier& message, NotificationCallback* callback,
                                      void* userData, Object* target)
{
    Observers* observers = GetObservers(message);
    if (observers == nullptr)
        return;
    const int key = target ? target->GetInstanceID() : 0;
    // The serial identifies this subscription, so that PostNotification can find it again after
    // the container has changed.
    observers->insert(std::make_pair(key, Subscription{userData, callback, m_NextSerial++}));
}

void NotificationManager::PostNotification(const MessageIdentifier& message, Object* target)
{
    Observers* observers = GetObservers(message);
    if (observers == nullptr)
        return;
    const int key = target ? target->GetInstanceID() : 0;

    // Callbacks unsubscribe (themselves and others) while the post runs, so the post works from a list
    // of who was subscribed when it began and looks each one up again before its turn.
    std::vector<unsigned> pending;
    auto range = observers->equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        pending.push_back(it->second.serial);

    for (unsigned serial : pending)
    {
        // Looked up afresh for each serial, because a callback may have erased entries that the
        // old iterators pointed to. If serials 4, 5 and 6 are pending and 4 removes 5, then 5 is
        // not found and 6 still runs; a subscription added meanwhile waits for the next post.
        range = observers->equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
        {
            if (it->second.serial != serial)
                continue;
            // Copied first because the callback may remove its own entry. The iterator may be dead
            // after the call, so the loop is left at once.
            const Subscription subscription = it->second;
            subscription.callback(target, subscription.userData);
            break;
        }
    }
}

// Matches on userData alone, so it removes the subscriptions of that userData for this message
// under all targets and callbacks.
bool NotificationManager::RemoveObserver(const MessageIdentifier& message, void* userData)
{
    Observers* observers = GetObservers(message);
    if (observers == nullptr)
        return false;
    bool removed = false;
    for (auto it = observers->begin(); it != observers->end();)
    {
        // Taken before the erase, which invalidates the current iterator.
        auto next = std::next(it);
        if (it->second.userData == userData)
        {
            observers->erase(it);
            removed = true;
        }
        it = next;
    }
    return removed;
}

NotificationManager* GetNotificationManager()
{
    // The cast is unchecked and relies on this slot holding nothing but a NotificationManager; an
    // empty slot gives null.
    return static_cast<NotificationManager*>(GetManagerFromTable(kNotificationManagerSlot));
}

IMPLEMENT_OBJECT_CLASS(NotificationManager);
