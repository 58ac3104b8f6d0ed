/*
 * Turns handlers registered class by class into tables that route a message by class ID and
 * message index. The order of calls matters: Initialize numbers the messages, registration files
 * handlers under those numbers, and BuildMessageHandlerTables spreads them down the class tree,
 * hands them to Build and empties the registry. From then on SendMessageToObject tests one support
 * bit and dispatches through the table of the object's class.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

static constexpr int kComponentClassID = 2;

// The general handler is called without a null test, so the caller must already know that the
// class supports the message.
int ClassMessageHandlers::Dispatch(Object* receiver, int messageIndex, MessageData& data) const
{
    if (HasHandler(messageIndex))
        return handlers[messageIndex](receiver, messageIndex, data);
    return generalHandler(receiver, messageIndex, data);
}

void MessageHandler::Initialize()
{
    MessageIdentifierMap map;
    BuildMessageIdentifierMap(map, false);

    m_Messages.clear();
    m_MessageNameToIndex.clear();
    // The placeholder uses the Unregistered form because the normal constructor would put the
    // address of this temporary into the registration list.
    m_Messages.resize(map.size(), MessageIdentifier(MessageIdentifier::Unregistered(), nullptr,
                                                    MessageIdentifier::kSendToScripts, nullptr, nullptr));
    int index = 0;
    // The map iterates in name order, so the numbers depend on the set of names and not on the
    // order in which static constructors ran.
    for (auto& entry : map)
    {
        m_MessageNameToIndex[entry.first] = index;
        m_Messages[index] = entry.second;
        m_Messages[index].messageID = index;
        index++;
    }
    // Every declaration of a name shares its index; notifications are not in the map and keep -1.
    for (MessageIdentifier* identifier : GetMessageIdentifierList())
    {
        auto found = m_MessageNameToIndex.find(identifier->messageName);
        if (found != m_MessageNameToIndex.end() &&
            !identifier->HasOption(MessageIdentifier::kUseNotificationManager))
            identifier->messageID = found->second;
    }
    m_MessageCount = (int)m_Messages.size();
}

void MessageHandler::Build(const MessageHandlerRegistry& registry)
{
    m_Forwarder = registry.classes;
    m_MessageCount = (int)m_MessageNameToIndex.size();
    m_ClassCount = (int)m_Forwarder.size();

    const size_t bitCount = (size_t)m_ClassCount * (size_t)m_MessageCount;
    // One bit per class and message, rounded up to whole 32-bit words: 100 classes and 28 messages
    // need 2800 bits, and (2800 + 31) / 32 gives 88 words.
    m_SupportedMessages.assign((bitCount + 31) / 32, 0);

    for (int c = 0; c < m_ClassCount; c++)
    {
        const ClassMessageHandlers& table = m_Forwarder[c];
        for (int m = 0; m < m_MessageCount; m++)
        {
            // A general handler counts only for messages flagged for scripts. The bit speaks for
            // the class; whether one particular receiver accepts the message is answered by
            // HasMessageCallback.
            bool handles =
                table.HasHandler(m) || (table.generalHandler != nullptr &&
                                        m_Messages[m].HasOption(MessageIdentifier::kSendToScripts));
            // Handlers registered without a parameter type skip this check. On a mismatch the bit
            // stays clear, so SendMessageToObject returns 0 rather than passing data the handler
            // would misread.
            if (handles && m < (int)table.parameterTypes.size() && table.parameterTypes[m] != nullptr &&
                !MessageParameterTypesEqual(table.parameterTypes[m], m_Messages[m].parameterType))
            {
                ErrorString(
                    Format("The message: %s in the class with classID: %d uses a parameter type that is "
                           "different from the messages parameter type.",
                           m_Messages[m].messageName, c));
                handles = false;
            }
            if (handles)
            {
                // Must match the layout in HasMessageSupport, where all classes of one message lie
                // side by side. With 100 classes, class 3 and message 2 give bit 203, which is bit
                // 11 of word 6.
                const size_t bit = (size_t)c + (size_t)m * (size_t)m_ClassCount;
                m_SupportedMessages[bit >> 5] |= 1u << (bit & 31);
            }
        }
    }
}

// A specific handler, own or inherited, settles the answer at once. Otherwise the general
// handler's canHandleMessage is asked about this receiver, and without that callback the answer is
// false even where the support bit is set.
bool MessageHandler::HasMessageCallback(Object* receiver, int classID, int messageIndex) const
{
    if (classID < 0 || classID >= m_ClassCount || messageIndex < 0 || messageIndex >= m_MessageCount)
        return false;
    const ClassMessageHandlers& table = m_Forwarder[classID];
    if (table.HasHandler(messageIndex))
        return true;
    if (table.generalHandler != nullptr &&
        m_Messages[messageIndex].HasOption(MessageIdentifier::kSendToScripts))
    {
        if (table.canHandleMessage == nullptr)
            return false;
        MessageData empty;
        return table.canHandleMessage(receiver, messageIndex, empty);
    }
    return false;
}

int MessageHandler::MessageNameToIndex(const std::string& name) const
{
    auto found = m_MessageNameToIndex.find(name);
    return found == m_MessageNameToIndex.end() ? -1 : found->second;
}

MessageHandler& GetMessageHandler()
{
    // Created on first use and never deleted, so no static destructor can take it away from code
    // that still runs at exit.
    static MessageHandler* handler = new MessageHandler();
    return *handler;
}

MessageHandlerRegistry& GetMessageHandlerRegistry()
{
    static MessageHandlerRegistry* registry = new MessageHandlerRegistry();
    return *registry;
}

int GetLargestComponentClassID()
{
    static int largest = -1;
    if (largest == -1)
    {
        std::vector<int> derived;
        Object::FindAllDerivedClasses(kComponentClassID, derived, false);
        // An empty list falls back to the component ID itself, since max_element would return an
        // end iterator that must not be dereferenced.
        largest = derived.empty() ? kComponentClassID : *std::max_element(derived.begin(), derived.end());
    }
    return largest;
}

// Registry entries are only ever added, so a class ID above the component range (a handler registered
// on a class that is no component) still gets its slot instead of writing past the end.
static ClassMessageHandlers& RegistryEntry(int classID)
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    const size_t wanted = (size_t)std::max(GetLargestComponentClassID(), classID) + 1;
    if (registry.classes.size() < wanted)
        registry.classes.resize(wanted);
    // The reference is good only until the next call, because a later resize may move the entries.
    return registry.classes[classID];
}

void RegisterMessageHandler(int classID, const MessageIdentifier& messageIdentifier,
                            MessageHandlerFunction handler, const char* parameterType)
{
    const int index = messageIdentifier.messageID;
    if (classID < 0 || index < 0)
    {
        AssertString(Format("Message handler for %s registered before the messages were numbered",
                            messageIdentifier.messageName));
        return;
    }
    ClassMessageHandlers& entry = RegistryEntry(classID);
    if (index >= (int)entry.handlers.size())
    {
        // Both vectors grow together so that one index serves both. Registering message 5 on an
        // empty entry makes each six long, with null in 0 to 4 meaning no handler.
        entry.handlers.resize(index + 1, nullptr);
        entry.parameterTypes.resize(index + 1, nullptr);
    }
    entry.handlers[index] = handler;
    entry.parameterTypes[index] = parameterType;
}

void RegisterGeneralMessageHandler(int classID, MessageHandlerFunction handler,
                                   CanHandleMessageFunction canHandle)
{
    if (classID < 0)
        return;
    ClassMessageHandlers& entry = RegistryEntry(classID);
    entry.generalHandler = handler;
    entry.canHandleMessage = canHandle;
}

// Fills gaps only, so whatever the derived class already has stays. A handler is taken together
// with its parameter type, and a general handler together with its canHandleMessage, which keeps
// each pair from one source.
static void Inherit(ClassMessageHandlers& derived, const ClassMessageHandlers& ancestor)
{
    const size_t length = std::max(derived.handlers.size(), ancestor.handlers.size());
    derived.handlers.resize(length, nullptr);
    derived.parameterTypes.resize(length, nullptr);
    for (size_t i = 0; i < length; i++)
    {
        if (derived.handlers[i] == nullptr && i < ancestor.handlers.size())
        {
            derived.handlers[i] = ancestor.handlers[i];
            derived.parameterTypes[i] =
                i < ancestor.parameterTypes.size() ? ancestor.parameterTypes[i] : nullptr;
        }
    }
    if (derived.generalHandler == nullptr)
    {
        derived.generalHandler = ancestor.generalHandler;
        derived.canHandleMessage = ancestor.canHandleMessage;
    }
}

void BuildMessageHandlerTables()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();

    int highestConcrete = 0;
    std::vector<int> all;
    Object::FindAllDerivedClasses(0, all, true);
    for (int classID : all)
        highestConcrete = std::max(highestConcrete, classID);
    // A class may have registered nothing itself, yet it needs an entry to inherit into, so the
    // table is stretched to the highest class ID found.
    if (registry.classes.size() < (size_t)highestConcrete + 1)
        registry.classes.resize(highestConcrete + 1);

    const int size = (int)registry.classes.size();
    for (int c = 0; c < size; c++)
    {
        // Class IDs can have gaps; an index with no class behind it has no ancestors to walk.
        if (Object::FindClassInfo(c) == nullptr)
            continue;
        // Goes from the parent upwards and stops at ID 0, whose own handlers are not inherited.
        // Since Inherit fills gaps only, the nearest ancestor wins, and it makes no difference
        // whether an ancestor's entry was completed before or after this one.
        for (int a = Object::GetSuperClassID(c); a != 0; a = Object::GetSuperClassID(a))
        {
            if (a < size)
                Inherit(registry.classes[c], registry.classes[a]);
        }
    }

    GetMessageHandler().Build(registry);
    // Build has made its own copy, so emptying the registry leaves the live tables alone.
    registry.classes.clear();
}

int SendMessageToObject(Object* object, const MessageIdentifier& messageIdentifier, MessageData& data)
{
    if (object == nullptr)
        return 0;
    MessageHandler& handler = GetMessageHandler();
    const int classID = object->GetClassID();
    // Dispatch indexes the tables without a range check and relies on this test. A message that
    // was never numbered still has -1 and ends here.
    if (!handler.HasMessageSupport(classID, messageIdentifier.messageID))
        return 0;
    return handler.Dispatch(object, classID, messageIdentifier.messageID, data);
}
