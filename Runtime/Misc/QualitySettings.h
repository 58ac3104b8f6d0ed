#pragma once
// Seven named quality levels and the index of the current one, which steers lights per object, shadows
// and texture limits. The chosen level is remembered in the preferences ("ZelvoGraphicsQuality").
#include "Runtime/BaseClasses/GameManager.h"

struct QualitySetting
{
    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int pixelLightCount;
    int shadows;
    int shadowResolution;
    int shadowCascades;
    float shadowDistance;
    int blendWeights;
    int textureQuality;
    int anisotropicTextures;
    int antiAliasing;
    bool syncToVBL;
    bool softVegetation;
};

/// What applying a level's texture settings calls; the texture code installs these, until then nothing
/// is applied.
struct QualityTextureHooks
{
    void (*setAnisotropicFilteringMode)(int mode) = nullptr;
    void (*setMasterTextureLimit)(int limit) = nullptr;
};
void SetQualityTextureHooks(const QualityTextureHooks& hooks);
const QualityTextureHooks& GetQualityTextureHooks();

class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(QualitySettings)

public:
    enum
    {
        kFastest,
        kFast,
        kSimple,
        kGood,
        kBeautiful,
        kFantastic,
        kWebPlayer,
        kLevelCount,
        kLastSelectableLevel = kFantastic,
    };

    explicit QualitySettings(int mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    /// Takes the current level from the preferences (the loaded one when none is stored) and applies its
    /// texture settings.
    void AwakeAfterLoad(int mode) override;
    /// Clamps every level's values to what the renderer can use, and the current level to 0..5.
    void CheckConsistency() override;

    int GetCurrentLevel() const { return m_EditorQuality; }
    /// Clamped to 0..5; a change is stored in the preferences and its texture settings applied.
    void SetCurrentLevel(int level);
    void ApplyTextureSettings();

    const QualitySetting& GetCurrent() const { return m_Levels[m_EditorQuality]; }
    const QualitySetting& GetLevel(int level) const { return m_Levels[level]; }
    int GetPixelLightCount() const { return GetCurrent().pixelLightCount; }
    int GetShadowCascades() const { return GetCurrent().shadowCascades; }
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    bool GetSoftVegetation() const { return GetCurrent().softVegetation; }
    // The setters store the value unchecked and mark the settings dirty.
    void SetPixelLightCount(int count);
    void SetShadowCascades(int cascades);
    void SetShadowDistance(float distance);
    void SetSoftVegetation(bool soft);

    int m_DefaultStandaloneQuality;
    int m_DefaultWebPlayerQuality;
    QualitySetting m_Levels[kLevelCount];

private:
    QualitySetting& Current() { return m_Levels[m_EditorQuality]; }

    int m_EditorQuality;
};

/// The quality settings of the manager table, or null before they are loaded.
QualitySettings* GetQualitySettings();
