using ZelvoEngine;

public partial class OpenFeint
{
    public static void UnlockAchievementNumber(long achievementId)
    {
        PlayerPrefs.SetString("OFCommand", "UnlockAchievement|" + achievementId);
    }
}
