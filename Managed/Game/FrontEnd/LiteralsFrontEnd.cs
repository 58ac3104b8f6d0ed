// The front end's texts: menu, mode selection, help pages, carousel and title screen.
public static partial class Literals
{
    public const string ObjectNameHelpPager = "HelpPager";
    public const string ObjectNameMenuObject = "Menu";
    public const string ObjectNameSlotCaption = "SlotCaption";
    public const string ObjectNameCodeCaption = "CodeCaption";
    public const string ObjectNameSlotPanel = "SlotPanel";
    public const string ObjectNameCodePanel = "CodePanel";
    public const string ObjectNamePilotPicture0 = "PilotPicture0";
    public const string ObjectNamePilotPicture1 = "PilotPicture1";
    public const string ObjectNamePilotPicture2 = "PilotPicture2";
    public const string ObjectNameMenuBanner = "MenuBanner";
    public const string ObjectNameMenuBadge = "MenuBadge";
    public const string ObjectNameMenuCorner = "MenuCorner";
    public const string ObjectNameSessionButtonA = "SessionButtonA";
    public const string ObjectNameSessionButtonB = "SessionButtonB";
    public const string ObjectNameIdleButtonA = "IdleButtonA";
    public const string ObjectNameIdleButtonB = "IdleButtonB";
    public const string ObjectNameHiddenButton = "HiddenButton";
    public const string ObjectNameCodeButton = "CodeButton";
    public const string ObjectNameStatsBackground = "StatsBackground";
    public const string ObjectNameArrowBack = "ArrowBack";
    public const string ObjectNameArrowLeft = "ArrowLeft";
    public const string ObjectNameArrowRight = "ArrowRight";
    public const string ObjectNameDeleteButton = "DeleteButton";
    public const string ObjectNameDeleteConfirm = "DeleteConfirm";
    public const string ObjectNameCodeHighlight = "CodeHighlight";
    public const string ObjectNameCodeViewMark = "CodeViewMark";
    public const string ObjectNameCodeChooseMark = "CodeChooseMark";
    public const string ObjectNameCodeBanner = "CodeBanner";
    public const string ObjectNameCodeFrame = "CodeFrame";
    public const string ObjectNameCodeDivider = "CodeDivider";
    public const string ObjectNameCodeCount0 = "CodeCount0";
    public const string ObjectNameCodeCount1 = "CodeCount1";
    public const string ObjectNameCodeCount2 = "CodeCount2";
    public const string ObjectNameCodeCount3 = "CodeCount3";

    public const string ObjectNameModeCorner = "ModeCorner";
    public const string ObjectNameModeFrame = "ModeFrame";
    public const string ObjectNameModePictureWaves = "ModePictureWaves";
    public const string ObjectNameModePictureTimed = "ModePictureTimed";
    public const string ObjectNameModeHighlight = "ModeHighlight";
    public const string ObjectNameModeSelector = "ModeSelector";

    public const string ObjectNameHelpPage1 = "HelpPage1";
    public const string ObjectNameHelpPage2 = "HelpPage2";
    public const string ObjectNameHelpPage3 = "HelpPage3";
    public const string ObjectNameHelpPage4 = "HelpPage4";

    public const string ObjectNameCarouselLabel = "CarouselLabel";
    public const string ObjectNameCarouselBanner = "CarouselBanner";
    public const string ObjectNameCarouselCursor = "CarouselCursor";
    public const string ObjectNameCarouselCard = "CarouselCard";

    public const string ObjectNameTitleBackground = "TitleBackground";
    public const string ObjectNameTitleDrifterA = "TitleDrifterA";
    public const string ObjectNameTitleDrifterB = "TitleDrifterB";
    public const string ObjectNameTitleDrifterC = "TitleDrifterC";
    public const string ObjectNameTitleDrifterD = "TitleDrifterD";
    public const string ObjectNameTitleDrifterE = "TitleDrifterE";
    public const string ObjectNameTitleDrifterF = "TitleDrifterF";
    public const string ObjectNameTitleDecor1 = "TitleDecor1";
    public const string ObjectNameTitleDecor2 = "TitleDecor2";
    public const string ObjectNameTitleDecor3 = "TitleDecor3";
    public const string ObjectNameTitleButton0 = "TitleButton0";
    public const string ObjectNameTitleButton1 = "TitleButton1";
    public const string ObjectNameTitleButton2 = "TitleButton2";
    public const string ObjectNameTitleButton3 = "TitleButton3";
    public const string ObjectNameTitlePanel = "TitlePanel";
    public const string ObjectNameTitleIntro = "TitleIntro";
    public const string ObjectNameTitlePage0 = "TitlePage0";
    public const string ObjectNameTitlePage1 = "TitlePage1";

    public const string TextSlotCaptionIdle = "CHOOSE YOUR PILOT";
    public const string TextSlotCaptionSession = "CURRENT PILOT";
    public const string TextChooseAppearanceCaption = "CHOOSE YOUR LOOK";
    public const string TextChooseCodeCaption = "CHOOSE A CODE";
    public const string TextCodesTakenCaption = "CODES TAKEN";
    public const string TextNoCodesBanner = "NO CODES YET";
    public const string TextTouchLogPrefix = "touch ";

    public const string MethodNameSlideToColumn = nameof(MenuController.SlideToColumn);
    public const string MethodNameSlideToRow = nameof(MenuController.SlideToRow);
    public const string MethodNamePressPulse = nameof(MenuController.PressPulse);
    public const string MethodNameCodePulse = nameof(MenuController.CodePulse);
    public const string MethodNameNameEntry = nameof(MenuController.NameEntry);
    public const string MethodNameScrollRoutine = nameof(HelpPager.ScrollPages);
    public const string MethodNameDarken = nameof(TitleSequence.Darken);
    public const string MethodNameLighten = nameof(TitleSequence.Lighten);
    public const string MethodNameHideIntro = nameof(TitleSequence.HideIntro);
    public const string MethodNameShowPanel = nameof(TitleSequence.ShowPanel);
    public const string MethodNameStartGame = nameof(TitleSequence.StartGame);
    public const string MethodNameShowPage = nameof(TitleSequence.ShowPage);

    public const string UserKeyAppearancesTaken = "AppearancesTaken";
    public const string UserKeyCodesTaken = "CodesTaken";

    public const string LiteralKeyQuickStart = "q";
    public const string LiteralKeyMenuPolled = "m";
    public const string LiteralKeyNextPage = "n";
    public const string LiteralModeWaves = "waves";
    public const string LiteralModeTimed = "timed";
    public const string LiteralNoCodesEntry = "none";
    public const string LiteralFixedCountCodes = LiteralCode8 + LiteralCode9 + LiteralCode10;
    public const string LiteralOverlayColorProperty = "_Color";
}
