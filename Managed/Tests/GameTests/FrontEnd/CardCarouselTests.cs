using ZelvoEngine;

namespace ZelvoTests
{
    public static class CardCarouselTests
    {
        static CardCarousel MakeCarousel(FrontEndScene scene, int cards)
        {
            GameObject made = scene.Track((GameObject)Object.Instantiate(scene.carouselPrefab));
            CardCarousel carousel = (CardCarousel)made.GetComponent(typeof(CardCarousel));
            carousel.Clear();
            for (int i = 0; i < cards; i++)
                carousel.AddCard(i, "card " + i);
            return carousel;
        }

        static UiPanelAnimator Animator(GameObject card)
        {
            return (UiPanelAnimator)card.GetComponent(typeof(UiPanelAnimator));
        }

        public static void TestPosesOfFiveCards()
        {
            // x, z and l (y = -0.05 |l|) of each place, front card first.
            float[][] poses = {
                new float[] {0f, 30f, 0f},     new float[] {-55f, 45.5f, 1f}, new float[] {-110f, 54f, 2f},
                new float[] {110f, 54f, -2f},  new float[] {55f, 38.5f, -1f},
            };
            using (FrontEndScene scene = FrontEndScene.Carousel())
            {
                CardCarousel carousel = MakeCarousel(scene, 5);
                for (int i = 0; i < poses.Length; i++)
                {
                    UiPanelAnimator animator = Animator(carousel.cards[i]);
                    Vector3 expected = new Vector3(poses[i][0], -0.05f * Mathf.Abs(poses[i][2]), poses[i][1]);
                    Check.Equal(expected, animator.targetPosition, "place " + i);
                    Check.Equal(expected, animator.restPosition, "rest of place " + i);
                    Check.True(animator.animating && animator.progress == 0f, "place " + i + " animates");
                    float tilt = animator.targetRotation.eulerAngles.y;
                    tilt = tilt > 180f ? tilt - 360f : tilt;
                    if (i == 0)
                        Check.True(Mathf.Abs(tilt) < 0.01f, "the front card is not tilted");
                    else
                        Check.True(Mathf.Abs(tilt) >= 2.99f && Mathf.Abs(tilt) <= 8.01f, "tilt of place " + i);
                }
                Check.True(Animator(carousel.cursor).fadeMode && Animator(carousel.cursor).animating, "cursor");
            }
        }

        public static void TestRotationsKeepTheCardsTogether()
        {
            using (FrontEndScene scene = FrontEndScene.Carousel())
            {
                CardCarousel carousel = MakeCarousel(scene, 4);
                GameObject front = carousel.cards[0];
                carousel.RotateForward();
                Check.Equal(1, carousel.current, "forward");
                Check.True(carousel.cards[3] == front && carousel.cardIds[3] == 0 && carousel.cardLabels[3] == "card 0",
                           "the front card goes last");
                carousel.RotateBack();
                carousel.RotateBack();
                Check.Equal(3, carousel.current, "back wraps");
                Check.Equal("card 3", carousel.cardLabels[0], "the last card comes to the front");
                carousel.current = 1;
                carousel.SelectIndex(3);
                Check.Equal(3, carousel.current, "select forward");
                carousel.SelectIndex(0);
                Check.Equal(0, carousel.current, "select back");
                Check.True(carousel.HasLabel("card 2") && !carousel.HasLabel("card 4"), "labels");
            }
        }

        public static void TestCellsAndBanner()
        {
            using (FrontEndScene scene = FrontEndScene.Carousel())
            {
                CardCarousel carousel = MakeCarousel(scene, 2);
                Check.Equal(new Vector2(896f, 896f), carousel.CardCell(63), "card cell 63");
                Check.Equal(new Vector2(384f, 128f), carousel.CardCell(11), "card cell 11");
                for (int k = 0; k < carousel.bannerIds.Length; k++)
                    carousel.bannerIds[k] = 100 + k;
                Check.Equal(new Vector2(470f, 940f), carousel.BannerCell(113), "14th banner entry");
                Check.Equal(new Vector2(0f, 1024f), carousel.BannerCell(100), "first banner entry");
                Check.Equal(new Vector2(470f, 100f), carousel.BannerCell(7), "an id not in the table");
                Check.Equal(-1, carousel.IndexOfBannerId(7), "absent id");

                carousel.ShowBanner(true);
                TextMesh label = (TextMesh)GameObject.Find(Literals.ObjectNameCarouselLabel).GetComponent(typeof(TextMesh));
                Check.Equal("card 0", label.text, "the banner names the front card");
                carousel.ShowBanner(false);
                Check.True(carousel.banner.active, "a banner once made stays visible");
                carousel.Clear();
                carousel.AddCard(3, Literals.LiteralNoCodesEntry);
                Check.Equal(Literals.TextNoCodesBanner, label.text, "no codes");
            }
        }

        public static void TestExtraObject()
        {
            using (FrontEndScene scene = FrontEndScene.Carousel())
            {
                CardCarousel carousel = MakeCarousel(scene, 2);
                GameObject extra = scene.Make("extra");
                carousel.SetExtraObject(extra);
                Check.True(!extra.active, "set hides it");
                carousel.ToggleExtra();
                Check.True(extra.active && carousel.extraShown && !carousel.extraHidden, "first toggle shows");
                carousel.ToggleExtra();
                Check.True(!extra.active && !carousel.extraShown && carousel.extraHidden, "second toggle hides");
                carousel.HideExtra();
                Check.True(!carousel.extraHidden, "hide clears both flags");
                carousel.HideOtherCards();
                Check.True(carousel.cards[0].active && !carousel.cards[1].active, "other cards hidden");
                carousel.ShowOtherCards();
                Check.True(carousel.cards[1].active, "other cards shown");
            }
        }
    }
}
