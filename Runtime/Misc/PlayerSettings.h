#pragma once
// The product's identity and the player options of the built game.
#include "Runtime/BaseClasses/GameManager.h"

#include <string>

class PlayerSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(PlayerSettings)

public:
    explicit PlayerSettings(int mode);

    /// Fills an empty company name and an empty or placeholder product name.
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;

    const std::string& GetCompanyName() const { return companyName; }
    const std::string& GetProductName() const { return productName; }
    bool GetRunInBackground() const { return runInBackground; }
    /// Stores the flag and marks the settings dirty.
    void SetRunInBackground(bool run);
    /// Read by the audio session set-up.
    bool GetOverrideIPodMusic() const { return m_OverrideIPodMusic; }
    /// The page that hosts the player: always empty in this player.
    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    const std::string& GetSrcValue() const { return m_SrcValue; }

    int targetDevice;
    std::string companyName;
    std::string productName;
    int defaultScreenWidth;
    int defaultScreenHeight;
    int defaultScreenWidthWeb;
    int defaultScreenHeightWeb;
    int displayResolutionDialog;
    bool defaultIsFullScreen;
    bool useAlphaInDashboard;
    bool runInBackground;
    bool captureSingleScreen;
    int firstStreamedLevelWithResources;
    int zelvoRebuildLibraryVersion;
    int zelvoForwardCompatibleVersion;
    int zelvoStandardAssetsVersion;

private:
    void FillMissingNames();

    bool m_OverrideIPodMusic;
    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};

/// The player settings of the manager table, or null before they are loaded.
PlayerSettings* GetPlayerSettings();
