#include "Runtime/Misc/Player.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/CollectReferencedObjects.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// What the fake loader saw.
struct LoadRecord
{
    // Paths in the order they were loaded; the fixture empties this after the first level, so a
    // test sees only its own loads.
    std::vector<std::string> fullLoads;
    std::vector<std::string> additiveLoads;
    // Counts calls for pausing and for resuming alike, since the service ignores its argument.
    int audioPauses = 0;
    int cursorShown = 0;
    // An input, not a record: a test sets it to have the disconnectNetwork service withdraw the
    // quit request.
    bool cancelQuit = false;
};
LoadRecord gRecord;

// Level 0 is "mainData" and the file numbers run one behind the index: 2 gives "level1", 3 gives
// "level2". An index outside 0 to 3 gives an empty path.
std::string LevelPath(int index)
{
    if (index == 0)
        return "mainData";
    return index >= 1 && index <= 3 ? "level" + std::to_string(index - 1) : std::string();
}

class PlayerLevelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        InitializeMessageIdentifiers();
        // A writable array, because mkdtemp replaces the X's in place with the name it made.
        char pattern[] = "/tmp/zelvo-levels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_SavedFolder = GetDataFolderPath();
        SetDataFolderPath(m_Folder);
        // Levels 0 to 2 exist on disk; the build lists a level 3 whose file is missing.
        for (const char* name : {"mainData", "level0", "level1"})
            std::fclose(std::fopen((m_Folder + "/" + name).c_str(), "w"));

        // The record is global and outlives a test, so it is reset before the services can write
        // to it.
        gRecord = LoadRecord();
        PlayerLevelServices services;
        services.getLevelPath = LevelPath;
        services.getLevelCount = [] { return 4; };
        services.getLevelName = [](int index) { return index == 1 ? std::string("Castle") : std::string(); };
        // Agrees with LevelPath: "Castle" is index 1, whose file exists, and "Tower" is index 3,
        // whose file does not. Another name gives -1.
        services.getLevelIndexByName = [](const std::string& name) {
            return name == "Castle" ? 1 : name == "Tower" ? 3 : -1;
        };
        services.loadScene = [](const std::string& path, bool)
        {
            gRecord.fullLoads.push_back(path);
            return true;
        };
        services.loadLevelAdditive = [](const std::string& path)
        {
            gRecord.additiveLoads.push_back(path);
            return true;
        };
        // The real unloading code, so objects made by a test are destroyed or kept as they would
        // be in the player.
        services.unloadLevel = DestroyLevelObjects;
        services.collectOwnedObjects = CollectReferencedObjects;
        services.setAudioPause = [](bool) { ++gRecord.audioPauses; };
        services.showCursor = [] { ++gRecord.cursorShown; };
        // Runs after "OnApplicationQuit", as a script's CancelQuit would.
        services.disconnectNetwork = []
        {
            if (gRecord.cancelQuit)
                SetQuitRequested(false);
        };
        // Saved before the replacement, so that TearDown can put back the services that were
        // there.
        m_SavedServices = GetPlayerLevelServices();
        SetPlayerLevelServices(services);
        ResetPlayerState();
        PlayerLoadFirstLevel();
        // Drops what loading the first level recorded; the tests start with level 0 loaded and an
        // empty list.
        gRecord.fullLoads.clear();
    }
    void TearDown() override
    {
        SetPlayerLevelServices(m_SavedServices);
        ResetPlayerState();
        SetDataFolderPath(m_SavedFolder);
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    std::string m_Folder;
    std::string m_SavedFolder;
    PlayerLevelServices m_SavedServices;
};

// Three requests in one frame, the middle one additive: only the last, index 2, is carried out,
// and as a full load.
TEST_F(PlayerLevelTest, LastRequestOfAFrameIsCarriedOutAtTheNextLevelStep)
{
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    RequestLoadLevel(1, false);
    RequestLoadLevelByName("Castle", true);
    RequestLoadLevel(2, false);
    EXPECT_TRUE(IsLoadingLevel());
    // Still empty here: a request by itself must not call the loader.
    EXPECT_TRUE(gRecord.fullLoads.empty());
    ProcessPendingLevelLoad();
    EXPECT_EQ(gRecord.fullLoads, (std::vector<std::string>{"level1"}));
    EXPECT_TRUE(gRecord.additiveLoads.empty());
    EXPECT_EQ(GetLoadedLevelIndex(), 2);
    EXPECT_FALSE(IsLoadingLevel());
    // The request was cleared first: the next step does nothing.
    ProcessPendingLevelLoad();
    EXPECT_EQ(gRecord.fullLoads.size(), 1u);
}

// "Castle" is index 1, so "level0" is added, while the loaded index stays 0 because an additive
// load does not replace the current level.
TEST_F(PlayerLevelTest, AdditiveLoadLeavesTheLoadedLevel)
{
    RequestLoadLevelByName("Castle", true);
    ProcessPendingLevelLoad();
    EXPECT_EQ(gRecord.additiveLoads, (std::vector<std::string>{"level0"}));
    EXPECT_TRUE(gRecord.fullLoads.empty());
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
}

TEST_F(PlayerLevelTest, LevelZeroReloadsMainData)
{
    RequestLoadLevel(0, false);
    ProcessPendingLevelLoad();
    EXPECT_EQ(gRecord.fullLoads, (std::vector<std::string>{"mainData"}));
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
}

TEST_F(PlayerLevelTest, UnknownLevelsAreLoggedAndLeaveThePreviousRequest)
{
    // A valid request left pending on purpose; the four failing ones below must neither clear nor
    // replace it.
    RequestLoadLevel(1, false);
    struct Case
    {
        int index; // -1: request by name
        const char* name;
        const char* expected;
    };
    // Level 3 ("Tower") is listed but its file is missing: the cause named is the file, not the build.
    const Case cases[] = {
        {3, nullptr,
         "Level 3 couldn't be loaded because its file 'level2' in the data folder cannot be found or "
         "read."},
        {-1, "Tower",
         "Level Tower couldn't be loaded because its file 'level2' in the data folder cannot be found "
         "or read."},
        {9, nullptr, "Level 9 couldn't be loaded because it is not added to the build settings."},
        {-1, "Dungeon", "Level Dungeon couldn't be loaded because it is not added to the build settings."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so one case's message cannot satisfy the next.
        LogCapture capture;
        if (c.index >= 0)
            RequestLoadLevel(c.index, false);
        else
            RequestLoadLevelByName(c.name, false);
        const std::string log = capture.Take();
        EXPECT_NE(log.find(c.expected), std::string::npos) << log;
        // First and last match are at the same position, so the message was logged exactly once.
        EXPECT_EQ(log.find("couldn't be loaded"), log.rfind("couldn't be loaded")) << log;
        EXPECT_NE(log.find("Runtime/Misc/Player Line: "), std::string::npos) << log;
    }
    ProcessPendingLevelLoad();
    // The request for level 1 made before the failures is the one carried out.
    EXPECT_EQ(gRecord.fullLoads, (std::vector<std::string>{"level0"}));
}

TEST_F(PlayerLevelTest, KeptObjectSurvivesWithItsChildrenAndIsActiveAgain)
{
    Zelvo::GameObject* kept = CreateGameObjectWithComponents("kept", {"Transform"});
    Zelvo::GameObject* child = CreateGameObjectWithComponents("child", {"Transform"});
    Zelvo::GameObject* other = CreateGameObjectWithComponents("other", {"Transform"});
    ASSERT_TRUE(kept && child && other);
    child->QueryComponent<Transform>()->SetParent(kept->QueryComponent<Transform>());
    // The IDs are taken before the load because it may destroy the objects; afterwards they are
    // looked up by ID rather than through the old pointers.
    const int keptID = kept->GetInstanceID();
    const int childID = child->GetInstanceID();
    const int otherID = other->GetInstanceID();
    // Only the parent is marked; the child has to survive through its parent's hierarchy. The null
    // call after it must be harmless.
    DontDestroyOnLoad(kept);
    DontDestroyOnLoad(nullptr);

    RequestLoadLevel(1, false);
    ProcessPendingLevelLoad();

    EXPECT_EQ(Object::LookupInstanceID(otherID), nullptr);
    auto* keptAfter = static_cast<Zelvo::GameObject*>(Object::LookupInstanceID(keptID));
    auto* childAfter = static_cast<Zelvo::GameObject*>(Object::LookupInstanceID(childID));
    ASSERT_NE(keptAfter, nullptr);
    ASSERT_NE(childAfter, nullptr);
    EXPECT_TRUE(keptAfter->IsActive());
    EXPECT_TRUE(childAfter->IsActive());
    // The DontSave flag lent for the unload is taken back.
    EXPECT_EQ(keptAfter->GetHideFlags() & kHideFlagsDontUnload, 0);
    EXPECT_EQ(childAfter->QueryComponent<Transform>()->GetParent(), keptAfter->QueryComponent<Transform>());
    // The kept object outlives the level change and TearDown deletes no objects, so the test
    // removes it itself.
    DeleteObject(keptAfter);
}

TEST_F(PlayerLevelTest, PauseTwiceActsOnce)
{
    PlayerPause(true);
    PlayerPause(true);
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_EQ(gRecord.audioPauses, 1);
    PlayerPause(false);
    EXPECT_FALSE(IsPlayerPaused());
    // One call for the two pauses and one for the resume.
    EXPECT_EQ(gRecord.audioPauses, 2);
}

TEST_F(PlayerLevelTest, QuitMessagesAnswerWhetherQuittingGoesOn)
{
    // Without managers there is nobody to ask.
    ManagerTable saved = GetManagerTable();
    GetManagerTable().m_Managers[kPlayerSettingsSlot] = nullptr;
    EXPECT_TRUE(PlayerSendQuitMessages());

    // A TimeManager stands in the player settings slot, so the slot is no longer null for the next
    // calls.
    TimeManager* stand = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
    GetManagerTable().m_Managers[kPlayerSettingsSlot] = stand;
    EXPECT_TRUE(PlayerSendQuitMessages());
    // The count covers both calls so far, so only one of them reached the cursor service.
    EXPECT_EQ(gRecord.cursorShown, 1);
    gRecord.cancelQuit = true;
    EXPECT_FALSE(PlayerSendQuitMessages());
    // Unchanged: a cancelled quit does not show the cursor.
    EXPECT_EQ(gRecord.cursorShown, 1);
    GetManagerTable() = saved;
    DeleteObject(stand);
}
} // namespace
