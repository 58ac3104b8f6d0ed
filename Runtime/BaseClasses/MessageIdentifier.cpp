/*
 * Gathers message declarations in one global list and merges them by name into the map from which
 * they are numbered. The map holds copies, so code that assigns numbers must also write them back
 * to the listed identifiers, as MessageHandler::Initialize does.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/LogAssert.h"

// Zero before any static constructor runs, so identifiers of every module can register in any order.
static MessageIdentifierList* gMessageIdentifierList = nullptr;

MessageIdentifier::MessageIdentifier(const char* name, int opts, const char* paramType,
                                     const char* scriptParamClass)
    : messageName(name), parameterType(paramType), scriptParameterClass(scriptParamClass), messageID(-1),
      options(opts)
{
    // The list stores the address, so the identifier must stay alive and in place for as long as
    // the list is read.
    GetMessageIdentifierList().push_back(this);
}

MessageIdentifier::MessageIdentifier(Unregistered, const char* name, int opts, const char* paramType,
                                     const char* scriptParamClass)
    : messageName(name), parameterType(paramType), scriptParameterClass(scriptParamClass), messageID(-1),
      options(opts)
{
}

MessageIdentifierList& GetMessageIdentifierList()
{
    if (gMessageIdentifierList == nullptr)
        gMessageIdentifierList = new MessageIdentifierList();
    return *gMessageIdentifierList;
}

void CleanupMessageIdentifiers()
{
    delete gMessageIdentifierList;
    // With the pointer back at null, a later GetMessageIdentifierList call starts an empty list
    // instead of touching the freed one.
    gMessageIdentifierList = nullptr;
}

void BuildMessageIdentifierMap(MessageIdentifierMap& map, bool notification)
{
    map.clear();
    for (MessageIdentifier* identifier : GetMessageIdentifierList())
    {
        if (identifier->HasOption(MessageIdentifier::kUseNotificationManager) != notification)
            continue;
        auto found = map.find(identifier->messageName);
        if (found == map.end())
        {
            // The first declaration in the list supplies the stored copy. Construction order
            // across modules is not fixed, so later ones are compared with it to show any
            // disagreement.
            map.insert(std::make_pair(std::string(identifier->messageName), *identifier));
            continue;
        }
        const MessageIdentifier& stored = found->second;
        const std::string conflict =
            std::string("There are conflicting definitions of the message: ") + identifier->messageName +
            ". The parameter of one message has to be the same across all definitions "
            "of that message.";
        // A conflict is only logged; the stored copy stays as it is and the loop goes on.
        if (!MessageParameterTypesEqual(stored.parameterType, identifier->parameterType))
            ErrorString(conflict);
        if (!MessageParameterTypesEqual(stored.scriptParameterClass, identifier->scriptParameterClass))
            ErrorString(conflict);
        if (stored.options != identifier->options)
            ErrorString(std::string("There are conflicting options of the message: ") +
                        identifier->messageName);
    }
}

void InitializeMessageIdentifiers()
{
    GetMessageHandler().Initialize();
}
