using ZelvoEngine;

namespace ZelvoTests
{
    public static class ModeSelectPanelTests
    {
        // The screen pixel of a layout point on this screen.
        static Vector2 ScreenPoint(float x, float y)
        {
            return new Vector2(x * Screen.width / 480f, y * Screen.height / 320f);
        }

        static bool InCentre(Vector2 p)
        {
            return 155f < p.y && p.y < 274f && 174f < p.x && p.x < 302f;
        }

        // Touches come in screen pixels; the regions are in the layout. The panel used to test the raw pixels.
        public static void TestTouchesAreTestedInTheLayout()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                Vector2 centre = ScreenPoint(240f, 200f);
                Check.True(!InCentre(centre), "on this screen the raw pixels of the centre lie outside it");
                scene.modePanel.active = true;
                scene.modePanel.HandleTouch(centre, iPhoneTouchPhase.Began);
                Check.True(scene.modePanel.modeHighlight.active, "a centre touch shows the highlight");
                scene.modePanel.HandleTouch(centre, iPhoneTouchPhase.Moved);
                Check.True(scene.modePanel.modeHighlight.active, "a moving touch is only logged");
                scene.modePanel.HandleScreenTap(ScreenPoint(30f, 300f));
                Check.True(!scene.modePanel.active && scene.menu.inputEnabled, "the back corner");
                Check.True(!scene.modePanel.modeHighlight.active, "and the highlight is hidden");
            }
        }

        public static void TestChoosingAMode()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                ModeSelectPanel panel = scene.modePanel;
                TextMesh label = (TextMesh)panel.modeLabel.GetComponent(typeof(TextMesh));
                Check.Equal(Literals.TextResultsStageTitle, label.text, "waves in front at first");
                Check.True(panel.wavePicture.active && !panel.timedPicture.active, "wave picture");

                panel.active = true;
                panel.HandleTap(240, 200);
                panel.HandleTap(150, 200);
                Check.True(!panel.modeHighlight.active && panel.active, "an arrow cancels the first centre tap");
                Check.Equal(Literals.TextResultsTimeTitle, label.text, "timed in front");
                Check.True(!panel.wavePicture.active && panel.timedPicture.active, "timed picture");
                panel.HandleTap(240, 200);
                Check.True(panel.active, "one centre tap only shows the highlight");
                panel.HandleTap(240, 200);
                Check.True(!panel.active, "the second centre tap starts the mode");

                panel.active = true;
                panel.HandleTap(450, 300);
                Check.True(!panel.active && !panel.modeHighlight.active, "the start corner starts at once");

                panel.active = true;
                scene.director.running = true;
                panel.ConfirmSelection();
                Check.True(panel.active, "a confirmation during a session does nothing");
            }
        }
    }
}
