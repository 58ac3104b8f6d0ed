// Internal calls of Application and the DontDestroyOnLoad of Object: levels, quitting, paths, version.
// None of them takes an engine object as "self"; none raises.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Version.h"

namespace
{
// Answers script questions and requests about the running player, turning managed strings and
// flags into native values and forwarding them; it keeps no changing state of its own. Quitting
// and level loads are only requested here and carried out elsewhere. Tests for whether a level is
// available share two helpers, one by index and one by name. Reads of settings fall back to false,
// an empty string or 0 when the settings object is absent.
const char* const kZelvoVersion = "1.7.0f1";
// Application.platform of this player.
const int kPlatform = 8;

// The same match as a load by name: the level's file name without folders and extension, in any case.
bool IsBuildLevelName(const std::string& name)
{
    // The service is a function pointer that may be unset, in which case no name counts as a build
    // level. Only -1 means not found, so the level at index 0 is a match.
    const PlayerLevelServices& services = GetPlayerLevelServices();
    return services.getLevelIndexByName != nullptr && services.getLevelIndexByName(name) != -1;
}

// With 3 levels, 0 to 2 are valid and -1 and 3 aren't; with no levels, every index fails.
bool IsBuildLevelIndex(int index)
{
    return index >= 0 && index < GetLevelCount();
}

// Only raises a flag and returns, so the calling script runs on; Application_CancelQuit can take
// the request back by clearing the same flag.
void Application_Quit()
{
    SetQuitRequested(true);
}

void Application_CancelQuit()
{
    SetQuitRequested(false);
}

int Application_get_loadedLevel()
{
    return GetLoadedLevelIndex();
}

MonoString* Application_get_loadedLevelName()
{
    return CreateMonoStringFromStdString(GetLoadedLevelName());
}

int Application_get_levelCount()
{
    return GetLevelCount();
}

// Managed flags cross this boundary as ScriptingBool, so results are written out as 1 or 0, and
// incoming flags are compared with 0 before use.
ScriptingBool Application_get_isLoadingLevel()
{
    return IsLoadingLevel() ? 1 : 0;
}

void Application_LoadLevel(int index)
{
    // The second argument tells a replacing load (false) from an additive one (true). The index
    // isn't checked here but goes to the request as the script gave it.
    RequestLoadLevel(index, false);
}

void Application_LoadLevelAdditive(int index)
{
    RequestLoadLevel(index, true);
}

void Application_LoadLevelName(MonoString* name, ScriptingBool additive)
{
    RequestLoadLevelByName(MonoStringToStdString(name), additive != 0);
}

void Application_PreloadLevel(int) {}

void Application_PreloadLevelName(MonoString*) {}

ScriptingBool Application_CanStreamedLevelBeLoaded(int index)
{
    return IsBuildLevelIndex(index) ? 1 : 0;
}

ScriptingBool Application_CanStreamedLevelBeLoadedByName(MonoString* name)
{
    const std::string text = MonoStringToStdString(name);
    // A name counts if it is a build level or, failing that, if CanStreamedLevelBeLoaded accepts
    // it; the second test is skipped once the first succeeds. The || binds tighter than the ?:, so
    // both tests together form the condition.
    return IsBuildLevelName(text) || CanStreamedLevelBeLoaded(text) ? 1 : 0;
}

// Build levels count as fully present, so the answer is 1 for a valid index and 0 otherwise, with
// no value in between; a script that waits for 1 proceeds at once.
float Application_GetStreamProgressForLevel(int index)
{
    return IsBuildLevelIndex(index) ? 1.0f : 0.0f;
}

float Application_GetStreamProgressForLevelByName(MonoString*)
{
    return 1.0f;
}

int Application_get_streamedBytes()
{
    return 0;
}

ScriptingBool Application_get_isPlaying()
{
    return IsPlayModeActive() ? 1 : 0;
}

ScriptingBool Application_get_isPlayer()
{
    // Constant, in contrast to isPlaying above, which asks whether play mode is active.
    return 1;
}

int Application_get_platform()
{
    return kPlatform;
}

MonoString* Application_get_dataPath()
{
    // The data folder is derived from the bundle at each call: a bundle at /apps/Demo gives
    // /apps/Demo/Data, without a trailing slash.
    return CreateMonoStringFromStdString(GetBundlePath() + "/Data");
}

MonoString* Application_get_zelvoVersion()
{
    return CreateMonoStringFromStdString(kZelvoVersion);
}

int Application_GetNumericZelvoVersion(MonoString* version)
{
    // The parser's result is cast to int because that is what the managed method returns.
    return static_cast<int>(ParseVersionString(MonoStringToStdString(version)));
}

void Application_ExternalCall(MonoString* text)
{
    // The text is only written to the log as a warning; no outside call is made. The temporary
    // string lives until the end of the full expression, so the pointer from c_str stays valid
    // while Format reads it.
    WarningString(Format("External Call: %s", MonoStringToStdString(text).c_str()));
}

ScriptingBool Application_get_runInBackground()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->GetRunInBackground() ? 1 : 0;
}

void Application_set_runInBackground(ScriptingBool run)
{
    // Without player settings the value is dropped silently, and the getter goes on returning 0.
    if (PlayerSettings* settings = GetPlayerSettings())
        settings->SetRunInBackground(run != 0);
}

MonoString* Application_get_srcValue()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return CreateMonoStringFromStdString(settings != nullptr ? settings->GetSrcValue() : std::string());
}

MonoString* Application_get_absoluteURL()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return CreateMonoStringFromStdString(settings != nullptr ? settings->GetAbsoluteURL() : std::string());
}

int Application_GetBuildZelvoVersion()
{
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->GetVersionNumber() : 0;
}

void Application_OpenURL(MonoString* url)
{
    OpenURL(MonoStringToStdString(url));
}

void Application_CaptureScreenshot(MonoString* fileName)
{
    CaptureScreenshot(MonoStringToStdString(fileName));
}

void Object_DontDestroyOnLoad(MonoObject* object)
{
    // Uses the lookup that gives null instead of raising, so a call on an object without a native
    // side is ignored. The table binds this function twice, under Application and under Object.
    if (Object* target = WrapperToNativeOrNull(object))
        DontDestroyOnLoad(target);
}

void Application_CommitSuicide(int mode)
{
    // The crash modes exist to test crash reporting; they end the process the defined way (abort), never by
    // undefined behaviour.
    if (mode == 0)
    {
        // Printed first because abort doesn't return. Despite the text, no null pointer is
        // dereferenced. Mode 1 instead goes through the log routine with kLogAssert, mode 2 aborts
        // without a message, and any other value simply returns.
        ConsolePrintf("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        std::abort();
    }
    else if (mode == 1)
        LogMessageWithLocation("Intentionally caused fatal error", 0, __FILE__, __LINE__, kLogAssert, 0, 0);
    else if (mode == 2)
        std::abort();
}

// Each managed name must lead to a function whose parameters and return type fit the managed
// declaration, since the script runtime calls through the stored pointer.
const InternalCallEntry kApplicationBindings[] = {
    ZELVO_ICALL("Application::INTERNAL_CALL_Quit", Application_Quit),
    ZELVO_ICALL("Application::INTERNAL_CALL_CancelQuit", Application_CancelQuit),
    ZELVO_ICALL("Application::get_loadedLevel", Application_get_loadedLevel),
    ZELVO_ICALL("Application::get_loadedLevelName", Application_get_loadedLevelName),
    ZELVO_ICALL("Application::get_levelCount", Application_get_levelCount),
    ZELVO_ICALL("Application::get_isLoadingLevel", Application_get_isLoadingLevel),
    ZELVO_ICALL("Application::INTERNAL_CALL_LoadLevel", Application_LoadLevel),
    ZELVO_ICALL("Application::INTERNAL_CALL_LoadLevelAdditive", Application_LoadLevelAdditive),
    ZELVO_ICALL("Application::INTERNAL_CALL_LoadLevelName", Application_LoadLevelName),
    ZELVO_ICALL("Application::INTERNAL_CALL_PreloadLevel", Application_PreloadLevel),
    ZELVO_ICALL("Application::INTERNAL_CALL_PreloadLevelName", Application_PreloadLevelName),
    ZELVO_ICALL("Application::INTERNAL_CALL_CanStreamedLevelBeLoaded", Application_CanStreamedLevelBeLoaded),
    ZELVO_ICALL("Application::INTERNAL_CALL_CanStreamedLevelBeLoadedByName",
                Application_CanStreamedLevelBeLoadedByName),
    ZELVO_ICALL("Application::INTERNAL_CALL_GetStreamProgressForLevel",
                Application_GetStreamProgressForLevel),
    ZELVO_ICALL("Application::INTERNAL_CALL_GetStreamProgressForLevelByName",
                Application_GetStreamProgressForLevelByName),
    ZELVO_ICALL("Application::get_streamedBytes", Application_get_streamedBytes),
    ZELVO_ICALL("Application::get_isPlaying", Application_get_isPlaying),
    ZELVO_ICALL("Application::get_isPlayer", Application_get_isPlayer),
    ZELVO_ICALL("Application::get_platform", Application_get_platform),
    ZELVO_ICALL("Application::get_dataPath", Application_get_dataPath),
    ZELVO_ICALL("Application::get_zelvoVersion", Application_get_zelvoVersion),
    ZELVO_ICALL("Application::INTERNAL_CALL_GetNumericZelvoVersion", Application_GetNumericZelvoVersion),
    ZELVO_ICALL("Application::INTERNAL_CALL_Internal_ExternalCall", Application_ExternalCall),
    ZELVO_ICALL("Application::INTERNAL_CALL_DontDestroyOnLoad", Object_DontDestroyOnLoad),
    ZELVO_ICALL("Application::INTERNAL_CALL_CommitSuicide", Application_CommitSuicide),
    ZELVO_ICALL("Object::INTERNAL_CALL_DontDestroyOnLoad", Object_DontDestroyOnLoad),
    ZELVO_ICALL("Application::get_runInBackground", Application_get_runInBackground),
    ZELVO_ICALL("Application::set_runInBackground", Application_set_runInBackground),
    ZELVO_ICALL("Application::get_srcValue", Application_get_srcValue),
    ZELVO_ICALL("Application::get_absoluteURL", Application_get_absoluteURL),
    ZELVO_ICALL("Application::INTERNAL_CALL_GetBuildZelvoVersion", Application_GetBuildZelvoVersion),
    ZELVO_ICALL("Application::INTERNAL_CALL_OpenURL", Application_OpenURL),
    ZELVO_ICALL("Application::INTERNAL_CALL_Internal_CaptureScreenshot", Application_CaptureScreenshot),
};
} // namespace

// Places the table in the base classes slot; the functions are local to their namespace and are
// reached from outside through it.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kApplicationBindings);
