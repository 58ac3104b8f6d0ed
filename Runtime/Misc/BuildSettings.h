#pragma once
// The levels of the built game in build order and the engine version that built the data. Level 0 is
// always the player data file "mainData"; level i >= 1 lives in the file "level<i-1>".
#include "Runtime/BaseClasses/GameManager.h"

#include <string>
#include <vector>

class BuildSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(BuildSettings)

public:
    explicit BuildSettings(int mode);

    /// Derives the level files from the level list and the version number from the version text.
    void AwakeAfterLoad(int mode) override;

    /// The first level whose file name without folders and extension equals name, ignoring ASCII case;
    /// -1 when none does.
    int GetLevelIndexByName(const std::string& name) const;
    /// The level's scene name without folders and extension; "" outside 0..count-1.
    std::string GetLevelName(int index) const;
    /// The data file of the level; "" outside 0..count-1.
    std::string GetLevelPath(int index) const;
    int GetLevelCount() const { return static_cast<int>(m_Levels.size()); }
    int GetVersionNumber() const { return m_VersionNumber; }
    const std::string& GetVersion() const { return m_Version; }
    bool IsDebugBuild() const { return m_IsDebugBuild; }

    /// The level list as the build listed it (scene paths); AwakeAfterLoad must follow a change.
    std::vector<std::string> m_Levels;

private:
    std::vector<std::string> m_LevelFiles;
    bool m_IsDebugBuild;
    int m_VersionNumber;
    std::string m_Version;
};

/// The build settings of the manager table, or null before they are loaded.
BuildSettings* GetBuildSettings();
