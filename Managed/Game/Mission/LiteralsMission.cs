// The mission's texts: scene objects it finds or names, per-user keys, coroutine names and the banner's words.
public static partial class Literals
{
    public const string ObjectNameSceneryRoot = "SceneryRoot";
    public const string ObjectNameEnvironment = "Environment";
    public const string ObjectNameMenuPivot = "MenuPivot";
    public const string ObjectNameOpponentPrefix = "Opponent";
    public const string ObjectNameOpponentSeparator = "_";
    public const string ObjectNameMarker = "Marker";
    public const string ObjectNameMarkerFrame = "MarkerFrame";
    public const string ObjectNameMarkerIcon = "MarkerIcon";

    public const string UserKeyManoeuvreFlag1 = "ManoeuvreFlag1";
    public const string UserKeyManoeuvreFlag2 = "ManoeuvreFlag2";
    public const string UserKeyManoeuvreFlag3 = "ManoeuvreFlag3";
    public const string UserKeyManoeuvreFlag4 = "ManoeuvreFlag4";
    public const string UserKeyKillsKind1 = "KillsKind1";
    public const string UserKeyKillsKind2 = "KillsKind2";
    public const string UserKeyKillsKind3 = "KillsKind3";
    public const string UserKeyKillsKind4 = "KillsKind4";

    public const string MethodNameShowMenu = nameof(MissionDirector.ShowMenuRoutine);
    public const string MethodNameHideMenu = nameof(MissionDirector.HideMenuRoutine);

    public const string LiteralKeyOpenMenu = "m";
    public const string LiteralKeyCloseMenu = "n";
    public const string LiteralKeyShowBanner = "b";
    public const string LiteralKeyHideBanner = "v";
    public const string LiteralTableSeparator = ",";

    public const string TextWeightsBelowOne = "Spawn weights add up to less than 1: ";
    public const string TextNoOpponentSpawned = "No opponent spawned";
    public const string TextNoSpawnRoot = "No spawn root in the scene";
    public const string TextWavePrefix = "Wave ";
    public const string TextOpponentSingular = " opponent";
    public const string TextOpponentPlural = " opponents";
    public const string TextKillsSuffix = " to destroy";
}
