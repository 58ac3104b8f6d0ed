using ZelvoEngine;
using static Literals;

// Picture cards fanned out around a front card: each card shows one 128-pixel cell of a 1024-pixel sheet and
// carries an id (its cell number) and a label. Entry 0 of the card arrays is the front card; the cards'
// panel animators move them to the poses that Arrange hands out.
public class CardCarousel : MonoBehaviour
{
    const int kMaxCards = 64;
    const int kMenuLayer = 10;

    public int[] bannerIds = new int[23];
    public GameObject cardMaterial;
    public GameObject bannerMaterial;
    public GameObject[] cards;
    public int[] cardIds;
    public string[] cardLabels;
    public GameObject banner;
    public GameObject cursor;
    public string labelObjectName = ObjectNameCarouselLabel;
    public string[] idTexts;
    public GameObject extraObject;
    public bool bannerShown;
    public float cellSize = 128f;
    public int count;
    public int current;
    public bool extraShown;
    public bool extraHidden;

    static UiPanelAnimator AnimatorOf(GameObject quad)
    {
        return (UiPanelAnimator)quad.GetComponent(typeof(UiPanelAnimator));
    }

    GameObject CreateQuad(GameObject template, string name, Vector2 topLeft, float width, float height, Vector3 at)
    {
        return QuadMeshUtility.CreateQuadObject(gameObject, kMenuLayer, template, 1024f, name, topLeft.x, topLeft.y,
                                                width, height, at.x, at.y, at.z);
    }

    public void Clear()
    {
        cards = new GameObject[kMaxCards];
        cardIds = new int[kMaxCards];
        cardLabels = new string[kMaxCards];
        count = 0;
        current = 0;
        foreach (Transform child in transform)
            if (child.name != ObjectNameCarouselBanner)
                Object.Destroy(child.gameObject);
        ShowBanner(bannerShown);
        if (extraObject)
            extraObject.active = false;
        extraShown = false;
        extraHidden = false;
        if (cursor)
            Object.Destroy(cursor);
        Vector2 cell = CardCell(63);
        cell.y -= 2f;
        cursor = CreateQuad(cardMaterial, ObjectNameCarouselCursor, cell, cellSize, cellSize,
                            new Vector3(0f, -0.04f, 28f));
        cursor.transform.localScale = new Vector3(1.25f, 1.25f, 1.25f);
        AnimatorOf(cursor).fadeMode = true;
    }

    public void AddCard(int id, string label)
    {
        GameObject card = CreateQuad(cardMaterial, ObjectNameCarouselCard, CardCell(id), cellSize, cellSize,
                                     Vector3.zero);
        cards[count] = card;
        cardIds[count] = id;
        cardLabels[count] = label;
        count++;
        Arrange();
    }

    public void RotateForward()
    {
        GameObject card = cards[0];
        int id = cardIds[0];
        string label = cardLabels[0];
        for (int i = 1; i < count; i++)
        {
            cards[i - 1] = cards[i];
            cardIds[i - 1] = cardIds[i];
            cardLabels[i - 1] = cardLabels[i];
        }
        cards[count - 1] = card;
        cardIds[count - 1] = id;
        cardLabels[count - 1] = label;
        current++;
        if (current == count)
            current = 0;
        Arrange();
    }

    public void RotateBack()
    {
        GameObject card = cards[count - 1];
        int id = cardIds[count - 1];
        string label = cardLabels[count - 1];
        for (int i = count - 2; i >= 0; i--)
        {
            cards[i + 1] = cards[i];
            cardIds[i + 1] = cardIds[i];
            cardLabels[i + 1] = cardLabels[i];
        }
        cards[0] = card;
        cardIds[0] = id;
        cardLabels[0] = label;
        current--;
        if (current < 0)
            current = count - 1;
        Arrange();
    }

    public void SelectIndex(int index)
    {
        int d = current - index;
        if (d >= 0)
        {
            for (int i = 0; i < d; i++)
                RotateBack();
        }
        else
        {
            for (int i = 0; i < -d; i++)
                RotateForward();
        }
    }

    public bool HasLabel(string label)
    {
        for (int i = 0; i < count; i++)
            if (cardLabels[i] == label)
                return true;
        return false;
    }

    public void ShowBanner(bool show)
    {
        if (!banner)
        {
            banner = CreateQuad(bannerMaterial, ObjectNameCarouselBanner, new Vector2(2f, 2f), 446f, 82f,
                                new Vector3(0f, 0f, 0.5f));
            SheetQuad.SetLocalY(banner, 0.2f);
            SheetQuad.SetLocalZ(banner, -122f);
            banner.active = show;
        }
        bannerShown = show;
        Arrange();
    }

    public void SetExtraObject(GameObject extra)
    {
        extraObject = extra;
        extraObject.active = false;
        extraShown = false;
        extraHidden = false;
    }

    public void HideExtra()
    {
        if (!extraObject)
            return;
        extraObject.active = false;
        extraShown = false;
        extraHidden = false;
    }

    public void ToggleExtra()
    {
        if (!extraObject)
            return;
        if (extraShown)
        {
            extraObject.active = false;
            extraShown = false;
            extraHidden = true;
        }
        else
        {
            extraObject.active = true;
            extraShown = true;
        }
    }

    void SetOtherCardsActive(bool active)
    {
        for (int i = 1; i < count; i++)
            cards[i].active = active;
    }

    public void HideOtherCards()
    {
        SetOtherCardsActive(false);
    }

    public void ShowOtherCards()
    {
        SetOtherCardsActive(true);
    }

    public Vector2 CardCell(int id)
    {
        return new Vector2(id % 8 * cellSize, id / 8 * cellSize);
    }

    public Vector2 BannerCell(int id)
    {
        int k = IndexOfBannerId(id);
        int column = 1;
        int row = 11;
        if (k >= 0)
        {
            column = k / 12;
            row = k % 12;
        }
        return new Vector2(470f * column, 1024f - (82f * row + 2f * row));
    }

    public int IndexOfBannerId(int id)
    {
        for (int k = 0; k < bannerIds.Length; k++)
            if (bannerIds[k] == id)
                return k;
        return -1;
    }

    // The front card in the middle, the first half of the others fanned out to the left and the rest to the
    // right, each farther one deeper and more tilted.
    public void Arrange()
    {
        int n = count;
        int half = n / 2 + 1;
        float spread = 15.5f;
        int placed = 0;
        for (int j = 0; j < cards.Length; j++)
        {
            int i = placed;
            float l;
            float x;
            float z;
            if (i < half)
            {
                l = i;
                x = -55f * i;
                z = 30f + l * spread;
            }
            else
            {
                l = i - n;
                x = 55f * (n - i);
                z = 30f - l * spread;
            }
            float y = -0.05f * Mathf.Abs(l);
            if ((i + 1) % 2 == 0)
                spread -= 3.5f;
            if (!cards[j])
                continue;
            UiPanelAnimator animator = AnimatorOf(cards[j]);
            Vector3 pose = new Vector3(x, y, z);
            animator.restPosition = pose;
            animator.targetPosition = pose;
            float tilt = 0f;
            if (i != 0)
            {
                tilt = Random.Range(-8f, 8f);
                if (Mathf.Abs(tilt) < 3f)
                    tilt += 3f * Mathf.Sign(tilt);
            }
            animator.targetRotation = Quaternion.Euler(0f, tilt, 180f);
            animator.animating = true;
            animator.progress = 0f;
            placed++;
        }
        if (banner && banner.active && n >= 1)
        {
            TextMesh label = (TextMesh)GameObject.Find(labelObjectName).GetComponent(typeof(TextMesh));
            Vector2 picture;
            if (cardLabels[0] == LiteralNoCodesEntry)
            {
                label.text = TextNoCodesBanner;
                picture = BannerCell(36);
            }
            else
            {
                banner.active = true;
                label.text = idTexts[cardIds[0]];
                picture = BannerCell(cardIds[0]);
            }
            AnimatorOf(banner).SetFrameRect(picture.x, picture.y, true);
        }
        if (placed > 0)
        {
            UiPanelAnimator animator = AnimatorOf(cursor);
            animator.animating = true;
            animator.progress = 0f;
        }
    }
}
