/*
 * Checks the stored fields of PlayerSettings, their defaults, and the filling in of missing
 * company and product names. The product name depends on the global data folder path, so the
 * fixture sets a fixed path before each test and puts the old one back afterwards. The name cases
 * run through both AwakeAfterLoad and CheckConsistency, which must give the same result.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PlayerSettingsTest : public testing::Test
{
protected:
    // The path has to be set before any settings are produced, because the expected product names
    // are taken from its last two parts.
    void SetUp() override
    {
        m_SavedDataFolder = GetDataFolderPath();
        SetDataFolderPath("/bundle/Game.app/Data");
    }
    // The data folder is shared by the whole process, so leaving the test path behind would affect
    // tests that run later.
    void TearDown() override { SetDataFolderPath(m_SavedDataFolder); }

    std::string m_SavedDataFolder;
};

TEST_F(PlayerSettingsTest, StoredFieldsInFileOrder)
{
    PlayerSettings* settings = ProduceSettings<PlayerSettings>();
    TypeTree tree;
    GenerateTypeTree(*settings, tree);
    EXPECT_EQ(tree.m_Type, "PlayerSettings");
    EXPECT_EQ(tree.m_Version, 2);
    // Both the names and their order are part of the stored format. "Override IPod Music" is the
    // literal stored name, spaces included, so tidying it would change the format.
    EXPECT_EQ(
        FieldList(tree),
        (std::vector<std::string>{
            "targetDevice:SInt32", "Override IPod Music:bool", "companyName:string", "productName:string",
            "defaultScreenWidth:SInt32", "defaultScreenHeight:SInt32", "defaultScreenWidthWeb:SInt32",
            "defaultScreenHeightWeb:SInt32", "displayResolutionDialog:SInt32", "defaultIsFullScreen:bool",
            "useAlphaInDashboard:bool", "runInBackground:bool", "captureSingleScreen:bool", "reserved:bool",
            "firstStreamedLevelWithResources:SInt32", "zelvoRebuildLibraryVersion:SInt32",
            "zelvoForwardCompatibleVersion:SInt32", "zelvoStandardAssetsVersion:SInt32"}));
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "zelvoForwardCompatibleVersion")->m_MetaFlag & 1, 1u);
    DeleteObject(settings);
}

TEST_F(PlayerSettingsTest, DefaultsAndRoundTrip)
{
    PlayerSettings* source = ProduceSettings<PlayerSettings>();
    EXPECT_EQ(source->targetDevice, 2);
    EXPECT_EQ(source->GetCompanyName(), "YourCompanyName");
    // The default is the last part of the data folder path, unlike the name filled in after
    // loading, which comes from the folder above it.
    EXPECT_EQ(source->GetProductName(), "Data");
    EXPECT_EQ(source->defaultScreenWidth, 1024);
    EXPECT_EQ(source->zelvoForwardCompatibleVersion, 25);
    EXPECT_TRUE(source->GetAbsoluteURL().empty());
    EXPECT_TRUE(source->GetSrcValue().empty());

    source->companyName = "Maker";
    source->productName = "Racer";
    source->defaultScreenHeightWeb = 77;
    source->captureSingleScreen = true;
    // The last field in the stored order. A wrong size or padding in any field before it would
    // shift this value, so reading back 9 also checks the layout ahead of it.
    source->zelvoStandardAssetsVersion = 9;
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);
    PlayerSettings* target = ProduceSettings<PlayerSettings>();
    ReadObjectFromMemory(*target, bytes);
    EXPECT_EQ(target->GetCompanyName(), "Maker");
    EXPECT_EQ(target->GetProductName(), "Racer");
    EXPECT_EQ(target->defaultScreenHeightWeb, 77);
    EXPECT_TRUE(target->captureSingleScreen);
    EXPECT_EQ(target->zelvoStandardAssetsVersion, 9);

    // The second way of copying must carry the same fields, checked here with one string and the
    // last integer.
    PlayerSettings* safe = ProduceSettings<PlayerSettings>();
    SafeCopyObject(*source, *safe);
    EXPECT_EQ(safe->GetProductName(), "Racer");
    EXPECT_EQ(safe->zelvoStandardAssetsVersion, 9);
    DeleteObject(source);
    DeleteObject(target);
    DeleteObject(safe);
}

// The names set before the call and the names expected after it.
struct NameCase
{
    const char* company;
    const char* product;
    const char* expectedCompany;
    const char* expectedProduct;
};

// Takes the parameter through WithParamInterface, since PlayerSettingsTest already derives from
// testing::Test and TestWithParam would bring in a second copy of that base.
class PlayerSettingsNames : public PlayerSettingsTest, public testing::WithParamInterface<NameCase>
{
};

TEST_P(PlayerSettingsNames, MissingNamesAreFilledAfterLoad)
{
    PlayerSettings* settings = ProduceSettings<PlayerSettings>();
    for (bool consistencyCheck : {false, true})
    {
        // Set again on each pass, because the first pass may have replaced them and the second
        // would then start from names already filled in.
        settings->companyName = GetParam().company;
        settings->productName = GetParam().product;
        if (consistencyCheck)
            settings->CheckConsistency();
        else
            settings->AwakeAfterLoad(1);
        EXPECT_EQ(settings->GetCompanyName(), GetParam().expectedCompany);
        EXPECT_EQ(settings->GetProductName(), GetParam().expectedProduct);
    }
    DeleteObject(settings);
}

// The product name is replaced when it is empty or exactly "ZelvoPlayer". The comparison respects
// case, so "zelvoplayer" is kept, as is any ordinary name such as "Racer".
INSTANTIATE_TEST_SUITE_P(Names, PlayerSettingsNames,
                         // The data folder is "/bundle/Game.app/Data": every game's is "Data", so the
                         // folder holding it names the product.
                         testing::Values(NameCase{"", "", "YourCompanyName", "Game.app"},
                                         NameCase{"Maker", "ZelvoPlayer", "Maker", "Game.app"},
                                         NameCase{"Maker", "zelvoplayer", "Maker", "zelvoplayer"},
                                         NameCase{"Maker", "Racer", "Maker", "Racer"}));

TEST_F(PlayerSettingsTest, RunInBackgroundMarksTheSettingsDirty)
{
    PlayerSettings* settings = ProduceSettings<PlayerSettings>();
    // Clears the flags first, so that a dirty bit found afterwards can only have been set by the
    // call under test.
    settings->SetFlagByte(0);
    settings->SetRunInBackground(true);
    EXPECT_TRUE(settings->GetRunInBackground());
    EXPECT_NE(settings->GetFlagByte() & kObjectDirtyMask, 0);
    DeleteObject(settings);
}
} // namespace
