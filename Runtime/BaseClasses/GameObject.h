#pragma once
// Game objects and components. A GameObject is a named node carrying an ordered list of components, a
// layer, a tag and an active flag; a Component is attached to exactly one game object. The game object
// tells its components, in a fixed order, when they are attached, detached, activated, deactivated and
// destroyed, and forwards messages to the components whose class handles them.
//
// Callbacks may attach, detach or destroy components, and even destroy the game object, while one of its
// loops runs: every loop keeps a ComponentWalk that removals adjust (so no entry is skipped) and that the
// destructor marks (so the loop stops without touching the dead object).

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelvo
{
class GameObject;

/// Meta flags of the links between a game object and its components (0x40: an owning link).
constexpr uint32_t kComponentLinkMetaFlags = 0x10061;

class Component : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Component, EditorExtension)
    DECLARE_OBJECT_SERIALIZE(Component)

public:
    explicit Component(int mode) : EditorExtension(mode) {}
    /// Posts "OnDestroyedComponent"; a component destroyed while still attached leaves its game object's
    /// list.
    ~Component() override;

    const std::string& GetName() const override;
    void SetName(const std::string& name) override;
    void ClearLinksAfterCopy() override;

    /// The mask of the message kinds this component wants (GameObject::kSupports...).
    virtual int GetSupportedMessages() { return 0; }
    /// Called with the game object's new mask when it changed.
    virtual void SupportedMessagesDidChange(int /*mask*/) {}
    /// Called when the component becomes part of an active game object.
    virtual void OnActivate() {}
    /// Called when the component stops being part of an active game object (mode 1: level load survivor).
    virtual void OnDeactivate(int /*mode*/) {}
    /// Stores the owning game object (null while detached).
    virtual void SetGameObject(GameObject* gameObject) { m_GameObject = gameObject; }

    /// The owning game object, resolved; null while detached. A resolved link costs no call.
    GameObject* GetGameObjectPtr()
    {
        return m_GameObject.IsUnresolved() ? ResolveGameObject() : m_GameObject.Get();
    }
    /// True when the link to the game object is still an instance ID, so that the next GetGameObjectPtr
    /// resolves it (and may load the object).
    bool IsGameObjectLinkUnresolved() const { return m_GameObject.IsUnresolved(); }
    GameObject& GetGameObject() { return *ResolveGameObject(); }
    /// The owning game object's instance ID, without resolving.
    int GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    /// True when the game object exists and is active.
    bool IsActive();

    void SendMessageToGameObject(const MessageIdentifier& messageIdentifier, MessageData& data);

private:
    GameObject* ResolveGameObject() const;

    mutable TaggedPPtr<GameObject> m_GameObject;
    friend class GameObject;
    friend void RepairLoadedComponentLinks(const std::vector<GameObject*>&, const std::vector<Component*>&);
    friend bool KeepLoadedComponent(Component&);
};

class GameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE(GameObject)

public:
    /// Supported-message mask bits.
    enum
    {
        kSupportsCollisionStay = 1,
        kSupportsCollisionEnterExit = 2,
        kSupportsTransformChanged = 8,
        kSupportsWillRenderObject = 16,
    };

    /// One attached component: its class ID taken at attach time, so class searches and message filtering
    /// need not resolve the reference.
    struct ComponentPair
    {
        int classID = 0;
        TaggedPPtr<Component> component;

        static const char* GetTypeString() { return "pair"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    using Container = std::vector<ComponentPair>;

    /// Intrusive node of the active game-object lists.
    struct ListNode
    {
        ListNode* previous = nullptr;
        ListNode* next = nullptr;
        GameObject* owner = nullptr;
        bool IsInList() const { return next != nullptr; }
    };

    /// Position of a running loop over the component list; see the file comment.
    struct ComponentWalk
    {
        explicit ComponentWalk(GameObject& gameObject);
        ~ComponentWalk();
        ComponentWalk(const ComponentWalk&) = delete;
        ComponentWalk& operator=(const ComponentWalk&) = delete;
        bool GameObjectDestroyed() const { return gameObject == nullptr; }

        GameObject* gameObject;
        int index = -1;
        ComponentWalk* outer;
    };

    explicit GameObject(int mode);
    ~GameObject() override;

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const std::string& GetName() const override { return m_Name; }
    void SetName(const std::string& name) override;
    void ClearLinksAfterCopy() override;
    void SetHideFlags(int flags) override;

    /// Attaches a component that is not attached anywhere.
    void AddComponentInternal(Component* component);
    /// Detaches the component when it is in the list; "OnDidRemoveComponent" goes to all components anyway.
    void RemoveComponent(Component* component);
    /// Detaches the component at index (which must be valid). The component is not destroyed.
    void RemoveComponentAtIndex(int index);

    bool IsActive() const { return m_IsActive != 0; }
    /// True while the game object is destroying its components.
    bool IsDestroying() const { return m_IsDestroying; }
    void Activate();
    /// mode 0: the managed setter; mode 1: a game object surviving a level load.
    void Deactivate(int mode);
    /// Clears the active flag and leaves the lists without telling any component (cloning).
    void MarkInactive();

    uint32_t GetLayer() const { return m_Layer; }
    /// Layers above 31 are refused with an error.
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);

    int GetSupportedMessages();
    /// True when the mask is known, so that GetSupportedMessages asks no component.
    bool IsSupportedMessagesKnown() const { return m_SupportedMessages != -1; }
    void SetSupportedMessagesDirty();

    int GetComponentCount() const { return (int)m_Component.size(); }
    /// The resolved component of an entry (null when its object no longer resolves).
    Component* GetComponentAtIndex(int index) { return ResolveEntry(m_Component[index]); }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    const Container& GetComponentContainer() const { return m_Component; }
    /// The first component whose class derives from classID, or null.
    Component* FindComponentByClass(int classID);
    int CountDerivedComponents(int classID) const;
    /// The first component of class T or a subclass (T::kClassID), e.g. QueryComponent<Transform>().
    template <class T>
    T* QueryComponent()
    {
        return static_cast<T*>(FindComponentByClass(T::kClassID));
    }

    void SendMessageToComponents(const MessageIdentifier& messageIdentifier, MessageData& data);
    /// True when some component would receive the message (its script, if any, has the method).
    bool WillHandleMessage(const MessageIdentifier& messageIdentifier);

    /// Puts the game object into the active list its tag and active flag call for.
    void UpdateListMembership();
    ListNode& GetListNode() { return m_ListNode; }

    /// The managed isStatic property: nothing is static at run time.
    static bool IsStatic(const GameObject&) { return false; }
    static void SetStatic(GameObject&, bool) {}

private:
    /// The entry's component, resolved; an entry first resolved from stored data is checked to name a
    /// component of its listed class (or derived from it), and its class ID is corrected to the component's.
    /// One of another class reads as missing, with a line.
    Component* ResolveEntry(ComponentPair& entry);
    /// Drops, each with a line, the entries just read whose object is known to be of a class that is not
    /// the listed one nor derived from it: everything that finds a component by the listed class casts it.
    void DropEntriesOfAnotherClass();
    void ReportEntryOfAnotherClass(int index, int listedClassID, int instanceID, int classID) const;
    /// Erases entry index and moves the running walks so that none skips the entry behind it.
    void EraseEntry(int index);
    int FindEntry(const Component* component) const;
    /// A component that dies while attached leaves the list without further callbacks.
    void ComponentDestroyed(Component* component);
    friend class Component;
    friend void RepairLoadedComponentLinks(const std::vector<GameObject*>&, const std::vector<Component*>&);
    friend bool KeepLoadedComponent(Component&);
    friend class SupportedMessagesBatch;

    Container m_Component;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    uint8_t m_IsActive = 1;
    bool m_IsDestroying = false;
    /// Waiting in an open SupportedMessagesBatch to settle its messages.
    bool m_SettlePending = false;
    /// The link repair that last looked at this game object (see RepairLoadedComponentLinks).
    uint32_t m_RepairPass = 0;
    /// Just past the entry where KeepLoadedComponent last found a component: a list loads in its order.
    uint32_t m_LoadedEntryCursor = 0;
    int m_SupportedMessages = 0;
    std::string m_Name;
    ListNode m_ListNode;
    ComponentWalk* m_Walks = nullptr;
};

/// The two lists of active game objects: list 0 holds the tagged ones, list 1 the untagged; each in the
/// order in which its objects last entered it.
class ActiveGameObjectLists
{
public:
    enum
    {
        kTaggedList = 0,
        kUntaggedList = 1,
    };

    class List
    {
    public:
        List();
        ~List();
        List(const List&) = delete;
        List& operator=(const List&) = delete;

        void PushBack(GameObject::ListNode& node);
        bool IsEmpty() const { return m_Root.next == &m_Root; }
        /// Unlinks every node.
        void Clear();

        template <class Function>
        void ForEach(Function&& function) const
        {
            for (const GameObject::ListNode* node = m_Root.next; node != &m_Root; node = node->next)
                function(*node->owner);
        }

    private:
        GameObject::ListNode m_Root;
    };

    List& operator[](int index) { return m_Lists[index]; }

private:
    List m_Lists[2];
};

ActiveGameObjectLists& GetActiveGameObjectLists();

/// Makes freshly loaded game objects and components agree before anything walks them: an entry of a
/// component list stays only when its component names that game object, and only once; a component whose
/// game object does not list it loses the link (the loader has destroyed each such component it read, before
/// its wake-up: see KeepLoadedComponent). Each cut is logged once with the names and instance IDs.
void RepairLoadedComponentLinks(const std::vector<GameObject*>& gameObjects,
                                const std::vector<Component*>& components);

/// Whether a component just read from a file, and not yet woken, may live: it must be listed, as its class,
/// by the game object it names (which this reads when it is not loaded yet). One that is not is dropped here,
/// with a line, and loses its link; the loader destroys it before its wake-up could register it with any
/// manager or anything could find it. A component that names no game object lives detached.
bool KeepLoadedComponent(Component& component);

/// While one lives, a game object whose supported messages go dirty only marks them; when the outermost one
/// ends, each such game object still alive settles its messages once. Loading wakes a game object's
/// components one at a time, and settling at every wake-up would read the components not yet loaded on
/// demand, each from inside the last one's wake-up: work and stack depth growing with the component list.
class SupportedMessagesBatch
{
public:
    SupportedMessagesBatch();
    ~SupportedMessagesBatch();
    SupportedMessagesBatch(const SupportedMessagesBatch&) = delete;
    SupportedMessagesBatch& operator=(const SupportedMessagesBatch&) = delete;
};

} // namespace Zelvo

/// Destroys the object after delay seconds (a delayed call of mode 3).
void QueueDelayedDestroy(Object* object, float delay);
