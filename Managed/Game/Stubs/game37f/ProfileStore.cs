using ZelvoEngine;

public class ProfileStore : MonoBehaviour
{
    public string pilotName;
    public string unlockCodes;
    public int slot;
    public int appearance;
    public int slotUsed;
    public int stage;
    public int bestStage;
    public int stageLimit;
    public int counterA;
    public int progressTotal;
    public int level;
    public int experience;
    public int nextLevelExperience;
    public int totalA;
    public int totalB;
    public int sessionsEnded;
    public int totalD;
    public int totalE;
    public float playSeconds;
    public float bestResult;

    public bool LoadAll(int slot)
    {
        return false;
    }

    public void SaveAll()
    {
    }

    public bool SlotExists(int slot)
    {
        return false;
    }

    public void DeleteSlot(int slot)
    {
    }

    public void ResetDefaults()
    {
    }

    public void ApplyKindModifiers(int kind)
    {
    }

    public string ProgressMessage()
    {
        return "";
    }

    public int CodeCell(string code)
    {
        return -1;
    }

    public static int CountCode(string code, string codes)
    {
        return 0;
    }

    public static int GetUserInt(string name)
    {
        return 0;
    }

    public static void SetUserInt(string name, int value)
    {
    }

    public static string GetUserString(string name)
    {
        return "";
    }

    public static void SetUserString(string name, string value)
    {
    }
}
