/*
 * Holds the list of built levels and answers lookups by name and index. Transfer carries the level
 * list, the debug flag and the version text; AwakeAfterLoad must then run, as it derives the level
 * files and the version number from them. Names come from the stored scene paths, file names from
 * the position in the list.
 */
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Version.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char kDefaultVersion[] = "1.6.0";

std::string StrippedLevelName(const std::string& level)
{
    return DeletePathExtension(GetLastPathComponent(level));
}
} // namespace

// The number parses the constant and not m_Version, because m_Version is declared after it and is
// not yet constructed at that point.
BuildSettings::BuildSettings(int mode)
    : GlobalGameManager(mode), m_IsDebugBuild(true),
      m_VersionNumber(static_cast<int>(ParseVersionString(kDefaultVersion))), m_Version(kDefaultVersion)
{
}

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Levels, "levels");
    // Fields of other platforms' builds: read to keep the layout, never used.
    bool reserved[5] = {};
    for (int i = 0; i < 5; i++)
        transfer.Transfer(reserved[i], Format("reserved%d", i + 1).c_str());
    transfer.Transfer(m_IsDebugBuild, "isDebugBuild");
    // The bools can leave the stream off its alignment, so reading and writing must both pad here
    // for the version text to be found.
    transfer.Align();
    TRANSFER(m_Version);
}

IMPLEMENT_OBJECT_CLASS(BuildSettings);
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_LevelFiles = m_Levels;
    if (m_LevelFiles.empty())
    {
        // An empty list becomes one unnamed level, which keeps both lists equally long.
        m_LevelFiles.push_back("mainData");
        m_Levels.push_back("");
    }
    else
    {
        m_LevelFiles[0] = "mainData";
        // Three levels get "mainData", "level0" and "level1".
        for (size_t i = 1; i < m_LevelFiles.size(); i++)
            m_LevelFiles[i] = Format("level%d", static_cast<int>(i) - 1);
    }
    m_VersionNumber = static_cast<int>(ParseVersionString(m_Version));
}

int BuildSettings::GetLevelIndexByName(const std::string& name) const
{
    // Scenes of the same name in different folders resolve to the lowest index.
    for (size_t i = 0; i < m_Levels.size(); i++)
    {
        if (StrICmp(StrippedLevelName(m_Levels[i]), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return std::string();
    return StrippedLevelName(m_Levels[index]);
}

std::string BuildSettings::GetLevelPath(int index) const
{
    // The level files exist only after AwakeAfterLoad; before it no level has a file.
    if (index < 0 || index >= static_cast<int>(m_LevelFiles.size()))
        return std::string();
    return m_LevelFiles[index];
}

BuildSettings* GetBuildSettings()
{
    return static_cast<BuildSettings*>(GetManagerFromTable(kBuildSettingsSlot));
}
