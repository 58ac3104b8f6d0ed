// Literal texts of the effects and the sound.
public static partial class Literals
{

    public const string MethodNameFadeIn = nameof(AudioDirector.FadeIn);
    public const string MethodNameFadeOut = nameof(AudioDirector.FadeOut);
    public const string MethodNameFadeRoutineA = nameof(WaveBanner.FlyInRoutine);
    public const string MethodNameFadeRoutineB = nameof(WaveBanner.FlyOutRoutine);
    public const string MethodNameTimedStepRoutine = nameof(UiPanelAnimator.FadeSwitchRoutine);

    public const string TextExplosionLogBank = "Explosion sound: bank ";
    public const string TextExplosionLogClips = ", clips ";
    public const string TextExplosionLogTime = ", at ";
    public const string TextUnknownSpecialCue = "No cue for special ability ";
}
