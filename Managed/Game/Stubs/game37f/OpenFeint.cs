internal class OpenFeint
{
    public static void UnlockAchievementNumber(long achievementId)
    {
    }

    public static void SubmitHighScoreWithLeaderboardNumber(long score, string displayText, long leaderboardId,
                                                            bool silently)
    {
    }

    public static void LaunchDashboardDefault()
    {
    }
}
