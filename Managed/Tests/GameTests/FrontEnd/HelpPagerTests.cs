using ZelvoEngine;

namespace ZelvoTests
{
    public static class HelpPagerTests
    {
        public static void TestPagesTurnAndTheLastTouchCloses()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                HelpPager pager = scene.pager;
                GameObject hidden = pager.hiddenWhileOpen[0].gameObject;
                scene.menu.inputEnabled = false;
                pager.Open();
                Check.True(pager.isOpen && pager.pagerCamera.enabled && !hidden.active, "open");
                Check.Equal(0f, pager.targetX, "opening targets x 0");
                GameObject[] built = (GameObject[])pager.pages.Clone();
                pager.NextPage(0, 0);
                pager.NextPage(0, 0);
                Check.Equal(478f, pager.targetX, "the third page's world x");
                pager.NextPage(0, 0);
                Check.True(pager.isOpen && !scene.menu.inputEnabled, "still open on the last page");
                pager.NextPage(0, 0);
                Check.True(!pager.isOpen && !pager.pagerCamera.enabled && hidden.active, "closed");
                Check.True(scene.menu.inputEnabled, "the menu has its input back");

                pager.Open();
                Check.Equal(0, pager.pageIndex, "reopened at the first page");
                for (int i = 0; i < 4; i++)
                    Check.True(pager.pages[i] == built[i], "page " + i + " not built again");
            }
        }
    }
}
