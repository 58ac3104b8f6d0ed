// Internal calls of ZelvoEngine.PlayerPrefs over the player's preference store. A write changes the store
// in memory at once (the bridge's observers run inside it); the store reaches the disk on its own schedule,
// so the setters always answer true.

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Utilities/UTF8.h"

#include <cstdint>
#include <vector>

namespace
{
ScriptingBool PlayerPrefs_TrySetInt(MonoString* key, int value)
{
    return PlayerPrefsSetInt(MonoStringToStdString(key), value) ? 1 : 0;
}

ScriptingBool PlayerPrefs_TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefsSetFloat(MonoStringToStdString(key), value) ? 1 : 0;
}

ScriptingBool PlayerPrefs_TrySetSetString(MonoString* key, MonoString* value)
{
    return PlayerPrefsSetString(MonoStringToStdString(key), MonoStringToStdString(value)) ? 1 : 0;
}

int PlayerPrefs_GetInt(MonoString* key, int defaultValue)
{
    return PlayerPrefsGetInt(MonoStringToStdString(key), defaultValue);
}

float PlayerPrefs_GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefsGetFloat(MonoStringToStdString(key), defaultValue);
}

// A stored text comes from outside the program: bytes that are no UTF-8 read as the replacement character and
// the rest of the text is kept (a NUL included), so that a damaged value neither loses its tail nor reads as
// empty, which a script would save back over it.
MonoString* PlayerPrefs_GetString(MonoString* key, MonoString* defaultValue)
{
    const std::string name = MonoStringToStdString(key);
    if (!PlayerPrefsHasKey(name))
        return defaultValue;
    std::vector<std::uint16_t> units;
    ConvertUTF8ToUTF16Replacing(PlayerPrefsGetString(name), units);
    return CreateMonoStringFromUTF16(units);
}

ScriptingBool PlayerPrefs_HasKey(MonoString* key)
{
    return PlayerPrefsHasKey(MonoStringToStdString(key)) ? 1 : 0;
}

void PlayerPrefs_DeleteKey(MonoString* key)
{
    PlayerPrefsDeleteKey(MonoStringToStdString(key));
}

void PlayerPrefs_DeleteAll()
{
    PlayerPrefsDeleteAll();
}

const InternalCallEntry kPlayerPrefsBindings[] = {
    ZELVO_ICALL("PlayerPrefs::INTERNAL_CALL_TrySetInt", PlayerPrefs_TrySetInt),
    ZELVO_ICALL("PlayerPrefs::INTERNAL_CALL_TrySetFloat", PlayerPrefs_TrySetFloat),
    ZELVO_ICALL("PlayerPrefs::INTERNAL_CALL_TrySetSetString", PlayerPrefs_TrySetSetString),
    ZELVO_ICALL("PlayerPrefs::INTERNAL_CALL_GetInt", PlayerPrefs_GetInt),
    ZELVO_ICALL("PlayerPrefs::INTERNAL_CALL_GetFloat", PlayerPrefs_GetFloat),
    ZELVO_ICALL("PlayerPrefs::INTERNAL_CALL_GetString", PlayerPrefs_GetString),
    ZELVO_ICALL("PlayerPrefs::INTERNAL_CALL_HasKey", PlayerPrefs_HasKey),
    ZELVO_ICALL("PlayerPrefs::INTERNAL_CALL_DeleteKey", PlayerPrefs_DeleteKey),
    ZELVO_ICALL("PlayerPrefs::INTERNAL_CALL_DeleteAll", PlayerPrefs_DeleteAll),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kPlayerPrefsBindings);
