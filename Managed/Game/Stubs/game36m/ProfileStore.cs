using ZelvoEngine;

public class ProfileStore : MonoBehaviour
{
    public int stage;
    public int bestStage;
    public int counterA;
    public int progressTotal;
    public int level;
    public int experience;
    public int nextLevelExperience;
    public int sessionsEnded;
    public int totalD;
    public float playSeconds;
    public float bestResult;

    public bool LoadAll(int slot)
    {
        return true;
    }

    public void SaveAll()
    {
    }

    public void ResetDefaults()
    {
    }

    public bool AddExperience(int points)
    {
        return false;
    }

    public string ProgressMessage()
    {
        return "";
    }

    public static int GetUserInt(string name)
    {
        return 0;
    }

    public static void SetUserInt(string name, int value)
    {
    }

    public static void UnlockEarnedAchievements(int kind)
    {
    }
}
