// Literal texts of the profile store: the value names of a save slot, the unlock codes and the messages.
public static partial class Literals
{
    public const string LiteralKeySeparator = "_";

    public const string PrefKeyAppearance = "Appearance";
    public const string PrefKeyPilotName = "PilotName";
    public const string PrefKeyStage = "Stage";
    public const string PrefKeyBestStage = "BestStage";
    public const string PrefKeyProgressTotal = "ProgressTotal";
    public const string PrefKeyCounterA = "CounterA";
    public const string PrefKeyLevel = "Level";
    public const string PrefKeyExperience = "Experience";
    public const string PrefKeyNextLevelExperience = "NextLevelExperience";
    public const string PrefKeyTotalA = "TotalA";
    public const string PrefKeyTotalB = "TotalB";
    public const string PrefKeyTotalC = "TotalC";
    public const string PrefKeySessionsEnded = "SessionsEnded";
    public const string PrefKeyTotalD = "TotalD";
    public const string PrefKeyTotalE = "TotalE";
    public const string PrefKeyPlaySeconds = "PlaySeconds";
    public const string PrefKeyBestResult = "BestResult";
    public const string PrefKeySlotUsed = "SlotUsed";
    public const string PrefKeyMultiplier1 = "Multiplier1";
    public const string PrefKeyMultiplier2 = "Multiplier2";
    public const string PrefKeyMultiplier3 = "Multiplier3";
    public const string PrefKeyMultiplier4 = "Multiplier4";
    public const string PrefKeyMultiplier5 = "Multiplier5";
    public const string PrefKeyMultiplier6 = "Multiplier6";
    public const string PrefKeyMultiplier7 = "Multiplier7";
    public const string PrefKeyMultiplier8 = "Multiplier8";
    public const string PrefKeyMultiplier9 = "Multiplier9";
    public const string PrefKeyUnlockCodes = "UnlockCodes";

    public const string LiteralCode6 = "A";
    public const string LiteralCode7 = "B";
    public const string LiteralCode8 = "C";
    public const string LiteralCode9 = "D";
    public const string LiteralCode10 = "E";
    public const string LiteralCode14 = "F";
    public const string LiteralCode15 = "G";
    public const string LiteralCode16 = "H";
    public const string LiteralCode17 = "I";
    public const string LiteralCode18 = "J";
    public const string LiteralCode22 = "K";
    public const string LiteralCode23 = "L";
    public const string LiteralCode24 = "M";
    public const string LiteralCode25 = "N";
    public const string LiteralCode26 = "O";
    public const string LiteralCode30 = "P";
    public const string LiteralCode31 = "Q";
    public const string LiteralCode32 = "R";
    public const string LiteralCode33 = "S";
    public const string LiteralCode34 = "T";

    public const string TextProfileLoadFailed = "The profile could not be read";
    public const string TextProfileSaveRefused =
        "The profile slot holds values that could not be read; they are kept and nothing is saved over them";
}
