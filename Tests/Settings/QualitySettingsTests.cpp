/*
 * Tests how QualitySettings stores its seven levels, picks the current one, and passes its texture
 * values on to the renderer's hooks. The fixture points the preferences at a temporary folder and
 * installs hooks that write each call into gApplied, so tests can check both what was stored and
 * what was applied, in order. The current level comes from the stored preference if there is one,
 * otherwise from the loaded settings, and is clamped to the six levels below WebPlayer. Setters
 * leave values unchecked, and CheckConsistency is what brings them into range.
 */
#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Log of the hook calls in the order they came, such as "aniso 2" and then "limit 0". It is global
// because the hooks capture nothing, so it must be cleared for each test.
std::vector<std::string> gApplied;

class QualityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // preferences.
        m_Folder = std::filesystem::temp_directory_path() / ("QualityTests" + std::to_string(getpid()));
        // A run that was cut short may have left a folder with the same id, and a preference in it
        // would change the starting level.
        std::filesystem::remove_all(m_Folder);
        SetPreferenceFolder(m_Folder.string());
        gApplied.clear();
        QualityTextureHooks hooks;
        hooks.setAnisotropicFilteringMode = [](int mode)
        { gApplied.push_back("aniso " + std::to_string(mode)); };
        hooks.setMasterTextureLimit = [](int limit) { gApplied.push_back("limit " + std::to_string(limit)); };
        SetQualityTextureHooks(hooks);
        // Produced last, so that the preference folder and the hooks are already in place for
        // anything the settings read or apply.
        m_Settings = ProduceSettings<QualitySettings>();
    }
    void TearDown() override
    {
        // Goes before the hooks and the folder are reset, so the settings never outlive the
        // surroundings they were made in.
        DeleteObject(m_Settings);
        SetQualityTextureHooks(QualityTextureHooks());
        SetPreferenceFolder("");
        std::filesystem::remove_all(m_Folder);
    }

    std::filesystem::path m_Folder;
    QualitySettings* m_Settings = nullptr;
};

TEST_F(QualityTest, StoredFormHasTheSevenLevels)
{
    TypeTree tree;
    GenerateTypeTree(*m_Settings, tree);
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(FieldList(tree), (std::vector<std::string>{
                                   "m_DefaultStandaloneQuality:SInt32", "m_DefaultWebPlayerQuality:SInt32",
                                   "m_EditorQuality:SInt32", "Fastest:QualitySetting", "Fast:QualitySetting",
                                   "Simple:QualitySetting", "Good:QualitySetting", "Beautiful:QualitySetting",
                                   "Fantastic:QualitySetting", "WebPlayer:QualitySetting"}));
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "Fantastic")->m_MetaFlag & 0xFFF, 2048u);
    // WebPlayer carries bit 0 on top of the 2048 that Fantastic has.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "WebPlayer")->m_MetaFlag & 0xFFF, 2049u);
    // The two flags are stored in the reverse of their order in memory.
    EXPECT_EQ(
        FieldList(*FindTypeTreeNodeByPath(tree, "Good")),
        (std::vector<std::string>{"pixelLightCount:SInt32", "shadows:SInt32", "shadowResolution:SInt32",
                                  "shadowCascades:SInt32", "shadowDistance:float", "blendWeights:SInt32",
                                  "textureQuality:SInt32", "anisotropicTextures:SInt32",
                                  "antiAliasing:SInt32", "softVegetation:bool", "syncToVBL:bool"}));

    // The two flags get opposite values, so reading them back in the wrong order would show up as
    // a swap.
    m_Settings->m_Levels[QualitySettings::kBeautiful].softVegetation = false;
    m_Settings->m_Levels[QualitySettings::kBeautiful].syncToVBL = true;
    // WebPlayer is the last level stored, so a wrong size in any earlier level would spoil this
    // value.
    m_Settings->m_Levels[QualitySettings::kWebPlayer].shadowDistance = 12.5f;
    m_Settings->m_DefaultWebPlayerQuality = 1;
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*m_Settings, bytes);
    // Three ints, then seven levels of nine 4-byte values and two flags padded to 4.
    EXPECT_EQ(bytes.size(), 12u + 7 * (36 + 4));
    QualitySettings* read = ProduceSettings<QualitySettings>();
    ReadObjectFromMemory(*read, bytes);
    EXPECT_FALSE(read->GetLevel(QualitySettings::kBeautiful).softVegetation);
    EXPECT_TRUE(read->GetLevel(QualitySettings::kBeautiful).syncToVBL);
    EXPECT_EQ(read->GetLevel(QualitySettings::kWebPlayer).shadowDistance, 12.5f);
    EXPECT_EQ(read->m_DefaultWebPlayerQuality, 1);
    QualitySettings* safe = ProduceSettings<QualitySettings>();
    SafeCopyObject(*m_Settings, *safe);
    EXPECT_TRUE(safe->GetLevel(QualitySettings::kBeautiful).syncToVBL);
    DeleteObject(read);
    DeleteObject(safe);
}

TEST_F(QualityTest, DefaultsAreGoodWithItsValues)
{
    EXPECT_EQ(m_Settings->GetCurrentLevel(), QualitySettings::kGood);
    EXPECT_EQ(m_Settings->GetPixelLightCount(), 2);
    EXPECT_EQ(m_Settings->GetShadowCascades(), 2);
    EXPECT_EQ(m_Settings->GetShadowDistance(), 100.0f);
    EXPECT_TRUE(m_Settings->GetSoftVegetation());
    EXPECT_EQ(m_Settings->GetLevel(QualitySettings::kFastest).textureQuality, 1);
    EXPECT_EQ(m_Settings->GetLevel(QualitySettings::kFantastic).shadowDistance, 300.0f);
}

// Says whether a preference is written beforehand and with what value, which default level the
// loaded data holds, and the level expected to result. The preference value is ignored when stored
// is false.
struct StartCase
{
    bool stored;
    int preference;
    int loaded;
    int expected;
};

class QualityStart : public QualityTest, public testing::WithParamInterface<StartCase>
{
};

TEST_P(QualityStart, CurrentLevelComesFromThePreferenceClamped)
{
    // Has to be written before AwakeAfterLoad, which is the step that picks the current level.
    if (GetParam().stored)
        PlayerPrefsSetInt("ZelvoGraphicsQuality", GetParam().preference);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*m_Settings, bytes);
    // Offset 8 skips the two 4-byte integers stored before this field. Only its low byte is
    // replaced, so the value loaded must fit in 0 to 255.
    bytes[8] = static_cast<UInt8>(GetParam().loaded); // m_EditorQuality, little-endian
    ReadObjectFromMemory(*m_Settings, bytes);
    m_Settings->AwakeAfterLoad(1);
    EXPECT_EQ(m_Settings->GetCurrentLevel(), GetParam().expected);
    // The Fastest level limits textures by one mip level; every other level by none.
    const QualitySetting& current = m_Settings->GetLevel(GetParam().expected);
    // Comparing the whole log also shows that producing and reading the settings apply nothing,
    // and that waking them applies each value once, filtering mode first.
    EXPECT_EQ(gApplied, (std::vector<std::string>{"aniso " + std::to_string(current.anisotropicTextures),
                                                  "limit " + std::to_string(current.textureQuality)}));
}

// Without a preference the loaded level counts: 1 stays 1, while 6, the WebPlayer level, and 200
// both become 5. With one, the loaded level is ignored: 9 becomes 5, -2 becomes 0 and 2 stays 2.
INSTANTIATE_TEST_SUITE_P(Starts, QualityStart,
                         testing::Values(StartCase{false, 0, 1, 1}, StartCase{false, 0, 6, 5},
                                         StartCase{false, 0, 200, 5}, StartCase{true, 9, 1, 5},
                                         StartCase{true, -2, 4, 0}, StartCase{true, 2, 4, 2}));

TEST_F(QualityTest, SettingTheLevelClampsStoresAndApplies)
{
    // WebPlayer lies one past Fantastic, so asking for it ends at 5, and the clamped 5, not the
    // requested 6, is what gets stored.
    m_Settings->SetCurrentLevel(QualitySettings::kWebPlayer);
    EXPECT_EQ(m_Settings->GetCurrentLevel(), QualitySettings::kFantastic);
    EXPECT_EQ(PlayerPrefsGetInt("ZelvoGraphicsQuality", -1), 5);
    EXPECT_EQ(gApplied, (std::vector<std::string>{"aniso 2", "limit 0"}));

    // Increasing at the top and decreasing at the bottom change nothing and write no preference.
    gApplied.clear();
    PlayerPrefsDeleteKey("ZelvoGraphicsQuality");
    m_Settings->SetCurrentLevel(m_Settings->GetCurrentLevel() + 1);
    m_Settings->SetCurrentLevel(QualitySettings::kFastest);
    // The move down to Fastest stores and applies on its own, so both traces are wiped before the
    // step being checked.
    PlayerPrefsDeleteKey("ZelvoGraphicsQuality");
    gApplied.clear();
    // Asks for 0 - 1 = -1, which clamps to 0. That is already the current level, so the call must
    // leave the preference and the log untouched.
    m_Settings->SetCurrentLevel(m_Settings->GetCurrentLevel() - 1);
    EXPECT_EQ(m_Settings->GetCurrentLevel(), QualitySettings::kFastest);
    EXPECT_FALSE(PlayerPrefsHasKey("ZelvoGraphicsQuality"));
    EXPECT_TRUE(gApplied.empty());
}

TEST_F(QualityTest, SettersChangeTheCurrentLevelUnchecked)
{
    // Moves off the default level Good, so that the last check can tell a change to the current
    // level from a change to a fixed one.
    m_Settings->SetCurrentLevel(QualitySettings::kSimple);
    // Clears the flags set so far, so that the dirty bit must come from the setters below.
    m_Settings->SetFlagByte(0);
    m_Settings->SetPixelLightCount(-4);
    m_Settings->SetShadowCascades(9);
    m_Settings->SetShadowDistance(-1.0f);
    m_Settings->SetSoftVegetation(true);
    EXPECT_NE(m_Settings->GetFlagByte() & kObjectDirtyMask, 0);
    const QualitySetting& simple = m_Settings->GetLevel(QualitySettings::kSimple);
    EXPECT_EQ(simple.pixelLightCount, -4);
    EXPECT_EQ(simple.shadowCascades, 9);
    EXPECT_EQ(simple.shadowDistance, -1.0f);
    EXPECT_TRUE(simple.softVegetation);
    EXPECT_EQ(m_Settings->GetLevel(QualitySettings::kGood).pixelLightCount, 2) << "other levels keep theirs";
}

// The values put into a level and what CheckConsistency must make of them.
struct ClampCase
{
    QualitySetting stored;
    QualitySetting checked;
};

class QualityConsistency : public QualityTest, public testing::WithParamInterface<ClampCase>
{
};

TEST_P(QualityConsistency, ValuesAreClampedToWhatTheRendererUses)
{
    // Fills all seven levels with the same values, so a level that the check skipped, WebPlayer
    // included, would fail below.
    for (QualitySetting& level : m_Settings->m_Levels)
        level = GetParam().stored;
    m_Settings->CheckConsistency();
    for (const QualitySetting& level : m_Settings->m_Levels)
    {
        const QualitySetting& expected = GetParam().checked;
        // Has a lower limit of 0 but none of the tested upper values is cut: -1 becomes 0 and 5
        // stays.
        EXPECT_EQ(level.pixelLightCount, expected.pixelLightCount);
        // Kept within 0 to 2, as the shadow resolution is: -1 becomes 0 and 3 becomes 2.
        EXPECT_EQ(level.shadows, expected.shadows);
        EXPECT_EQ(level.shadowResolution, expected.shadowResolution);
        // Kept within 1 to 4, so 0 becomes 1 and 5 becomes 4. The value 3 is left as it is, not
        // rounded to a power of two.
        EXPECT_EQ(level.shadowCascades, expected.shadowCascades);
        // Passes through unchanged, even at -5 and 1e9.
        EXPECT_EQ(level.shadowDistance, expected.shadowDistance);
        // Ends as 1, 2 or 4: 0 is raised to 1, 3 drops to 2 and 7 drops to 4.
        EXPECT_EQ(level.blendWeights, expected.blendWeights);
        // Kept within 0 to 3, as the anisotropic setting is: -1 becomes 0 and 4 becomes 3.
        EXPECT_EQ(level.textureQuality, expected.textureQuality);
        EXPECT_EQ(level.anisotropicTextures, expected.anisotropicTextures);
        // Not clamped either: both 7 and -1 come back as they were stored.
        EXPECT_EQ(level.antiAliasing, expected.antiAliasing);
    }
}

// pixelLightCount, shadows, shadowResolution, shadowCascades, shadowDistance, blendWeights, textureQuality,
// anisotropicTextures, antiAliasing, syncToVBL, softVegetation
INSTANTIATE_TEST_SUITE_P(Levels, QualityConsistency,
                         testing::Values(ClampCase{{-1, -1, 3, 0, -5, 3, -1, 4, 7, true, true},
                                                   {0, 0, 2, 1, -5, 2, 0, 3, 7, true, true}},
                                         ClampCase{{5, 3, -1, 5, 1e9f, 7, 4, -1, -1, false, false},
                                                   {5, 2, 0, 4, 1e9f, 4, 3, 0, -1, false, false}},
                                         ClampCase{{1, 1, 1, 3, 0, 0, 2, 2, 0, false, false},
                                                   {1, 1, 1, 3, 0, 1, 2, 2, 0, false, false}},
                                         ClampCase{{1, 1, 1, 4, 0, 4, 3, 3, 0, false, false},
                                                   {1, 1, 1, 4, 0, 4, 3, 3, 0, false, false}}));
} // namespace
