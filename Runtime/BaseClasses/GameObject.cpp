/*
 * Implements components and the game objects that list them. The bond is held on both sides, as an
 * entry in m_Component and as the component's m_GameObject, and attaching, removing, loading and
 * destroying keep the two in step. Stored references start as instance IDs and are checked by
 * ResolveEntry and ResolveGameObject when first resolved. Loops that call into components register
 * a ComponentWalk, through which EraseEntry corrects their index and the destructor tells them to
 * stop. The active flag and the tag decide which of the global active lists holds a game object.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <unordered_map>
#include <unordered_set>

// ErrorStringObject would compare this with null.
#define ErrorStringSelf(message) ZELVO_LOG(message, kLogError, GetInstanceID())

static const char* const kLayerRangeMessage =
    "A game object can only be in one layer. The layer needs to be in the range [0...32]";

namespace Zelvo
{
template <class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The remapping visitor always follows the link; the others leave it out when asked to.
    if (TransferFunction::IsRemapPPtrTransfer() || (transfer.GetFlags() & kTransferSkipHierarchy) == 0)
        transfer.Transfer(m_GameObject, "m_GameObject", kComponentLinkMetaFlags);
}

template <class TransferFunction>
void GameObject::ComponentPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(classID, "first");
    transfer.Transfer(component, "second");
}

// A read only fills the fields and refuses bad values. The list membership and the message mask
// that depend on them are brought up to date in AwakeAfterLoad.
template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Component, "m_Component", kComponentLinkMetaFlags);
    TRANSFER(m_Layer);
    TRANSFER(m_Name);
    TRANSFER(m_Tag);
    transfer.Transfer(m_IsActive, "m_IsActive", 1);
    if constexpr (TransferFunction::IsReading())
        DropEntriesOfAnotherClass();
    // Layers index 32-bit masks everywhere: a stored value beyond them is refused like SetLayer refuses it.
    if (TransferFunction::IsReading() && m_Layer >= (uint32_t)kNumLayers)
    {
        ErrorStringSelf(kLayerRangeMessage);
        // Assigned directly, since SetLayer would send a message to the components in the middle
        // of the read.
        m_Layer = GetDefaultLayer();
    }
}

IMPLEMENT_OBJECT_CLASS(Component);
IMPLEMENT_OBJECT_SERIALIZE(Component)
IMPLEMENT_OBJECT_CLASS(GameObject);
IMPLEMENT_OBJECT_SERIALIZE(GameObject)

namespace
{
enum
{
    kHideFlagsForeignComponent = 13,
};

// The object an unresolved or resolved word names, without loading anything.
template <class T>
T* PeekReference(const TaggedPPtr<T>& reference)
{
    // A resolved word is the address itself, 0 for none.
    if (!reference.IsUnresolved())
        return reinterpret_cast<T*>(reference.GetWord());
    // Finds the object only if it is in memory. The class check keeps an ID that names some other
    // kind of object from being cast.
    Object* object = Object::LookupInstanceID(reference.GetInstanceID());
    return Object::DerivesFromClass(object, T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// For use after a callback that may have deleted the object: the pointer is compared and not
// followed, so it may dangle. The ID must have been read before the callback; it also tells the
// object from a new one that landed at the same address.
bool IsAlive(const Object* object, int instanceID)
{
    return instanceID != 0 && Object::LookupInstanceID(instanceID) == object;
}

// Needs no knowledge of which list holds the node, because the root of a list is a node as well. A
// node outside any list is left alone, so unlinking twice does no harm.
void Unlink(GameObject::ListNode& node)
{
    if (!node.IsInList())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = nullptr;
    node.next = nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Component

Component::~Component()
{
    // When ~GameObject deletes the component it has cleared this link beforehand, and there is no
    // entry left to take out. A component destroyed on its own leaves the list here.
    if (GameObject* gameObject = PeekReference(m_GameObject))
        gameObject->ComponentDestroyed(this);
    if (NotificationManager* notifications = GetNotificationManager())
        notifications->PostNotification(kDestroyedComponent, this);
}

// A component has no name of its own: it answers with that of its game object, or with its class
// name while detached. SetName accordingly renames the game object and does nothing on a detached
// component.
const std::string& Component::GetName() const
{
    if (GameObject* gameObject = ResolveGameObject())
        return gameObject->GetName();
    return GetClassName();
}

void Component::SetName(const std::string& name)
{
    if (GameObject* gameObject = ResolveGameObject())
        gameObject->SetName(name);
}

// The copied link would name the source's game object, whose list does not hold the copy.
void Component::ClearLinksAfterCopy()
{
    Super::ClearLinksAfterCopy();
    m_GameObject = nullptr;
}

// The class is checked once, while the link is still an ID; a resolved link is returned as it is.
// The state has to be tested before Get, which resolves the link. A link to something that is no
// game object is cleared for good, so later calls answer null at once.
GameObject* Component::ResolveGameObject() const
{
    if (!m_GameObject.IsUnresolved())
        return m_GameObject.Get();
    // Stored data names the object; a corrupt file may name one that is no game object.
    GameObject* gameObject = m_GameObject.Get();
    if (gameObject != nullptr && !Object::DerivesFromClass(gameObject, ClassID(GameObject)))
    {
        m_GameObject = nullptr;
        return nullptr;
    }
    return gameObject;
}

bool Component::IsActive()
{
    GameObject* gameObject = ResolveGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

void Component::SendMessageToGameObject(const MessageIdentifier& messageIdentifier, MessageData& data)
{
    if (GameObject* gameObject = ResolveGameObject())
        gameObject->SendMessageToComponents(messageIdentifier, data);
}

// ---------------------------------------------------------------------------------------------------------
// GameObject

GameObject::ComponentWalk::ComponentWalk(GameObject& owner) : gameObject(&owner), outer(owner.m_Walks)
{
    // The walks of one game object form a stack through outer, innermost first. They are local
    // variables, so they end in the reverse order of their start and each can simply put the outer
    // one back.
    owner.m_Walks = this;
}

// A null pointer means that the game object died during the walk, so its m_Walks must not be
// written.
GameObject::ComponentWalk::~ComponentWalk()
{
    if (gameObject != nullptr)
        gameObject->m_Walks = outer;
}

GameObject::GameObject(int mode) : EditorExtension(mode)
{
    m_ListNode.owner = this;
    UpdateListMembership();
}

// Ends in one of two ways. A persistent game object leaves its components alive and turns their
// links back into IDs; any other one deactivates its components if it was active, then detaches
// and deletes them from the last to the first.
GameObject::~GameObject()
{
    // Loops further up the stack must not touch this object again.
    for (ComponentWalk* walk = m_Walks; walk != nullptr; walk = walk->outer)
        walk->gameObject = nullptr;
    m_Walks = nullptr;

    // Leaves the active list before any component is called, so a callback that walks the list
    // does not meet the dying object.
    Unlink(m_ListNode);

    if (IsPersistent())
    {
        // The components belong to their own file and stay; their link names this object again by ID, so
        // that it resolves once the object is loaded anew instead of pointing at freed memory.
        for (ComponentPair& entry : m_Component)
        {
            Component* component = PeekReference(entry.component);
            if (component != nullptr &&
                component->m_GameObject.GetWord() == reinterpret_cast<uintptr_t>(this))
                component->m_GameObject.SetInstanceID(GetInstanceID());
        }
        return;
    }

    // The old flag is kept to decide whether components need OnDeactivate. With m_IsDestroying
    // set, a callback can no longer activate the object, and SetSupportedMessagesDirty stops after
    // dropping the mask.
    const bool wasActive = m_IsActive;
    m_IsDestroying = true;
    m_IsActive = 0;

    // The last entry is read afresh on each pass, because OnDeactivate may add or remove
    // components. Each pass takes an entry out or finds that the component has already left by
    // itself.
    while (!m_Component.empty())
    {
        Component* component = ResolveEntry(m_Component.back());
        if (component == nullptr)
        {
            m_Component.pop_back();
            continue;
        }
        // A component listed here that belongs to another game object (inconsistent data) is not ours to
        // destroy.
        if (PeekReference(component->m_GameObject) != this)
        {
            m_Component.pop_back();
            continue;
        }
        // Read while the component is known to exist; IsAlive needs it after the callback.
        const int instanceID = component->GetInstanceID();
        if (wasActive)
        {
            component->OnDeactivate(0);
            // A component that destroyed itself has already left the list.
            if (!IsAlive(component, instanceID))
                continue;
        }
        // Cleared before the deletion, so that ~Component does not call back into this
        // half-destroyed object.
        component->SetGameObject(nullptr);
        // Searched for again, since the callback may have shifted the list or taken the entry out.
        const int index = FindEntry(component);
        if (index != -1)
            EraseEntry(index);
        DeleteObject(component);
    }
}

// Reading may have replaced the entries, the active flag and the tag, on which the mask and the
// list membership depend.
void GameObject::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    SetSupportedMessagesDirty();
    UpdateListMembership();
}

// Makes three passes: entries whose object is not available at all are dropped, the rest are
// resolved, and then those are dropped that gave no component or whose component names another
// game object. After an erase the index stays, because the next entry has moved into its place.
void GameObject::CheckConsistency()
{
    Super::CheckConsistency();

    for (int i = 0; i < (int)m_Component.size();)
    {
        if (!Object::IsInstanceIDAvailable(m_Component[i].component.GetInstanceID()))
        {
            ErrorStringSelf("Component could not be loaded. Cleaning up!");
            EraseEntry(i);
        }
        else
            i++;
    }

    for (ComponentPair& entry : m_Component)
        ResolveEntry(entry);

    for (int i = 0; i < (int)m_Component.size();)
    {
        Component* component = ResolveEntry(m_Component[i]);
        if (component == nullptr)
        {
            ErrorStringSelf("Failed to load component (" + Object::ClassIDToString(m_Component[i].classID) +
                            ")! Removing it!");
            EraseEntry(i);
        }
        else if (component->ResolveGameObject() != this)
        {
            ErrorStringSelf("Failed to load component (" + component->GetClassName() + ")! Removing it!");
            component->SetHideFlags(kHideFlagsForeignComponent);
            EraseEntry(i);
        }
        else
            i++;
    }

    SetSupportedMessagesDirty();
}

static std::string DescribeLink(const Object& object)
{
    return Format("'%s' (%d)", object.GetName().c_str(), object.GetInstanceID());
}

namespace
{
// Up to this many entries, a game object's list is searched instead of hashed.
constexpr size_t kSearchedListLength = 16;

/// Whether entries [0, end) name the component.
bool ListsBefore(const GameObject::Container& entries, size_t end, const Component* component)
{
    const uintptr_t word = reinterpret_cast<uintptr_t>(component);
    for (size_t i = 0; i < end; ++i)
        if (entries[i].component.GetWord() == word)
            return true;
    return false;
}
} // namespace

// Brings both sides of the bond into agreement after loading. The first loop drops entries whose
// component names another game object, and repeated entries; the second clears the link of a
// component whose game object does not list it. The order matters: the second loop judges by the
// lists the first one has corrected. Entries that resolve to null stay in place and are left to
// CheckConsistency.
void RepairLoadedComponentLinks(const std::vector<GameObject*>& gameObjects,
                                const std::vector<Component*>& components)
{
    // Each repair stamps the game objects it walks: the same object given twice (a file that lists it twice)
    // is repaired once. A second visit would find every entry it kept already listed, and dropping them all
    // would leave the components naming a game object that no longer lists them.
    static uint32_t pass = 0;
    // The wrap from 4294967295 goes on to 1, so 0 is never the number of a pass.
    if (++pass == 0)
        ++pass;
    // Components of long lists that the walk kept.
    std::unordered_set<const Component*> keptInLongLists;
    for (GameObject* gameObject : gameObjects)
    {
        if (gameObject->m_RepairPass == pass)
            continue;
        gameObject->m_RepairPass = pass;
        GameObject::Container& entries = gameObject->m_Component;
        // Decided once per list, before any drop, so that keptHere sees every entry kept. A list
        // of 17 that shrinks to 16 is still hashed to the end of this loop.
        const bool longList = entries.size() > kSearchedListLength;
        std::unordered_set<const Component*> keptHere;
        for (int i = 0; i < (int)entries.size();)
        {
            Component* component = gameObject->ResolveEntry(entries[i]);
            if (component == nullptr)
            {
                i++;
                continue;
            }
            GameObject* named = component->ResolveGameObject();
            if (named != gameObject)
            {
                ErrorString(Format(
                    "The game object %s lists the %s %d, whose game object is %s: the entry is "
                    "dropped",
                    DescribeLink(*gameObject).c_str(), component->GetClassName().c_str(),
                    component->GetInstanceID(), named != nullptr ? DescribeLink(*named).c_str() : "none"));
                gameObject->EraseEntry(i);
                continue;
            }
            // In a long list, insert reports false for a component it already holds. In a short
            // one, the entries before i are searched, which are just those kept so far.
            const bool listedAlready =
                longList ? !keptHere.insert(component).second : ListsBefore(entries, (size_t)i, component);
            if (listedAlready)
            {
                ErrorString(Format("The game object %s lists the %s %d twice: the second entry is dropped",
                                   DescribeLink(*gameObject).c_str(), component->GetClassName().c_str(),
                                   component->GetInstanceID()));
                gameObject->EraseEntry(i);
                continue;
            }
            i++;
        }
        // The length is tested anew after the drops, in agreement with the second loop: a list
        // that went from 17 to 16 is not entered here and is searched there with FindEntry.
        if (entries.size() > kSearchedListLength)
            for (const GameObject::ComponentPair& entry : entries)
                if (!entry.component.IsUnresolved() && entry.component.GetWord() != 0)
                    keptInLongLists.insert(reinterpret_cast<const Component*>(entry.component.GetWord()));
        gameObject->SetSupportedMessagesDirty();
    }

    for (Component* component : components)
    {
        // Without a game object there is no link to compare, and the component is fine as it is.
        GameObject* named = component->ResolveGameObject();
        if (named == nullptr)
            continue;
        // A walked game object still lists exactly the components it kept.
        if (named->m_RepairPass == pass && named->m_Component.size() > kSearchedListLength)
        {
            if (keptInLongLists.count(component) != 0)
                continue;
        }
        else if (named->FindEntry(component) != -1)
            continue;
        ErrorString(Format("The %s %d names %s as its game object, which does not list it: the component is "
                           "dropped",
                           component->GetClassName().c_str(), component->GetInstanceID(),
                           DescribeLink(*named).c_str()));
        component->m_GameObject = nullptr;
    }
}

// Checks a single loaded component against the list of the game object it names. True means that
// it is listed or names no game object; false means that its link has been cleared. An empty list
// skips the loop, so the remainder is never taken by 0.
bool KeepLoadedComponent(Component& component)
{
    GameObject* named = component.ResolveGameObject();
    if (named == nullptr)
        return true;
    GameObject::Container& entries = named->m_Component;
    const int instanceID = component.GetInstanceID();
    const uintptr_t word = reinterpret_cast<uintptr_t>(&component);
    const size_t count = entries.size();
    for (size_t step = 0; step < count; ++step)
    {
        // The search begins behind the previous hit and wraps around: with 5 entries and a cursor
        // of 3 it tries 3, 4, 0, 1, 2. Components that arrive in listed order are found at the
        // first step, which spares a full search for each. A cursor of 5, left by a hit on the
        // last entry, starts over at 0.
        const size_t i = (named->m_LoadedEntryCursor + step) % count;
        const TaggedPPtr<Component>& reference = entries[i].component;
        // An entry may still hold an ID or already a pointer. It is compared in the form it has,
        // so no other component is resolved by the search.
        if (reference.IsUnresolved() ? reference.GetInstanceID() != instanceID : reference.GetWord() != word)
            continue;
        // An entry of another class is dropped as it resolves, with its own line: the component is unlisted.
        if (named->ResolveEntry(entries[i]) != &component)
            break;
        named->m_LoadedEntryCursor = (uint32_t)(i + 1);
        return true;
    }
    ErrorString(Format("The %s %d names %s as its game object, which does not list it: the component is "
                       "dropped",
                       component.GetClassName().c_str(), instanceID, DescribeLink(*named).c_str()));
    component.m_GameObject = nullptr;
    return false;
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = GetDefaultLayer();
    m_Tag = kUntagged;
    // The tag has been reset, and the tag chooses the list.
    UpdateListMembership();
}

void GameObject::SetName(const std::string& name)
{
    m_Name = name;
    SetDirty();
}

// The copied entries name the components of the source. They are dropped without a call to those
// components, which still belong to the source.
void GameObject::ClearLinksAfterCopy()
{
    Super::ClearLinksAfterCopy();
    m_Component.clear();
}

// Components carry the same flags as their game object; AddComponentInternal gives them to one
// attached later.
void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (ComponentPair& entry : m_Component)
    {
        if (Component* component = ResolveEntry(entry))
            component->SetHideFlags(flags);
    }
}

// Turns an entry into its component and checks it the first time, while it still holds an ID;
// afterwards the pointer is returned as it is. A component that fails a check leaves a null entry
// in the list instead of being erased, so the indexes of running loops stay right, and callers
// have to expect null.
Component* GameObject::ResolveEntry(ComponentPair& entry)
{
    if (!entry.component.IsUnresolved())
        return entry.component.Get();
    // Stored data names the object and its class; a corrupt file may name another object or class.
    const int instanceID = entry.component.GetInstanceID();
    Component* component = entry.component.Get();
    if (component == nullptr)
        return nullptr;
    if (!Object::DerivesFromClass(component, ClassID(Component)))
    {
        entry.component = nullptr;
        return nullptr;
    }
    // The read dropped what it could tell; an object whose class only its loading showed goes here.
    if (!Object::DerivesFromClass(component, entry.classID))
    {
        // The index comes from the address of the entry, so entry must be an element of this
        // object's m_Component and not a copy.
        ReportEntryOfAnotherClass((int)(&entry - m_Component.data()), entry.classID, instanceID,
                                  component->GetClassID());
        entry.component = nullptr;
        return nullptr;
    }
    // An entry listed under a base class passes the check above and takes the exact class here,
    // which is what the message lookup by class goes by.
    entry.classID = component->GetClassID();
    return component;
}

// A class without a name is shown by its number.
static std::string DescribeClass(int classID)
{
    const std::string& name = Object::ClassIDToString(classID);
    return name.empty() ? std::to_string(classID) : name;
}

void GameObject::ReportEntryOfAnotherClass(int index, int listedClassID, int instanceID, int classID) const
{
    ErrorString(
        Format("The game object '%s' (%d) lists its component %d as class %s, but the object %d is of "
               "class %s: the entry is dropped",
               m_Name.c_str(), GetInstanceID(), index, DescribeClass(listedClassID).c_str(), instanceID,
               DescribeClass(classID).c_str()));
}

// Runs during a read, so it asks only for the class known for each ID and resolves no entry.
void GameObject::DropEntriesOfAnotherClass()
{
    // Counts positions as they were read, while i counts what is left. If entries 1 and 2 of four
    // are dropped, the reports say 1 and 2, although i stays at 1 for both.
    int stored = 0;
    for (int i = 0; i < (int)m_Component.size(); ++stored)
    {
        const ComponentPair& entry = m_Component[i];
        const int instanceID = entry.component.GetInstanceID();
        // Only a class the player knows can be told apart; an object of another it cannot make reads as
        // missing anyway.
        const int classID = Object::GetKnownClassID(instanceID);
        if (classID == -1 || Object::FindClassInfo(classID) == nullptr ||
            Object::IsDerivedFromClassID(classID, entry.classID))
        {
            i++;
            continue;
        }
        ReportEntryOfAnotherClass(stored, entry.classID, instanceID, classID);
        EraseEntry(i);
    }
}

namespace
{
/// The index of an entry that match accepts, or -1. Looked for from both ends at once: callers look for a
/// component just added, or for the first or last one while a list is emptied, so a game object with many
/// components is not searched end to end for each of them. A component is listed once (loading drops
/// second entries), so the first match is the only one.
template <class Match>
int FindEntryFromBothEnds(const std::vector<GameObject::ComponentPair>& entries, Match match)
{
    // Five entries are tried in the order 4, 0, 3, 1, 2. An empty list starts with back at -1 and
    // ends at once.
    for (int front = 0, back = (int)entries.size() - 1; front <= back; ++front, --back)
    {
        if (match(entries[back]))
            return back;
        if (match(entries[front]))
            return front;
    }
    return -1;
}
} // namespace

// Compares pointers, so an entry that still holds an ID is not found even if it names this
// component. ComponentDestroyed compares the ID as well for that reason.
int GameObject::FindEntry(const Component* component) const
{
    const uintptr_t word = reinterpret_cast<uintptr_t>(component);
    return FindEntryFromBothEnds(m_Component, [word](const ComponentPair& entry)
                                 { return entry.component.GetWord() == word; });
}

// Erasing a single entry has to go through here, or a running loop would skip a component. A walk
// at index 2 steps back to 1 when entry 1 or 2 is erased, and its own increment then brings it to
// 2, where the former entry 3 now is. Erasing entry 3 leaves it alone. A walk at 0 can go to -1
// for a moment.
void GameObject::EraseEntry(int index)
{
    m_Component.erase(m_Component.begin() + index);
    for (ComponentWalk* walk = m_Walks; walk != nullptr; walk = walk->outer)
    {
        if (index <= walk->index)
            walk->index--;
    }
}

// Called from ~Component, so only the address and the ID of the component are used. The mask is
// marked as unknown and not recomputed, which would call the remaining components from inside a
// destructor.
void GameObject::ComponentDestroyed(Component* component)
{
    const uintptr_t word = reinterpret_cast<uintptr_t>(component);
    const int instanceID = component->GetInstanceID();
    const int index = FindEntryFromBothEnds(m_Component,
                                            [word, instanceID](const ComponentPair& entry)
                                            {
                                                return entry.component.GetWord() == word ||
                                                       (entry.component.IsUnresolved() &&
                                                        entry.component.GetInstanceID() == instanceID);
                                            });
    if (index != -1)
        EraseEntry(index);
    m_SupportedMessages = -1;
}

// The component is listed and linked first, then activated or woken, then announced to the others.
// Each of these calls may detach the component or delete either object, so the state is checked
// again after each one before going on.
void GameObject::AddComponentInternal(Component* component)
{
    if (component == nullptr)
        return;
    ComponentPair entry;
    entry.classID = component->GetClassID();
    entry.component = component;
    m_Component.push_back(entry);

    // Runs no loop; it only records whether the game object was destroyed by the calls below.
    ComponentWalk guard(*this);
    component->SetGameObject(this);
    if (m_IsActive)
        component->OnActivate();
    else
        component->AwakeAfterLoad(0);
    if (guard.GameObjectDestroyed())
        return;
    // The component may have destroyed or detached itself in its callback.
    if (FindEntry(component) == -1)
    {
        SetSupportedMessagesDirty();
        return;
    }

    component->SetHideFlags(GetHideFlags());
    component->SetDirty();
    SetDirty();

    MessageData data(kMessageParamComponent, component);
    // The new component is already in the list, so it receives this message too if its class
    // handles it.
    SendMessageToComponents(kDidAddComponent, data);
    if (guard.GameObjectDestroyed())
        return;
    SetSupportedMessagesDirty();
}

// Announces first and removes afterwards, so the handlers still find the component on the game
// object. The component is detached and not deleted. One that is not listed here causes the
// message but no removal.
void GameObject::RemoveComponent(Component* component)
{
    if (component == nullptr)
        return;
    ComponentWalk guard(*this);
    const int instanceID = component->GetInstanceID();
    const bool found = FindEntry(component) != -1;

    MessageData data(kMessageParamComponent, component);
    SendMessageToComponents(kDidRemoveComponent, data);
    // Order matters: the locals can be read in any case, but the list may be touched only once the
    // game object is known to be alive.
    if (guard.GameObjectDestroyed() || !found || !IsAlive(component, instanceID))
        return;
    // The handlers may have changed the list.
    const int index = FindEntry(component);
    if (index != -1)
        RemoveComponentAtIndex(index);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= (int)m_Component.size())
    {
        AssertString(Format("Component index %d out of range", index));
        return;
    }
    Component* component = ResolveEntry(m_Component[index]);
    // The entry has no component behind it, so there is nobody to notify and the entry alone goes.
    if (component == nullptr)
    {
        EraseEntry(index);
        SetDirty();
        SetSupportedMessagesDirty();
        return;
    }

    // The component is deactivated while it is still listed and linked, so its callback can reach
    // the game object.
    if (m_IsActive)
    {
        ComponentWalk guard(*this);
        const int instanceID = component->GetInstanceID();
        component->OnDeactivate(0);
        if (guard.GameObjectDestroyed())
            return;
        // The callback may have shifted the list: if it removed entry 0, a component at 3 is now
        // at 2. The value -1 means that it died or left by itself, and the rest of the removal is
        // already done.
        index = IsAlive(component, instanceID) ? FindEntry(component) : -1;
        if (index == -1)
        {
            SetSupportedMessagesDirty();
            return;
        }
    }

    EraseEntry(index);
    component->SetGameObject(nullptr);
    component->SetDirty();
    SetDirty();
    SetSupportedMessagesDirty();
}

// Has no effect on an object that is already active or is being destroyed.
void GameObject::Activate()
{
    if (m_IsActive || m_IsDestroying)
        return;
    if (IsPrefab())
    {
        ErrorStringSelf(Format("Prefab GameObject's can not be made active! (%s)", m_Name.c_str()));
        return;
    }
    // Set before the callbacks, so that components see an active game object and a nested Activate
    // returns at once.
    m_IsActive = 1;

    {
        ComponentWalk walk(*this);
        // The count is read on every pass: components attached by a callback are activated too.
        for (walk.index = 0; walk.index < (int)m_Component.size(); walk.index++)
        {
            Component* component = ResolveEntry(m_Component[walk.index]);
            if (component == nullptr)
                continue;
            component->SetGameObject(this);
            component->OnActivate();
            if (walk.GameObjectDestroyed())
                return;
        }
    }

    // Done after the callbacks and by the flag as it is now: if one of them deactivated the object
    // again, it stays out of the lists.
    UpdateListMembership();
    SetDirty();
}

void GameObject::Deactivate(int mode)
{
    if (!m_IsActive)
        return;
    // Cleared before the callbacks, so a nested Deactivate returns at once and a component
    // attached by a callback is woken without being activated.
    m_IsActive = 0;

    {
        ComponentWalk walk(*this);
        for (walk.index = 0; walk.index < (int)m_Component.size(); walk.index++)
        {
            Component* component = ResolveEntry(m_Component[walk.index]);
            if (component == nullptr)
                continue;
            component->OnDeactivate(mode);
            if (walk.GameObjectDestroyed())
                return;
            // Only a component still in its place is linked again; one that left the list stays detached.
            const int index = walk.index;
            if (index >= 0 && index < (int)m_Component.size() &&
                m_Component[index].component.GetWord() == reinterpret_cast<uintptr_t>(component))
                component->SetGameObject(this);
        }
    }

    Unlink(m_ListNode);
    SetDirty();
}

// Clears the flag without calling OnDeactivate. CloneObjects uses it on copies that took the flag
// from their source but whose components were never activated.
void GameObject::MarkInactive()
{
    m_IsActive = 0;
    UpdateListMembership();
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= (uint32_t)kNumLayers)
    {
        ErrorStringSelf(kLayerRangeMessage);
        return;
    }
    m_Layer = layer;
    // A handler may destroy this game object; the guard tells whether it still exists to be marked
    // dirty.
    ComponentWalk guard(*this);
    MessageData empty;
    SendMessageToComponents(kLayersChanged, empty);
    if (guard.GameObjectDestroyed())
        return;
    SetDirty();
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // The tag chooses the list, so the node is moved before the handlers run and a list walk from
    // a handler finds it in the right place.
    UpdateListMembership();
    ComponentWalk guard(*this);
    MessageData empty;
    SendMessageToComponents(kLayersChanged, empty);
    if (guard.GameObjectDestroyed())
        return;
    SetDirty();
}

// Joins the masks of the components bit by bit and caches the result: 1 and 4 give 5. A cached
// value of -1 means that the mask has to be computed. If the game object dies on the way, 0 is
// returned and nothing is written to it.
int GameObject::GetSupportedMessages()
{
    if (m_SupportedMessages != -1)
        return m_SupportedMessages;
    int mask = 0;
    ComponentWalk walk(*this);
    for (walk.index = 0; walk.index < (int)m_Component.size(); walk.index++)
    {
        if (Component* component = ResolveEntry(m_Component[walk.index]))
            mask |= component->GetSupportedMessages();
        if (walk.GameObjectDestroyed())
            return 0;
    }
    m_SupportedMessages = mask;
    return mask;
}

namespace
{
// Shared by all batches. While depth is above 0, SetSupportedMessagesDirty puts game objects into
// pending instead of settling them.
struct DeferredSupportedMessages
{
    int depth = 0;
    /// Instance IDs of the game objects to settle, each once (a game object waiting here is marked).
    std::vector<int> pending;
};
DeferredSupportedMessages& Deferred()
{
    static DeferredSupportedMessages deferred;
    return deferred;
}
} // namespace

// Batches may be nested: each one raises the depth, and the settling waits for the outermost to
// end.
SupportedMessagesBatch::SupportedMessagesBatch()
{
    ++Deferred().depth;
}

SupportedMessagesBatch::~SupportedMessagesBatch()
{
    DeferredSupportedMessages& deferred = Deferred();
    if (deferred.depth > 1)
    {
        --deferred.depth;
        return;
    }
    // Settling may load or wake more objects: those settle at once, or in a batch of their own.
    deferred.depth = 0;
    // Taken out before the loop, so that game objects queued by a batch opened while settling go
    // into a fresh list and do not disturb this one.
    std::vector<int> pending;
    pending.swap(deferred.pending);
    for (const int instanceID : pending)
    {
        // Queued by ID because a game object may have been destroyed since; it is then passed
        // over.
        if (auto* gameObject = CastObjectTo<GameObject>(Object::LookupInstanceID(instanceID)))
        {
            // Cleared first, so that a later batch can queue this game object again.
            gameObject->m_SettlePending = false;
            gameObject->SetSupportedMessagesDirty();
        }
    }
}

// Drops the cached mask, computes it again and tells the components if it changed: going from 5 to
// 5 calls nobody, going from 5 to 7 passes 7 to each. An inactive object stops after the drop, and
// its mask is computed when next asked for. Inside a batch the rest is put off, and
// m_SettlePending keeps the object from being queued twice.
void GameObject::SetSupportedMessagesDirty()
{
    const int oldMask = m_SupportedMessages;
    m_SupportedMessages = -1;
    if (m_IsDestroying || !m_IsActive)
        return;
    DeferredSupportedMessages& deferred = Deferred();
    if (deferred.depth > 0)
    {
        if (!m_SettlePending)
        {
            m_SettlePending = true;
            deferred.pending.push_back(GetInstanceID());
        }
        return;
    }

    // Opened before the mask is computed, since that already calls into the components.
    ComponentWalk walk(*this);
    const int mask = GetSupportedMessages();
    if (walk.GameObjectDestroyed() || mask == oldMask)
        return;
    for (walk.index = 0; walk.index < (int)m_Component.size(); walk.index++)
    {
        if (Component* component = ResolveEntry(m_Component[walk.index]))
            component->SupportedMessagesDidChange(mask);
        if (walk.GameObjectDestroyed())
            return;
    }
}

// Answers with the first match in list order. The listed class is tested before resolving, so
// entries of unrelated classes are not loaded for the question. The class is tested again on the
// object itself, because resolving may show an entry to be empty.
Component* GameObject::FindComponentByClass(int classID)
{
    for (ComponentPair& entry : m_Component)
    {
        if (!Object::IsDerivedFromClassID(entry.classID, classID))
            continue;
        // The callers cast what this answers to the class asked for.
        Component* component = ResolveEntry(entry);
        if (Object::DerivesFromClass(component, classID))
            return component;
    }
    return nullptr;
}

// Counts by the listed classes without resolving, so an entry whose component later turns out to
// be missing is counted too.
int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
    {
        if (Object::IsDerivedFromClassID(entry.classID, classID))
            count++;
    }
    return count;
}

// Components whose class does not support the message are passed over without being resolved. The
// length is read on every pass, so a component attached by a handler gets the message as well.
void GameObject::SendMessageToComponents(const MessageIdentifier& messageIdentifier, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    const int messageIndex = messageIdentifier.messageID;
    ComponentWalk walk(*this);
    for (walk.index = 0; walk.index < (int)m_Component.size(); walk.index++)
    {
        ComponentPair& entry = m_Component[walk.index];
        if (!handler.HasMessageSupport(entry.classID, messageIndex))
            continue;
        Component* component = ResolveEntry(entry);
        // Resolving may have corrected the class of a stored entry.
        if (component == nullptr || !handler.HasMessageSupport(entry.classID, messageIndex))
            continue;
        // The reference entry must not be used after this call: a handler that attaches a
        // component can make the vector move its storage.
        handler.Dispatch(component, entry.classID, messageIndex, data);
        if (walk.GameObjectDestroyed())
            return;
    }
}

// Support by class is only the first filter; the component itself is then asked whether it has a
// callback. The first one that says yes ends the search.
bool GameObject::WillHandleMessage(const MessageIdentifier& messageIdentifier)
{
    const MessageHandler& handler = GetMessageHandler();
    const int messageIndex = messageIdentifier.messageID;
    ComponentWalk walk(*this);
    for (walk.index = 0; walk.index < (int)m_Component.size(); walk.index++)
    {
        if (!handler.HasMessageSupport(m_Component[walk.index].classID, messageIndex))
            continue;
        Component* component = ResolveEntry(m_Component[walk.index]);
        // Read after resolving, which may have replaced a listed base class by the exact one.
        const int classID = m_Component[walk.index].classID;
        if (component == nullptr || !handler.HasMessageSupport(classID, messageIndex))
            continue;
        const bool answer = handler.HasMessageCallback(component, classID, messageIndex);
        if (answer || walk.GameObjectDestroyed())
            return answer;
    }
    return false;
}

// Takes the node out and, for an active object, puts it at the end of the list its tag calls for.
// Has to be called after a change of the flag or the tag; calling it without a change only moves
// the object to the back.
void GameObject::UpdateListMembership()
{
    Unlink(m_ListNode);
    if (!m_IsActive)
        return;
    GetActiveGameObjectLists()[m_Tag != kUntagged ? ActiveGameObjectLists::kTaggedList
                                                  : ActiveGameObjectLists::kUntaggedList]
        .PushBack(m_ListNode);
}

// ---------------------------------------------------------------------------------------------------------
// Active lists

ActiveGameObjectLists::List::List()
{
    // An empty list is a root linked to itself, so PushBack and Unlink need no special case for
    // the first or last node.
    m_Root.previous = &m_Root;
    m_Root.next = &m_Root;
}

ActiveGameObjectLists::List::~List()
{
    Clear();
}

// The node must not be in a list already, or its old neighbours would keep pointing at it.
// UpdateListMembership unlinks it first.
void ActiveGameObjectLists::List::PushBack(GameObject::ListNode& node)
{
    node.previous = m_Root.previous;
    node.next = &m_Root;
    m_Root.previous->next = &node;
    m_Root.previous = &node;
}

// The game objects are left alive and only their links are cleared. One that outlives the list
// would otherwise write into the freed root when it unlinks itself.
void ActiveGameObjectLists::List::Clear()
{
    GameObject::ListNode* node = m_Root.next;
    while (node != &m_Root)
    {
        // Read before the links of the node are cleared.
        GameObject::ListNode* next = node->next;
        node->previous = nullptr;
        node->next = nullptr;
        node = next;
    }
    m_Root.previous = &m_Root;
    m_Root.next = &m_Root;
}

ActiveGameObjectLists& GetActiveGameObjectLists()
{
    // Emptied (every node unlinked) at exit.
    static ActiveGameObjectLists lists;
    return lists;
}

} // namespace Zelvo

namespace
{
void DestroyDelayed(Object* object, void*)
{
    DeleteObject(object);
}
} // namespace

void QueueDelayedDestroy(Object* object, float delay)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        ErrorString("Can't destroy an object with a delay before the delayed call manager is loaded");
        return;
    }
    // The call keeps the ID and not the pointer: if the object is gone by then, Update drops the
    // record without running it. With both mode bits set, whichever of the two walks first finds
    // the call due carries it out, and the rate of 0 makes it run once.
    manager->AddDelayedCall(DestroyDelayed, object != nullptr ? object->GetInstanceID() : 0, delay, nullptr,
                            0.0f, nullptr,
                            DelayedCallManager::kRunAfterFixedStep | DelayedCallManager::kRunAfterUpdate);
}
