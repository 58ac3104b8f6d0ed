// The game's literal texts, one table: names of scene objects (ObjectName), tags (Tag), preference keys
// (PrefKey, UserKey), coroutine names (MethodName, always nameof the method), shown or logged texts (Text),
// key names and codes (KeyName, Literal). The content tool writes its levels from the same table.
public static partial class Literals
{
    public const string ObjectNameGameController = "GameController";
    public const string ObjectNameMusic = "Music";

    public const string TagCraft = "Craft";
    public const string TagImpactBurst = "ImpactBurst";
    public const string TagSpentBurst = "SpentBurst";
    public const string TagDestroyed = "Destroyed";
}
