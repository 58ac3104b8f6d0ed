/*
 * Keeps the game's identity and player options as a global manager that is read from and written
 * to serialized data. Transfer moves the fields in one fixed order. AwakeAfterLoad and
 * CheckConsistency then both go through FillMissingNames, which replaces blank or placeholder
 * names.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char kDefaultCompanyName[] = "YourCompanyName";
const char kPlaceholderProductName[] = "ZelvoPlayer";
const UInt32 kVersionFieldFlags = 1;
} // namespace

PlayerSettings::PlayerSettings(int mode)
    : GlobalGameManager(mode), targetDevice(2), companyName(kDefaultCompanyName),
      productName(GetLastPathComponent(GetDataFolderPath())), defaultScreenWidth(1024),
      defaultScreenHeight(768), defaultScreenWidthWeb(600), defaultScreenHeightWeb(450),
      displayResolutionDialog(1), defaultIsFullScreen(false), useAlphaInDashboard(false),
      runInBackground(false), captureSingleScreen(false), firstStreamedLevelWithResources(0),
      zelvoRebuildLibraryVersion(0), zelvoForwardCompatibleVersion(25), zelvoStandardAssetsVersion(0),
      m_OverrideIPodMusic(false)
{
}

// The order of the calls and the Align steps form the stored layout, so moving a field makes
// existing data files unreadable.
template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(targetDevice);
    // The stored name has spaces and differs from the member's, so it is spelled out here.
    transfer.Transfer(m_OverrideIPodMusic, "Override IPod Music");
    transfer.Align();
    TRANSFER(companyName);
    TRANSFER(productName);
    TRANSFER(defaultScreenWidth);
    TRANSFER(defaultScreenHeight);
    TRANSFER(defaultScreenWidthWeb);
    TRANSFER(defaultScreenHeightWeb);
    TRANSFER(displayResolutionDialog);
    TRANSFER(defaultIsFullScreen);
    TRANSFER(useAlphaInDashboard);
    TRANSFER(runInBackground);
    TRANSFER(captureSingleScreen);
    // A field of other platforms' builds: read to keep the layout, never used.
    bool reserved = false;
    transfer.Transfer(reserved, "reserved");
    // Five flags in a row end here, the unused one included; padding brings the next int back to
    // an aligned position.
    transfer.Align();
    TRANSFER(firstStreamedLevelWithResources);
    transfer.Transfer(zelvoRebuildLibraryVersion, "zelvoRebuildLibraryVersion", kVersionFieldFlags);
    transfer.Transfer(zelvoForwardCompatibleVersion, "zelvoForwardCompatibleVersion", kVersionFieldFlags);
    transfer.Transfer(zelvoStandardAssetsVersion, "zelvoStandardAssetsVersion", kVersionFieldFlags);
}

IMPLEMENT_OBJECT_CLASS(PlayerSettings);
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

void PlayerSettings::FillMissingNames()
{
    if (companyName.empty())
        companyName = kDefaultCompanyName;
    if (productName.empty() || productName == kPlaceholderProductName)
    {
        // Every game's data folder is called "Data": the folder that holds it tells one game from another.
        std::string folder = GetDataFolderPath();
        // The cut below counts back from the end of the string, so trailing slashes must go first.
        // A lone "/" is kept.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        productName = GetLastPathComponent(folder);
        // "/games/Foo/Data" has 15 characters: 15 - 4 - 1 keeps the first 10, "/games/Foo", which
        // gives "Foo". With no parent folder to name, as in "/Data", the name stays "Data".
        if (StrICmp(productName, "Data") == 0 && folder.size() > productName.size() + 1)
            productName = GetLastPathComponent(folder.substr(0, folder.size() - productName.size() - 1));
    }
}

void PlayerSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    FillMissingNames();
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    FillMissingNames();
}

void PlayerSettings::SetRunInBackground(bool run)
{
    // Marks the settings dirty even when the flag does not change.
    runInBackground = run;
    SetDirty();
}

PlayerSettings* GetPlayerSettings()
{
    // The cast is unchecked: it relies on preloading, which tests an object's class before storing
    // it in the slot. An empty slot gives null.
    return static_cast<PlayerSettings*>(GetManagerFromTable(kPlayerSettingsSlot));
}
