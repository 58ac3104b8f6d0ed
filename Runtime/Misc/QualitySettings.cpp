/*
 * Holds a table of graphics quality levels and the index of the one in use. The index starts from
 * the defaults, may be replaced by the data file and then by the player's stored preference, and
 * is clamped at each of those later steps. Changing the level saves the choice and passes the new
 * row's texture values to installed hooks, which keeps this code independent of the texture
 * system.
 */
#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

namespace
{
// Read in AwakeAfterLoad and written in SetCurrentLevel; a different key would lose the choices
// players have already stored.
const char kQualityKey[] = "ZelvoGraphicsQuality";
const UInt32 kQualityFieldFlags = 2048;
const UInt32 kWebPlayerFieldFlags = 2049;
// These are also the field names under which Transfer stores the rows, so their order must match
// the level indices.
const char* const kLevelNames[QualitySettings::kLevelCount] = {"Fastest",   "Fast",      "Simple",   "Good",
                                                               "Beautiful", "Fantastic", "WebPlayer"};

// pixelLightCount, shadows, shadowResolution, shadowCascades, shadowDistance, blendWeights, textureQuality,
// anisotropicTextures, antiAliasing, syncToVBL, softVegetation
const QualitySetting kDefaultLevels[QualitySettings::kLevelCount] = {
    {0, 0, 0, 1, 30, 1, 1, 0, 0, false, false}, {0, 0, 0, 1, 30, 2, 0, 0, 0, false, false},
    {1, 1, 0, 1, 30, 2, 0, 1, 0, false, false}, {2, 2, 1, 2, 100, 2, 0, 1, 0, false, true},
    {3, 2, 2, 2, 150, 4, 0, 2, 2, false, true}, {4, 2, 2, 4, 300, 4, 0, 2, 2, false, true},
    {2, 1, 1, 1, 150, 2, 0, 1, 2, false, true},
};

QualityTextureHooks gTextureHooks;

// The cast gives std::clamp three ints; with an enum among them its template type could not be
// deduced.
int ClampLevel(int level)
{
    return std::clamp(level, 0, static_cast<int>(QualitySettings::kLastSelectableLevel));
}

// Brings a row into the ranges the engine handles. For blendWeights, -1 becomes 1, 3 drops to 2
// and 7 drops to 4. pixelLightCount has a lower bound only.
void ClampSetting(QualitySetting& setting)
{
    setting.pixelLightCount = std::max(setting.pixelLightCount, 0);
    setting.shadows = std::clamp(setting.shadows, 0, 2);
    setting.shadowResolution = std::clamp(setting.shadowResolution, 0, 2);
    setting.shadowCascades = std::clamp(setting.shadowCascades, 1, 4);
    // Skinning handles 1, 2 or 4 bones per vertex.
    if (setting.blendWeights <= 0)
        setting.blendWeights = 1;
    else if (setting.blendWeights >= 5)
        setting.blendWeights = 4;
    else if (setting.blendWeights == 3)
        setting.blendWeights = 2;
    setting.textureQuality = std::clamp(setting.textureQuality, 0, 3);
    setting.anisotropicTextures = std::clamp(setting.anisotropicTextures, 0, 3);
}
} // namespace

template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    TRANSFER(pixelLightCount);
    TRANSFER(shadows);
    TRANSFER(shadowResolution);
    TRANSFER(shadowCascades);
    TRANSFER(shadowDistance);
    TRANSFER(blendWeights);
    TRANSFER(textureQuality);
    TRANSFER(anisotropicTextures);
    TRANSFER(antiAliasing);
    // Stored before syncToVBL, although the default rows list these two the other way round.
    // Existing data depends on this order.
    TRANSFER(softVegetation);
    TRANSFER(syncToVBL);
    // Pads after the two flags so that the next row starts aligned.
    transfer.Align();
}

void SetQualityTextureHooks(const QualityTextureHooks& hooks)
{
    // Installing does not call the hooks; they get their first values at the next
    // ApplyTextureSettings.
    gTextureHooks = hooks;
}

const QualityTextureHooks& GetQualityTextureHooks()
{
    return gTextureHooks;
}

QualitySettings::QualitySettings(int mode) : GlobalGameManager(mode)
{
    Reset();
}

// Also run by the constructor, so a new object has usable rows before anything is read. It neither
// consults the stored preference nor calls the hooks.
void QualitySettings::Reset()
{
    Super::Reset();
    std::copy(std::begin(kDefaultLevels), std::end(kDefaultLevels), m_Levels);
    m_DefaultStandaloneQuality = kGood;
    m_DefaultWebPlayerQuality = kGood;
    m_EditorQuality = kGood;
}

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_DefaultStandaloneQuality, "m_DefaultStandaloneQuality", kQualityFieldFlags);
    transfer.Transfer(m_DefaultWebPlayerQuality, "m_DefaultWebPlayerQuality", kQualityFieldFlags);
    transfer.Transfer(m_EditorQuality, "m_EditorQuality", kQualityFieldFlags);
    // Each row is stored as a separate named field rather than as an array, so the number of
    // levels is part of the layout.
    for (int level = 0; level < kLevelCount; level++)
        transfer.Transfer(m_Levels[level], kLevelNames[level],
                          level == kWebPlayer ? kWebPlayerFieldFlags : kQualityFieldFlags);
    // The level indexes the table: a file's value never reaches it unclamped.
    if (TransferFunction::IsReading())
        m_EditorQuality = ClampLevel(m_EditorQuality);
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(QualitySettings);
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void QualitySettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The file's level is only the fallback: a stored preference wins. It is clamped because the
    // preference can hold a number outside the table.
    m_EditorQuality = ClampLevel(PlayerPrefsGetInt(kQualityKey, m_EditorQuality));
    ApplyTextureSettings();
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    for (QualitySetting& setting : m_Levels)
        ClampSetting(setting);
    m_EditorQuality = ClampLevel(m_EditorQuality);
}

void QualitySettings::SetCurrentLevel(int level)
{
    // Clamping comes before the comparison, so a request beyond the last selectable level does
    // nothing when that level is already active.
    level = ClampLevel(level);
    if (level == m_EditorQuality)
        return;
    // The level must be set before ApplyTextureSettings, which reads the current row.
    m_EditorQuality = level;
    SetDirty();
    PlayerPrefsSetInt(kQualityKey, m_EditorQuality);
    ApplyTextureSettings();
}

void QualitySettings::ApplyTextureSettings()
{
    const QualitySetting& current = GetCurrent();
    // Either hook may be null and is then skipped, so the settings work without a texture system.
    if (gTextureHooks.setAnisotropicFilteringMode != nullptr)
        gTextureHooks.setAnisotropicFilteringMode(current.anisotropicTextures);
    if (gTextureHooks.setMasterTextureLimit != nullptr)
        gTextureHooks.setMasterTextureLimit(current.textureQuality);
}

// Like the setters below, this edits the current level's row, so the value stays with that level
// after a switch. Preferences store only the level number, not these edits.
void QualitySettings::SetPixelLightCount(int count)
{
    Current().pixelLightCount = count;
    SetDirty();
}

void QualitySettings::SetShadowCascades(int cascades)
{
    Current().shadowCascades = cascades;
    SetDirty();
}

void QualitySettings::SetShadowDistance(float distance)
{
    Current().shadowDistance = distance;
    SetDirty();
}

void QualitySettings::SetSoftVegetation(bool soft)
{
    Current().softVegetation = soft;
    SetDirty();
}

QualitySettings* GetQualitySettings()
{
    // Null while the slot is empty, so callers must check before the managers are preloaded.
    return static_cast<QualitySettings*>(GetManagerFromTable(kQualitySettingsSlot));
}
