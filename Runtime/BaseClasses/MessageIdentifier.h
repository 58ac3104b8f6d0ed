#pragma once
// Named messages that engine components and script behaviours exchange. Every declaration is a static
// MessageIdentifier; at engine start the component messages are numbered in name order
// (InitializeMessageIdentifiers), notifications are numbered by the NotificationManager.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

// Parameter type names. Handler and message declarations compare them by text, so any declaration of
// the same type matches wherever its string literal lives.
inline constexpr const char* kMessageParamInt = "i";
inline constexpr const char* kMessageParamFloat = "f";
inline constexpr const char* kMessageParamBool = "b";
inline constexpr const char* kMessageParamCollision = "P9Collision";
inline constexpr const char* kMessageParamCollider = "P8Collider";
inline constexpr const char* kMessageParamComponent = "PN5Zelvo9ComponentE";
inline constexpr const char* kMessageParamGameObject = "PN5Zelvo10GameObjectE";
inline constexpr const char* kMessageParamMonoObject = "MonoObjectPtr";

/// True when two parameter type names name the same type (null matches only null).
inline bool MessageParameterTypesEqual(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return std::strcmp(a, b) == 0;
}

class MessageIdentifier
{
public:
    enum Options
    {
        kNoOptions = 0,
        kSendToScripts = 1,
        kUseNotificationManager = 2,
    };

    /// Stores the fields and appends the identifier to the registration list; index stays -1 until
    /// the messages are numbered.
    MessageIdentifier(const char* name, int options = kNoOptions, const char* parameterType = nullptr,
                      const char* scriptParameterClass = nullptr);
    struct Unregistered
    {
    };
    /// An identifier that stays out of the registration list (placeholders of the numbered tables).
    MessageIdentifier(Unregistered, const char* name, int options, const char* parameterType,
                      const char* scriptParameterClass);
    /// Copies do not enter the registration list either.
    MessageIdentifier(const MessageIdentifier& other) = default;
    MessageIdentifier& operator=(const MessageIdentifier& other) = default;

    const char* messageName;
    const char* parameterType;
    const char* scriptParameterClass;
    int messageID;
    int options;

    bool HasOption(int option) const { return (options & option) != 0; }
};

/// The argument of every send: a parameter type name and one word (integer, float bits, bool or pointer).
struct MessageData
{
    const char* type = nullptr;
    intptr_t data = 0;

    MessageData() = default;

    template <class T>
    MessageData(const char* typeName, T value)
    {
        SetData(value, typeName);
    }

    template <class T>
    void SetData(T value, const char* typeName)
    {
        type = typeName;
        if constexpr (std::is_same_v<T, float>)
        {
            int32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            data = bits;
        }
        else if constexpr (std::is_pointer_v<T>)
            data = reinterpret_cast<intptr_t>(value);
        else
            data = static_cast<intptr_t>(value);
    }

    template <class T>
    T GetData() const
    {
        if constexpr (std::is_same_v<T, float>)
        {
            int32_t bits = static_cast<int32_t>(data);
            float value;
            std::memcpy(&value, &bits, sizeof(value));
            return value;
        }
        else if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<T>(data);
        else if constexpr (std::is_same_v<T, bool>)
            return data != 0;
        else
            return static_cast<T>(data);
    }
};

using MessageIdentifierList = std::vector<MessageIdentifier*>;
using MessageIdentifierMap = std::map<std::string, MessageIdentifier>;

/// Every constructed identifier in construction order; created on first use.
MessageIdentifierList& GetMessageIdentifierList();
/// Frees the registration list (not the identifiers) at engine shutdown.
void CleanupMessageIdentifiers();

/// Map from name to a copy of the first identifier of that name whose notification bit equals
/// notification; logs conflicting declarations.
void BuildMessageIdentifierMap(MessageIdentifierMap& map, bool notification);

/// Numbers the component messages in name order (MessageHandler::Initialize on the global handler).
void InitializeMessageIdentifiers();
