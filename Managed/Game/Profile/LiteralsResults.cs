// The results screen's texts.
public static partial class Literals
{
    public const string ObjectNameResultsTitle = "ResultsTitle";
    public const string ObjectNameResultsQuad1 = "ResultsQuad1";
    public const string ObjectNameResultsQuad2 = "ResultsQuad2";
    public const string ObjectNameResultsQuad3 = "ResultsQuad3";
    public const string ObjectNameResultsQuad4 = "ResultsQuad4";
    public const string ObjectNameResultsQuad5 = "ResultsQuad5";
    public const string ObjectNameResultsQuad6 = "ResultsQuad6";
    public const string ObjectNameResultsQuad7 = "ResultsQuad7";
    public const string ObjectNameResultsQuad8 = "ResultsQuad8";
    public const string ObjectNameResultsQuad9 = "ResultsQuad9";
    public const string ObjectNameResultsTimeHeader = "ResultsTimeHeader";
    public const string ObjectNameResultsStageHeader = "ResultsStageHeader";
    public const string ObjectNameResultsLevelUpMark = "ResultsLevelUpMark";
    public const string ObjectNameResultsPicture = "ResultsPicture";
    public const string ObjectNameResultsStageUp = "ResultsStageUp";
    public const string ObjectNameResultsStageDown = "ResultsStageDown";
    public const string ObjectNameResultsStageSame = "ResultsStageSame";
    public const string ObjectNameResultsBarEnd = "ResultsBarEnd";
    public const string ObjectNameResultsBarFill = "ResultsBarFill";

    public const string TextResultsStageTitle = "WAVES";
    public const string TextResultsTimeTitle = "TIMED";
    public const string TextStageScorePart1 = " (wave ";
    public const string TextStageScorePart2 = ", best ";
    public const string TextStageScoreEnd = ")";

    public const string KeyNameResultsLeft = "left";
    public const string KeyNameResultsRight = "right";

    public const string LiteralSecondsMark = "\"";
    public const string LiteralMinutesMark = "'";

    public const string UserKeyStageFlag = "StageFlag";
    public const string UserKeyTimeFlag = "TimeFlag";
}
