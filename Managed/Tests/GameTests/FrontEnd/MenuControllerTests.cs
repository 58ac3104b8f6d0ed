using ZelvoEngine;

namespace ZelvoTests
{
    public static class MenuControllerTests
    {
        public static void TestFixtureBuildsTheMenu()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                Check.True(scene.menu.codeCountMarks[3] != null, "the code row is built");
                Check.Equal(6, scene.menu.profileButtonCount, "profile buttons");
                Check.Equal(3, scene.SlotPanel.count, "one card per slot");
                Check.Equal(2, scene.ModeSelector.count, "two modes");
            }
        }
    }
}
