#pragma once
// Per-class message handler tables. Classes register handlers by message index at start-up
// (RegisterMessageHandler, from their initialize functions); BuildMessageHandlerTables then lets every
// class inherit what its ancestors handle and fills a class x message bit set, so that "does this class
// handle this message" is one bit test that needs no component to be resolved.

#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;

/// Called with (receiver, message index, data); returns the handler's result.
using MessageHandlerFunction = int (*)(Object* receiver, int messageIndex, MessageData& data);
/// Called with (receiver, message index, empty data): may the general handler take this message?
using CanHandleMessageFunction = bool (*)(Object* receiver, int messageIndex, MessageData& data);

struct ClassMessageHandlers
{
    std::vector<MessageHandlerFunction> handlers;
    std::vector<const char*> parameterTypes;
    MessageHandlerFunction generalHandler = nullptr;
    CanHandleMessageFunction canHandleMessage = nullptr;

    bool HasHandler(int messageIndex) const
    {
        return messageIndex >= 0 && messageIndex < (int)handlers.size() && handlers[messageIndex] != nullptr;
    }
    /// The class's handler for the message, else its general handler.
    int Dispatch(Object* receiver, int messageIndex, MessageData& data) const;
};

/// Handlers as registered, by class ID; emptied once the tables are built.
struct MessageHandlerRegistry
{
    std::vector<ClassMessageHandlers> classes;
};

class MessageHandler
{
public:
    /// Numbers the component messages in byte-wise name order.
    void Initialize();
    /// Takes the inherited registry and fills the support bits.
    void Build(const MessageHandlerRegistry& registry);

    /// The class x message bit; false for class IDs or indices outside the tables.
    bool HasMessageSupport(int classID, int messageIndex) const
    {
        if (classID < 0 || classID >= m_ClassCount || messageIndex < 0 || messageIndex >= m_MessageCount)
            return false;
        const uint32_t bit = (uint32_t)classID + (uint32_t)messageIndex * (uint32_t)m_ClassCount;
        return (m_SupportedMessages[bit >> 5] >> (bit & 31)) & 1;
    }
    /// The per-object answer: the class has a handler, or its general handler accepts this receiver.
    bool HasMessageCallback(Object* receiver, int classID, int messageIndex) const;
    /// Dispatches through the table of classID; callers check HasMessageSupport first.
    int Dispatch(Object* receiver, int classID, int messageIndex, MessageData& data) const
    {
        return m_Forwarder[classID].Dispatch(receiver, messageIndex, data);
    }

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    /// A copy of the numbered identifier.
    MessageIdentifier GetMessageIdentifier(int messageIndex) const { return m_Messages[messageIndex]; }
    const char* GetMessageName(int messageIndex) const { return m_Messages[messageIndex].messageName; }
    const char* GetMessageParameterType(int messageIndex) const
    {
        return m_Messages[messageIndex].parameterType;
    }
    /// The index of a component message, -1 when no message has that name.
    int MessageNameToIndex(const std::string& name) const;

private:
    std::vector<uint32_t> m_SupportedMessages;
    std::vector<ClassMessageHandlers> m_Forwarder;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    std::vector<MessageIdentifier> m_Messages;
    std::map<std::string, int> m_MessageNameToIndex;
};

MessageHandler& GetMessageHandler();
MessageHandlerRegistry& GetMessageHandlerRegistry();

/// Highest class ID among the registered classes derived from Component (abstract ones included);
/// computed on first use and then kept.
int GetLargestComponentClassID();

void RegisterMessageHandler(int classID, const MessageIdentifier& messageIdentifier,
                            MessageHandlerFunction handler, const char* parameterType = nullptr);
void RegisterGeneralMessageHandler(int classID, MessageHandlerFunction handler,
                                   CanHandleMessageFunction canHandle);
/// Inheritance down the class tree and the support bits; handlers registered afterwards are not used.
void BuildMessageHandlerTables();

/// Sends straight to one object; 0 when its class does not handle the message.
int SendMessageToObject(Object* object, const MessageIdentifier& messageIdentifier, MessageData& data);
