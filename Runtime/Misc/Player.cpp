/*
 * Holds the state of the running player and carries a level change from request to finished load.
 * A request only checks the level and records it in gPending; ProcessPendingLevelLoad later takes
 * it out and either adds the level or hands it to PerformLevelLoad for a full change. Build
 * settings, scene loading, audio and networking are reached through gServices, whose null entries
 * are skipped or answered with a default, so the services have to be set before the first level is
 * loaded. Pausing and quitting have flags of their own and are announced to the scripts by
 * messages.
 */
#include "Runtime/Misc/Player.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Holds one request at a time, next to two values that outlast it: loadedLevel and keepOnLoad stay
// when the request is taken out.
struct PendingLevelLoad
{
    // -1 together with an empty levelName means that nothing is pending; a streamed level has -1
    // and a name.
    int levelIndex = -1;
    std::string levelName;
    bool additive = false;
    int loadedLevel = -1;
    // Instance IDs instead of pointers, so an object destroyed in the meantime is simply not found
    // when the next level loads.
    std::set<int> keepOnLoad;
};

PendingLevelLoad gPending;
PlayerLevelServices gServices;
bool gPaused = false;
bool gQuitRequested = false;

const char* const kPlayerSource = "Runtime/Misc/Player";
const char* const kFirstLevelPath = "mainData";

// An empty path stands for a level outside the build, and the requests choose their error text by
// it; without the service every index gives one.
std::string LevelPath(int index)
{
    return gServices.getLevelPath != nullptr ? gServices.getLevelPath(index) : std::string();
}

// Used both to test a streamed level and to request it, so the path that was tested is the path
// that gets loaded.
std::string StreamPath(const std::string& name)
{
    return Format("BuildPlayer-%s", name.c_str());
}

// What a full load keeps: the marked objects that still exist and everything they own.
std::set<int> CollectKeptObjects()
{
    std::set<int> keep;
    for (int instanceID : gPending.keepOnLoad)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            continue;
        // Components and children are kept with their owner, or the unload would take parts of a
        // kept object away. Without the service only the marked object itself is kept.
        if (gServices.collectOwnedObjects != nullptr)
            gServices.collectOwnedObjects(*object, keep);
        else
            keep.insert(instanceID);
    }
    return keep;
}

// The hide flag at its place in the object's flag byte, four bits up.
const int kDontSaveFlagBit = kHideFlagsDontUnload << 4;

// A level the build lists whose file is not in the data folder: the build is fine, its data is not.
void LogMissingLevelFile(const std::string& level, const std::string& path, int line)
{
    LogStdStringWithLocation(Format("Level %s couldn't be loaded because its file '%s' in the data folder "
                                    "cannot be found or read.",
                                    level.c_str(), path.c_str()),
                             0, kPlayerSource, line, kLogError, 0, 0);
}
} // namespace

void SetPlayerLevelServices(const PlayerLevelServices& services)
{
    gServices = services;
}

const PlayerLevelServices& GetPlayerLevelServices()
{
    return gServices;
}

// A request that fails leaves gPending untouched, so a valid one made earlier in the frame still
// goes ahead.
void RequestLoadLevel(int index, bool additive)
{
    const std::string path = LevelPath(index);
    if (!path.empty() && FileExists(path))
    {
        gPending.levelName.clear();
        gPending.levelIndex = index;
        gPending.additive = additive;
        return;
    }
    if (!path.empty())
    {
        LogMissingLevelFile(std::to_string(index), path, 203);
        return;
    }
    LogStdStringWithLocation(
        Format("Level %d couldn't be loaded because it is not added to the build "
               "settings.\nTo add a level to the build settings use the menu File->Build "
               "Settings...",
               index),
        0, kPlayerSource, 203, kLogError, 0, 0);
}

void RequestLoadLevelByName(const std::string& name, bool additive)
{
    // A name the build does not list gives -1 and with it an empty path, which leads on to the
    // streamed-level test.
    const int index = gServices.getLevelIndexByName != nullptr ? gServices.getLevelIndexByName(name) : -1;
    const std::string path = LevelPath(index);
    if (!path.empty() && FileExists(path))
    {
        gPending.levelName.clear();
        gPending.levelIndex = index;
        gPending.additive = additive;
        return;
    }
    // A streamed file is tried only for a name without a build path; a listed level whose file is
    // missing is reported instead.
    if (path.empty() && CanStreamedLevelBeLoaded(name))
    {
        gPending.levelName = StreamPath(name);
        // ProcessPendingLevelLoad prefers an index to a name, so an index left from an earlier
        // request would win over this level.
        gPending.levelIndex = -1;
        gPending.additive = additive;
        return;
    }
    if (!path.empty())
    {
        LogMissingLevelFile(name, path, 267);
        return;
    }
    LogStdStringWithLocation(
        Format("Level %s couldn't be loaded because it is not added to the build "
               "settings.\nTo add a level to the build settings use the menu File->Build "
               "Settings...",
               name.c_str()),
        0, kPlayerSource, 267, kLogError, 0, 0);
}

bool CanStreamedLevelBeLoaded(const std::string& name)
{
    return gServices.canOpenSerializedFile != nullptr && gServices.canOpenSerializedFile(StreamPath(name));
}

void ProcessPendingLevelLoad()
{
    if (gPending.levelIndex == -1 && gPending.levelName.empty())
        return;
    // Path and index are copied and the request cleared before the load starts. A script that asks
    // for another level during the load thus records a new request for the next frame, which
    // clearing afterwards would erase. A request for index 3 loads LevelPath(3); a streamed one
    // uses its name as the path and keeps index -1.
    const std::string path = gPending.levelIndex == -1 ? gPending.levelName : LevelPath(gPending.levelIndex);
    const int index = gPending.levelIndex;
    gPending.levelIndex = -1;
    gPending.levelName.clear();

    // An added level leaves the loaded level index as it is, and no level message is sent from
    // here.
    if (gPending.additive)
    {
        if (gServices.loadLevelAdditive != nullptr)
            gServices.loadLevelAdditive(path);
        return;
    }
    PerformLevelLoad(index, path);
}

// The order matters: check the file, protect and deactivate the kept objects, unload, lift the
// protection, load, reactivate, and only then tell the scripts and the clock.
void PerformLevelLoad(int index, const std::string& path)
{
    // The current level goes only for a file whose header reads and whose object table lies inside it: a
    // damaged or cut file would leave an empty scene behind. The level stays as it is, and stays the loaded
    // one. An object of a class the player cannot make is no damage: the load names it and reads the rest.
    if (gServices.canLoadLevelFile != nullptr && !gServices.canLoadLevelFile(path))
    {
        LogStdStringWithLocation("couldn't load scene: " + path, 0, kPlayerSource, __LINE__, kLogError, 0, 0);
        LogStdStringWithLocation("The level file cannot be read; the current level is kept.", 0,
                                 kPlayerSource, __LINE__, kLogError, 0, 0);
        return;
    }
    if (gServices.hideKeyboard != nullptr)
        gServices.hideKeyboard();

    // Kept objects carry DontSave through the unload, which spares them; inactive while the level changes.
    const std::set<int> keep = CollectKeptObjects();
    std::vector<int> marked;
    std::vector<int> deactivated;
    for (int instanceID : keep)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            continue;
        // Only objects without the bit are noted, so one that carried DontSave before the load
        // still has it afterwards.
        if ((object->GetFlagByte() & kDontSaveFlagBit) == 0)
        {
            object->SetFlagByte(static_cast<std::uint8_t>(object->GetFlagByte() | kDontSaveFlagBit));
            marked.push_back(instanceID);
        }
        if (Object::DerivesFromClass(object, ClassID(GameObject)))
        {
            auto* gameObject = static_cast<Zelvo::GameObject*>(object);
            // Only objects active at this point are noted, so one a script had switched off stays
            // off after the change.
            if (gameObject->IsActive())
            {
                deactivated.push_back(instanceID);
                gameObject->Deactivate(1);
            }
        }
    }

    if (gServices.unloadLevel != nullptr)
        gServices.unloadLevel();

    for (int instanceID : marked)
    {
        // Looked up again by ID, because the unload lies in between and a pointer from before it
        // could be stale.
        if (Object* object = Object::LookupInstanceID(instanceID))
            object->SetFlagByte(static_cast<std::uint8_t>(object->GetFlagByte() & ~kDontSaveFlagBit));
    }

    // Set ahead of the load, so code that runs during it and asks for the level gets the new
    // index; for a streamed level that is -1.
    gPending.loadedLevel = index;
    if (gServices.loadScene != nullptr)
        gServices.loadScene(path, false);

    for (int instanceID : deactivated)
    {
        Object* object = Object::LookupInstanceID(instanceID);
        if (object != nullptr && Object::DerivesFromClass(object, ClassID(GameObject)))
        {
            auto* gameObject = static_cast<Zelvo::GameObject*>(object);
            if (!gameObject->IsActive())
                gameObject->Activate();
        }
    }

    SendMessageToEveryone(kLevelWasLoaded, MessageData(kMessageParamInt, index));

    if (TimeManager* time = GetTimeManager())
        time->DidLoadLevel();
}

// Starts without a pending request or kept objects. Unlike a full load it unloads nothing and
// sends no level message.
void PlayerLoadFirstLevel()
{
    gPending.levelIndex = -1;
    gPending.additive = false;
    gPending.keepOnLoad.clear();
    gPending.levelName.clear();
    gPending.loadedLevel = 0;
    if (gServices.loadScene != nullptr)
        gServices.loadScene(kFirstLevelPath, true);
    if (TimeManager* time = GetTimeManager())
        time->ResetTime();
}

// Takes effect at the next full load. Entries are not removed one by one; PlayerLoadFirstLevel and
// ResetPlayerState empty the whole set.
void DontDestroyOnLoad(Object* object)
{
    gPending.keepOnLoad.insert(object != nullptr ? object->GetInstanceID() : 0);
}

const std::set<int>& GetKeepOnLoadObjects()
{
    return gPending.keepOnLoad;
}

int GetLoadedLevelIndex()
{
    return gPending.loadedLevel;
}

std::string GetLoadedLevelName()
{
    return gServices.getLevelName != nullptr ? gServices.getLevelName(gPending.loadedLevel) : std::string();
}

int GetLevelCount()
{
    return gServices.getLevelCount != nullptr ? gServices.getLevelCount() : 0;
}

bool IsLoadingLevel()
{
    return gPending.levelIndex != -1;
}

void PlayerPause(bool pause)
{
    // Repeating the current state does nothing, so audio and scripts get one event per change.
    if (pause == gPaused)
        return;
    if (gServices.setAudioPause != nullptr)
        gServices.setAudioPause(pause);
    if (TimeManager* time = GetTimeManager())
        time->MarkPaused();
    // Set before the message, so a handler that asks IsPlayerPaused reads the new state.
    gPaused = pause;
    SendMessageToEveryone(kApplicationPause, MessageData(kMessageParamBool, pause));
    // A paused application may be ended without another word: what the scripts stored, pausing included,
    // goes to disk now, on the store's writer (the pause may come inside a frame); the end waits for it.
    if (pause)
        GetPreferenceStore().SynchronizeInBackground();
}

bool IsPlayerPaused()
{
    return gPaused;
}

void SetPlayerPaused(bool paused)
{
    gPaused = paused;
}

bool PlayerSendQuitMessages()
{
    // Without player settings no quit message is sent and the quit counts as accepted.
    if (GetManagerTable().m_Managers[kPlayerSettingsSlot] == nullptr)
        return true;
    // Raised before the message so that a handler can withdraw it with SetQuitRequested(false);
    // what is left afterwards is the answer to the caller.
    gQuitRequested = true;
    SendMessageToEveryone(kApplicationQuit, MessageData());
    if (gServices.disconnectNetwork != nullptr)
        gServices.disconnectNetwork();
    if (gQuitRequested && gServices.showCursor != nullptr)
        gServices.showCursor();
    return gQuitRequested;
}

void SetQuitRequested(bool requested)
{
    gQuitRequested = requested;
}

bool IsQuitRequested()
{
    return gQuitRequested;
}

// The installed services stay in place; only the state built up while playing is cleared.
void ResetPlayerState()
{
    gPending = PendingLevelLoad();
    gPaused = false;
    gQuitRequested = false;
}
