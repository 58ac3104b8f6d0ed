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

    public const string LiteralCode6 = "a";
    public const string LiteralCode7 = "b";
    public const string LiteralCode8 = "c";
    public const string LiteralCode9 = "d";
    public const string LiteralCode10 = "e";
    public const string LiteralCode14 = "f";
    public const string LiteralCode15 = "g";
    public const string LiteralCode16 = "h";
    public const string LiteralCode17 = "i";
    public const string LiteralCode18 = "j";
    public const string LiteralCode22 = "k";
    public const string LiteralCode23 = "l";
    public const string LiteralCode24 = "m";
    public const string LiteralCode25 = "n";
    public const string LiteralCode26 = "o";
    public const string LiteralCode30 = "p";
    public const string LiteralCode31 = "q";
    public const string LiteralCode32 = "r";
    public const string LiteralCode33 = "s";
    public const string LiteralCode34 = "t";

    // The most experience the rows and the bar can show (six digits): also the top level's target, never passed.
    public const int LiteralExperienceLimit = 999999;

    // The longest pilot name the menu and the results can show on their name lines.
    public const int LiteralPilotNameLimit = 12;
    // What a stored text reads with in place of bytes that were no text.
    public const char LiteralReplacementCharacter = '\uFFFD';

    public const string TextProfileLoadFailed = "The profile could not be read";
    public const string TextProfileUnreadableValue = ": the stored value ";
    public const string TextProfileInSlot = " of slot ";
    public const string TextProfileValueOutOfRange = "A stored profile value the game cannot use was skipped: ";
    public const string TextProfileValueTakenAs = ", taken as ";
    public const string TextProfileSaveRefused =
        "The profile slot holds values that could not be read; they are kept and nothing is saved over them";
}
