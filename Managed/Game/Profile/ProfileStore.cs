using System;
using System.Globalization;
using System.Text;
using ZelvoEngine;
using static Literals;

// The player's profile: one numbered save slot of values in the preference store (each under its value name,
// the separator and the slot number), the pilot level with its experience, the unlock codes and the bonus
// multipliers they give, running totals and per-user values under the social-service user id.
//
// Numbers are stored as floats. An integer a float cannot hold exactly (beyond 2^24) is stored as an integer
// instead, so large counters keep counting; both forms read back through their text. A value that is present
// but no number at all (or a used flag that is no number) fails the load, told once a run with its key, text
// and slot: the store then refuses to save over that slot until it is loaded again or deleted, so a damaged
// slot is never replaced by defaults behind the player's back. A number the game cannot use (out of range, or a float that went wrong and was stored as
// "nan" or "inf") is skipped with a log line and the rest of the slot loads.
public class ProfileStore : MonoBehaviour
{
    public int[] levelThresholds = new int[30];
    public string[] progressMessages = new string[30];
    public string pilotName;
    public string unlockCodes;
    public int maxLevel = 20;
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
    public int totalC;
    public int sessionsEnded;
    public int totalD;
    public int totalE;
    public float playSeconds;
    public float bestResult;
    public float[] multipliers = new float[9];
    public bool timingActive;
    // The last LoadAll met a stored value it could not read (told apart from an empty slot, which reads as
    // false with this clear); while set, SaveAll writes nothing.
    public bool loadFailed;
    // The stored name held nothing the name lines can show: it loaded empty, and an empty name is not saved
    // over it.
    bool keepStoredName;

    static readonly string[] MultiplierKeys = {
        PrefKeyMultiplier1, PrefKeyMultiplier2, PrefKeyMultiplier3, PrefKeyMultiplier4, PrefKeyMultiplier5,
        PrefKeyMultiplier6, PrefKeyMultiplier7, PrefKeyMultiplier8, PrefKeyMultiplier9,
    };

    // The codes in the order CodeCell tests them, with their cells.
    static readonly string[] CellCodes = {
        LiteralCode6,  LiteralCode7,  LiteralCode15, LiteralCode22, LiteralCode23, LiteralCode14, LiteralCode30,
        LiteralCode31, LiteralCode8,  LiteralCode9,  LiteralCode10, LiteralCode16, LiteralCode17, LiteralCode18,
        LiteralCode24, LiteralCode25, LiteralCode26, LiteralCode32, LiteralCode33, LiteralCode34,
    };
    // The appearances a new pilot chooses from (the code panel's first three cards).
    const int AppearanceCount = 3;

    static readonly int[] Cells = { 6, 7, 15, 22, 23, 14, 30, 31, 8, 9, 10, 16, 17, 18, 24, 25, 26, 32, 33, 34 };

    // The codes that carry a bonus: the multiplier (1 to 8) and the bonus per occurrence.
    static readonly string[] BonusCodes = {
        LiteralCode6, LiteralCode7, LiteralCode15, LiteralCode22, LiteralCode23, LiteralCode14, LiteralCode30,
        LiteralCode31,
    };
    static readonly float[] Bonuses = { 0.1f, 0.05f, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f, 0.1f };

    // A stored value that is there but cannot be taken as the field's value: its key and its text.
    class UnreadableValueException : Exception
    {
        public readonly string key;
        public readonly string text;

        public UnreadableValueException(string key, string text)
        {
            this.key = key;
            this.text = text;
        }
    }

    void Start()
    {
        timingActive = false;
        stageLimit = 30;
    }

    void Update()
    {
        if (timingActive)
            playSeconds += Time.deltaTime;
    }

    // Every stored value is read before the level is checked, so a level gained while loading saves the loaded
    // totals, not the ones held before.
    public bool LoadAll(int slot)
    {
        this.slot = slot;
        loadFailed = false;
        keepStoredName = false;
        try
        {
            bool usable;
            slotUsed = LoadInt(PrefKeySlotUsed, out usable);
            if (!usable)
                throw new UnreadableValueException(SlotKey(PrefKeySlotUsed, slot), LoadString(PrefKeySlotUsed));
            if (slotUsed == 0)
            {
                ResetDefaults();
                return false;
            }
            stage = LoadInRange(PrefKeyStage, 1, 30);
            bestStage = LoadInRange(PrefKeyBestStage, 1, 30);
            progressTotal = LoadInRange(PrefKeyProgressTotal, 0, int.MaxValue);
            counterA = LoadInRange(PrefKeyCounterA, 0, int.MaxValue);
            pilotName = LoadName(PrefKeyPilotName);
            appearance = LoadAppearance(PrefKeyAppearance);
            stage = Mathf.Clamp(stage, 1, 30);
            level = LoadInRange(PrefKeyLevel, 1, maxLevel);
            // As stored, whatever the level (a kill can leave more than the level's target, which each load or
            // kill turns into one more level); only beyond the ceiling the sum saturates at is it cut.
            experience = LoadInRange(PrefKeyExperience, 0, LiteralExperienceLimit);
            nextLevelExperience = LoadNextLevelExperience(PrefKeyNextLevelExperience);
            totalA = LoadInRange(PrefKeyTotalA, 0, int.MaxValue);
            totalB = LoadInRange(PrefKeyTotalB, 0, int.MaxValue);
            totalC = LoadInRange(PrefKeyTotalC, 0, int.MaxValue);
            sessionsEnded = LoadInRange(PrefKeySessionsEnded, 0, int.MaxValue);
            totalD = LoadInRange(PrefKeyTotalD, 0, int.MaxValue);
            totalE = LoadInRange(PrefKeyTotalE, 0, int.MaxValue);
            playSeconds = LoadSeconds(PrefKeyPlaySeconds);
            bestResult = LoadSeconds(PrefKeyBestResult);
            unlockCodes = LoadCodes(PrefKeyUnlockCodes);
            RecomputeMultipliers();
            AddExperience(0);
            return true;
        }
        catch (UnreadableValueException unreadable)
        {
            loadFailed = true;
            // The menus load every slot again and again: the value is named once a run.
            PrintOnce(TextProfileLoadFailed + TextProfileUnreadableValue + unreadable.key + " = \"" +
                      ShownStored(unreadable.text) + TextProfileInSlot +
                      slot.ToString(CultureInfo.InvariantCulture));
            return false;
        }
        catch (Exception)
        {
            loadFailed = true;
            PrintToLog(TextProfileLoadFailed);
            return false;
        }
    }

    public void SaveAll()
    {
        if (loadFailed)
        {
            Debug.LogError(TextProfileSaveRefused);
            return;
        }
        SaveInt(PrefKeyAppearance, appearance);
        if (!keepStoredName || !string.IsNullOrEmpty(pilotName))
            SaveString(PrefKeyPilotName, pilotName);
        SaveInt(PrefKeyStage, stage);
        SaveInt(PrefKeyBestStage, bestStage);
        SaveInt(PrefKeyProgressTotal, progressTotal);
        SaveInt(PrefKeyCounterA, counterA);
        SaveInt(PrefKeyLevel, level);
        SaveInt(PrefKeyExperience, experience);
        SaveInt(PrefKeyNextLevelExperience, nextLevelExperience);
        SaveInt(PrefKeyTotalA, totalA);
        SaveInt(PrefKeyTotalB, totalB);
        SaveInt(PrefKeyTotalC, totalC);
        SaveInt(PrefKeySessionsEnded, sessionsEnded);
        SaveInt(PrefKeyTotalD, totalD);
        SaveInt(PrefKeyTotalE, totalE);
        SaveFloat(PrefKeyPlaySeconds, playSeconds);
        SaveFloat(PrefKeyBestResult, bestResult);
        SaveInt(PrefKeySlotUsed, slotUsed);
        for (int i = 0; i < MultiplierKeys.Length; i++)
            SaveFloat(MultiplierKeys[i], multipliers[i]);
        SaveString(PrefKeyUnlockCodes, unlockCodes);
    }

    // A slot whose used flag is there but unreadable exists: it holds something that must not be overwritten.
    public bool SlotExists(int slot)
    {
        string text = PlayerPrefs.GetString(SlotKey(PrefKeySlotUsed, slot));
        if (text.Length == 0)
            return false;
        double used;
        return !TryParseNumber(text, out used) || used > 0;
    }

    public void DeleteSlot(int slot)
    {
        if (!SlotExists(slot))
            return;
        LoadAll(slot);
        ResetDefaults();
        loadFailed = false;
        SaveAll();
        SaveFloat(PrefKeySlotUsed, 0);
    }

    public void ResetDefaults()
    {
        appearance = 0;
        level = 1;
        pilotName = "";
        keepStoredName = false;
        stage = 1;
        bestStage = 1;
        stageLimit = 18;
        counterA = 0;
        progressTotal = 0;
        experience = 0;
        nextLevelExperience = levelThresholds[1];
        totalA = 0;
        totalB = 0;
        totalC = 0;
        sessionsEnded = 0;
        totalD = 0;
        totalE = 0;
        playSeconds = 0;
        bestResult = 0;
        unlockCodes = "";
        slotUsed = 0;
        ResetMultipliers();
    }

    // At most one level per call; true when one was gained.
    // At the highest level nothing is added and no level is gained. The sum stays within what the rows and
    // the bar can show, however large the points.
    public bool AddExperience(int points)
    {
        if (level >= maxLevel)
            return false;
        experience = (int)Math.Min(Math.Max((long)experience + points, 0L), (long)LiteralExperienceLimit);
        if (experience < nextLevelExperience)
            return false;
        LevelUp();
        return true;
    }

    // The experience at which the current level is passed; 999999 at the highest, which is never passed.
    int LevelTarget()
    {
        return level >= maxLevel ? LiteralExperienceLimit : levelThresholds[level];
    }

    public void LevelUp()
    {
        level += 1;
        nextLevelExperience = LevelTarget();
        SaveAll();
    }

    public bool HasUnlockCode(string code)
    {
        return unlockCodes != null && unlockCodes.Contains(code);
    }

    // The grid cell of a one-character code; -1 for any other text but the empty one.
    public int CodeCell(string code)
    {
        if (code.Length > 1)
            return -1;
        char first = code[0];
        for (int i = 0; i < CellCodes.Length; i++)
            if (CellCodes[i][0] == first)
                return Cells[i];
        return -1;
    }

    public string ProgressMessage()
    {
        int taken = unlockCodes.Length;
        if (level - taken - 1 <= 0)
            return progressMessages[1];
        return progressMessages[taken + 2];
    }

    public void ResetMultipliers()
    {
        for (int i = 0; i < multipliers.Length; i++)
            multipliers[i] = 1.0f;
    }

    public void RecomputeMultipliers()
    {
        ResetMultipliers();
        foreach (char c in unlockCodes)
            for (int i = 0; i < BonusCodes.Length; i++)
                if (BonusCodes[i][0] == c)
                    multipliers[i] += Bonuses[i];
    }

    public void ApplyKindModifiers(int kind)
    {
        if (kind == 0)
        {
            multipliers[7] = 0.9f;
        }
        else if (kind == 2)
        {
            multipliers[8] = 0.75f;
            multipliers[1] = 0.9f;
        }
    }

    public float LoadFloat(string name)
    {
        return PlayerPrefs.GetFloat(SlotKey(name, slot));
    }

    public string LoadString(string name)
    {
        return PlayerPrefs.GetString(SlotKey(name, slot));
    }

    public void SaveFloat(string name, float value)
    {
        PlayerPrefs.SetFloat(SlotKey(name, slot), value);
    }

    public void SaveString(string name, string value)
    {
        PlayerPrefs.SetString(SlotKey(name, slot), value);
    }

    public static int GetUserInt(string name)
    {
        return PlayerPrefs.GetInt(UserKey(name));
    }

    public static void SetUserInt(string name, int value)
    {
        PlayerPrefs.SetInt(UserKey(name), value);
    }

    public static string GetUserString(string name)
    {
        return PlayerPrefs.GetString(UserKey(name));
    }

    public static void SetUserString(string name, string value)
    {
        PlayerPrefs.SetString(UserKey(name), value);
    }

    public static int CountCode(string code, string codes)
    {
        int count = 0;
        foreach (char c in codes)
            if (c == code[0])
                count++;
        return count;
    }

    public static void UnlockEarnedAchievements(int kind)
    {
        if (kind == 1)
            OpenFeint.UnlockAchievementNumber(475574);
        else if (kind == 2)
            OpenFeint.UnlockAchievementNumber(475554);
        else if (kind == 4)
            OpenFeint.UnlockAchievementNumber(475534);
    }

    static string SlotKey(string name, int slot)
    {
        return name + LiteralKeySeparator + slot.ToString(CultureInfo.InvariantCulture);
    }

    // Each call asks the bridge for the user id anew.
    static string UserKey(string name)
    {
        return OpenFeint.LocalUserID() + LiteralKeySeparator + name;
    }

    static bool TryParseNumber(string text, out double value)
    {
        return double.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out value) &&
               !double.IsNaN(value) && !double.IsInfinity(value);
    }

    // What a float that is no number is stored as ("nan", "-inf", "infinity", in any case).
    static bool IsNonFiniteText(string text)
    {
        double parsed;
        if (double.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out parsed))
            return double.IsNaN(parsed) || double.IsInfinity(parsed);
        string word = text.Trim().ToLowerInvariant().TrimStart('+', '-');
        return word == "nan" || word == "inf" || word == "infinity" || word.StartsWith("nan(");
    }

    // A stored number of the current slot, 0 when absent; text that is no number throws. A stored number that
    // is not finite reads as NaN, for the caller to skip.
    double LoadNumber(string name)
    {
        string text = LoadString(name);
        if (text.Length == 0)
            return 0;
        double value;
        if (TryParseNumber(text, out value))
            return value;
        if (IsNonFiniteText(text))
            return double.NaN;
        throw new UnreadableValueException(SlotKey(name, slot), text);
    }

    // Truncated toward zero; a number outside the int range throws. A number that is not finite is not usable
    // and reads as 0.
    int LoadInt(string name, out bool usable)
    {
        double value = LoadNumber(name);
        usable = !double.IsNaN(value);
        if (!usable)
            return 0;
        value = Math.Truncate(value);
        if (value < int.MinValue || value > int.MaxValue)
            throw new UnreadableValueException(SlotKey(name, slot), LoadString(name));
        return (int)value;
    }

    // The preference file is outside input: each value is taken within the range the game can use. A value
    // outside it is logged once, with its key and stored text, and replaced by the nearest usable one.
    // A value that is not stored at all reads as 0, as it always has, and is taken within range silently.
    // A stored text too long to read in a log line is told by its start and its length, and its control
    // characters by their numbers (a NUL would end the line's text).
    void LogSkipped(string name, string taken)
    {
        string stored = LoadString(name);
        if (stored.Length == 0)
            return;
        LogSkippedOnce(SlotKey(name, slot) + " = \"" + ShownStored(stored) + TextProfileValueTakenAs + taken);
    }

    // A stored text after its opening quote, with its closing one.
    static string ShownStored(string stored)
    {
        if (stored.Length > 64)
            return Shown(stored.Substring(0, 64)) + "\"... (" + stored.Length.ToString(CultureInfo.InvariantCulture) +
                   " characters)";
        return Shown(stored) + "\"";
    }

    static string Shown(string text)
    {
        StringBuilder shown = new StringBuilder(text.Length);
        foreach (char c in text)
            if (char.IsControl(c))
                shown.Append("\\u").Append(((int)c).ToString("X4", CultureInfo.InvariantCulture));
            else
                shown.Append(c);
        return shown.ToString();
    }

    // The menus load every slot again and again until the next save writes the usable values back: a bad
    // value is told once a run.
    static readonly System.Collections.Generic.HashSet<string> SkippedValuesLogged =
        new System.Collections.Generic.HashSet<string>();

    static void LogSkippedOnce(string what)
    {
        PrintOnce(TextProfileValueOutOfRange + what);
    }

    static void PrintOnce(string line)
    {
        if (SkippedValuesLogged.Add(line))
            PrintToLog(line);
    }

    int LoadInRange(string name, int low, int high)
    {
        bool usable;
        int value = LoadInt(name, out usable);
        if (usable && value >= low && value <= high)
            return value;
        int taken = value < low ? low : value > high ? high : value;
        LogSkipped(name, taken.ToString(CultureInfo.InvariantCulture));
        return taken;
    }

    // One of the three appearances a pilot can be created with (the pictures, cues and specials know no
    // other); anything else is the first.
    int LoadAppearance(string name)
    {
        bool usable;
        int value = LoadInt(name, out usable);
        if (usable && value >= 0 && value < AppearanceCount)
            return value;
        LogSkipped(name, "0");
        return 0;
    }

    // The target of the level loaded: a stored target the bar and the level-up cannot use (none, or beyond the
    // highest level's) is the level's own threshold.
    int LoadNextLevelExperience(string name)
    {
        bool usable;
        int value = LoadInt(name, out usable);
        if (usable && value > 0 && value <= LiteralExperienceLimit)
            return value;
        int taken = LevelTarget();
        LogSkipped(name, taken.ToString(CultureInfo.InvariantCulture));
        return taken;
    }

    // A time that is no number fails both tests and is skipped.
    float LoadSeconds(string name)
    {
        double value = LoadNumber(name);
        if (value >= 0 && value <= float.MaxValue)
            return (float)value;
        LogSkipped(name, "0");
        return 0;
    }

    // The codes taken: only the code letters have a card, a cell and a bonus; other characters are dropped.
    // The code letters as taken, and no more of them than the game can have offered: one at each level gained,
    // so maxLevel - 1 in all (more would add bonuses no pilot can earn, such as an armour no hit can pass).
    string LoadCodes(string name)
    {
        string text = LoadString(name);
        int offered = Mathf.Max(maxLevel - 1, 0);
        StringBuilder kept = new StringBuilder(Mathf.Min(text.Length, offered));
        foreach (char c in text)
            if (CodeCell(c.ToString()) >= 0 && kept.Length < offered)
                kept.Append(c);
        if (kept.Length == text.Length)
            return text;
        LogSkipped(name, "\"" + kept + "\"");
        return kept.ToString();
    }

    // The name as typed, without the characters the name lines cannot show (control characters such as line
    // breaks, and the replacement character a stored name reads with where its bytes were no text), and no
    // longer than they can show.
    string LoadName(string name)
    {
        string text = LoadString(name);
        string kept = UsableName(text);
        if (kept.Length == text.Length)
            return text;
        LogSkipped(name, "\"" + kept + "\"");
        keepStoredName = kept.Length == 0;
        return kept;
    }

    public static string UsableName(string text)
    {
        StringBuilder kept = new StringBuilder(Mathf.Min(text.Length, LiteralPilotNameLimit));
        foreach (char c in text)
            if (!char.IsControl(c) && c != LiteralReplacementCharacter && kept.Length < LiteralPilotNameLimit)
                kept.Append(c);
        return kept.ToString();
    }

    // A per-user count (kills of a kind): a stored count below 0 counts from 0, one at the top of the range
    // stays there.
    public static int GetUserCount(string name)
    {
        int value = GetUserInt(name);
        if (value >= 0)
            return value;
        LogSkippedOnce(UserKey(name) + " = " + value.ToString(CultureInfo.InvariantCulture) + TextProfileValueTakenAs + "0");
        return 0;
    }

    void SaveInt(string name, int value)
    {
        if ((double)(float)value == value)
            SaveFloat(name, value);
        else
            PlayerPrefs.SetInt(SlotKey(name, slot), value);
    }
}
