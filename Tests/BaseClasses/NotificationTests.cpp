/*
 * Checks that observers subscribe to a notification for one target and are told, in subscription
 * order, when it is posted for that target. Subscriptions are removed by their user data pointer,
 * across all targets at once, and this may happen from inside a callback while a post is running.
 * The fixture makes a new manager and two targets for each test, and callbacks write to a log
 * whose order the tests compare.
 */
#include "Runtime/BaseClasses/NotificationManager.h"

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <gtest/gtest.h>

namespace
{
// The address of a subscriber is the user data of its subscriptions and the key for removing them,
// so it must stay at one place as long as the manager may call it.
struct Subscriber
{
    std::string name;
    std::vector<std::string>* log;
    NotificationManager* manager = nullptr;
    // User data of another subscriber to be dropped in the same callback; null means none.
    void* alsoRemove = nullptr;
};

void Told(Object* target, void* userData)
{
    auto* subscriber = static_cast<Subscriber*>(userData);
    // The target is tested for null and not otherwise used, so the log shows whether one was
    // passed but not which one.
    subscriber->log->push_back(subscriber->name + (target ? "@target" : "@none"));
}

// Reacts as an animation does: drops all of its subscriptions (and, here, another subscriber's) when told.
void ToldAndUnsubscribe(Object* target, void* userData)
{
    auto* subscriber = static_cast<Subscriber*>(userData);
    Told(target, userData);
    // The entry is logged first, then the subscription being served is removed. The manager has to
    // cope with losing the entry it is currently at.
    subscriber->manager->RemoveObserver(kDestroyedComponent, subscriber);
    if (subscriber->alsoRemove)
        subscriber->manager->RemoveObserver(kDestroyedComponent, subscriber->alsoRemove);
}

class Notifications : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        m_Manager = static_cast<NotificationManager*>(Object::Produce(ClassID(NotificationManager)));
        m_Target = Object::Produce(ClassID(EditorExtension));
        m_Other = Object::Produce(ClassID(EditorExtension));
    }

    void TearDown() override
    {
        DeleteObject(m_Manager);
        DeleteObject(m_Target);
        DeleteObject(m_Other);
    }

    // Each subscriber points to the fixture's one log, which puts the calls of different
    // subscribers into a single sequence.
    Subscriber Make(const char* name) { return Subscriber{name, &m_Log, m_Manager}; }

    std::vector<std::string> m_Log;
    NotificationManager* m_Manager = nullptr;
    Object* m_Target = nullptr;
    Object* m_Other = nullptr;
};

TEST_F(Notifications, EachNotificationMessageGetsOneMapInNameOrder)
{
    int notifications = 0;
    // The list holds component messages and notifications alike; the option separates them. With a
    // single notification, its index in the separate numbering is 0.
    for (MessageIdentifier* identifier : GetMessageIdentifierList())
        notifications += identifier->HasOption(MessageIdentifier::kUseNotificationManager) ? 1 : 0;
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(m_Manager->GetNotificationCount(), 1);
    EXPECT_EQ(kDestroyedComponent.messageID, 0);
}

TEST_F(Notifications, PostReachesEverySubscriberOfTheTargetInSubscriptionOrder)
{
    Subscriber first = Make("first"), second = Make("second"), elsewhere = Make("elsewhere");
    m_Manager->AddObserver(kDestroyedComponent, Told, &first, m_Target);
    // Placed between two subscriptions to the other target, this one shows that posts are filtered
    // by target without disturbing the order of the rest.
    m_Manager->AddObserver(kDestroyedComponent, Told, &elsewhere, m_Other);
    m_Manager->AddObserver(kDestroyedComponent, Told, &second, m_Target);
    m_Manager->AddObserver(kDestroyedComponent, Told, &first, m_Target); // a second, identical subscription
    m_Manager->PostNotification(kDestroyedComponent, m_Target);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"first@target", "second@target", "first@target"}));
    // Subscriptions stay after a post.
    m_Log.clear();
    m_Manager->PostNotification(kDestroyedComponent, m_Target);
    EXPECT_EQ(m_Log.size(), 3u);
}

TEST_F(Notifications, SubscriberRemovedDuringAPostIsNotCalled)
{
    Subscriber second = Make("second");
    Subscriber first = Make("first");
    first.alsoRemove = &second;
    Subscriber third = Make("third");
    m_Manager->AddObserver(kDestroyedComponent, ToldAndUnsubscribe, &first, m_Target);
    m_Manager->AddObserver(kDestroyedComponent, ToldAndUnsubscribe, &first, m_Other);
    m_Manager->AddObserver(kDestroyedComponent, Told, &second, m_Target);
    m_Manager->AddObserver(kDestroyedComponent, Told, &third, m_Target);
    // The callback of "first" removes its own two subscriptions and the one of "second", which is
    // next in line. The post must skip that removed entry and still go on to "third".
    m_Manager->PostNotification(kDestroyedComponent, m_Target);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"first@target", "third@target"}));
    // The first subscriber dropped its subscription to the other target too.
    m_Log.clear();
    m_Manager->PostNotification(kDestroyedComponent, m_Other);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(Notifications, NullTargetReachesOnlyNullTargetSubscriptions)
{
    Subscriber none = Make("none"), targeted = Make("targeted");
    m_Manager->AddObserver(kDestroyedComponent, Told, &none, nullptr);
    m_Manager->AddObserver(kDestroyedComponent, Told, &targeted, m_Target);
    // Null is a target of its own and not a wildcard, so a subscription to a real target is not
    // told.
    m_Manager->PostNotification(kDestroyedComponent, nullptr);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"none@none"}));
}

TEST_F(Notifications, RemoveObserverDropsEveryTargetOfThatUserData)
{
    Subscriber animation = Make("animation"), other = Make("other");
    // The result says whether anything was removed, so it is false before the first subscription
    // and true below.
    EXPECT_FALSE(m_Manager->RemoveObserver(kDestroyedComponent, &animation));
    m_Manager->AddObserver(kDestroyedComponent, Told, &animation, m_Target);
    m_Manager->AddObserver(kDestroyedComponent, Told, &animation, m_Other);
    m_Manager->AddObserver(kDestroyedComponent, Told, &other, m_Other);
    EXPECT_TRUE(m_Manager->RemoveObserver(kDestroyedComponent, &animation));
    m_Manager->PostNotification(kDestroyedComponent, m_Target);
    m_Manager->PostNotification(kDestroyedComponent, m_Other);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"other@target"}));
}

} // namespace
