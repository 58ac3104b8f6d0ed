// Internal calls of ZelvoEngine.PlayerPrefs over the player's preference store. A write reaches the disk
// before the call returns, so a value survives the player ending any way it may; a write the disk refused
// answers false and the managed setter throws.

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Preferences/PreferenceStore.h"

namespace
{
ScriptingBool Synchronized(bool stored)
{
    return stored && GetPreferenceStore().Synchronize() ? 1 : 0;
}

ScriptingBool PlayerPrefs_TrySetInt(MonoString* key, int value)
{
    return Synchronized(PlayerPrefsSetInt(MonoStringToStdString(key), value));
}

ScriptingBool PlayerPrefs_TrySetFloat(MonoString* key, float value)
{
    return Synchronized(PlayerPrefsSetFloat(MonoStringToStdString(key), value));
}

ScriptingBool PlayerPrefs_TrySetSetString(MonoString* key, MonoString* value)
{
    return Synchronized(PlayerPrefsSetString(MonoStringToStdString(key), MonoStringToStdString(value)));
}

int PlayerPrefs_GetInt(MonoString* key, int defaultValue)
{
    return PlayerPrefsGetInt(MonoStringToStdString(key), defaultValue);
}

float PlayerPrefs_GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefsGetFloat(MonoStringToStdString(key), defaultValue);
}

MonoString* PlayerPrefs_GetString(MonoString* key, MonoString* defaultValue)
{
    const std::string name = MonoStringToStdString(key);
    if (!PlayerPrefsHasKey(name))
        return defaultValue;
    return CreateMonoStringFromStdString(PlayerPrefsGetString(name));
}

ScriptingBool PlayerPrefs_HasKey(MonoString* key)
{
    return PlayerPrefsHasKey(MonoStringToStdString(key)) ? 1 : 0;
}

void PlayerPrefs_DeleteKey(MonoString* key)
{
    PlayerPrefsDeleteKey(MonoStringToStdString(key));
    GetPreferenceStore().Synchronize();
}

void PlayerPrefs_DeleteAll()
{
    PlayerPrefsDeleteAll();
    GetPreferenceStore().Synchronize();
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
