using System.Collections;
using ZelvoEngine;
using static Literals;

// Three text lines announcing a wave: they fly in sideways while fading in, and out again while fading out.
// Each movement stops the other and carries on from the shared progress.
public class WaveBanner : MonoBehaviour
{
    public TextMesh[] lines = new TextMesh[0];
    public Vector3[] homePositions = new Vector3[0];
    public Vector3[] fromPositions = new Vector3[0];
    public Vector3[] toPositions = new Vector3[0];
    public float visibility;
    // The HUD's fade, which the banner follows: the menu opened over a mission fades it out with the HUD.
    public float hudAlpha = 1f;

    public void Start()
    {
        homePositions = new Vector3[lines.Length];
        fromPositions = new Vector3[lines.Length];
        toPositions = new Vector3[lines.Length];
        visibility = 0f;
        for (int i = 0; i < lines.Length; ++i)
        {
            SetLineAlpha(i, 0f);
            homePositions[i] = lines[i].transform.position;
            toPositions[i] = homePositions[i];
            fromPositions[i] = homePositions[i];
        }
    }

    public void SetTexts(string first, string second, string third)
    {
        lines[0].text = first;
        lines[1].text = second;
        lines[2].text = third;
    }

    public void Show()
    {
        DrawSidePositions(fromPositions);
        for (int i = 0; i < 3; ++i)
            toPositions[i] = homePositions[i];
        StopCoroutine(MethodNameFadeRoutineB);
        StartCoroutineByName(MethodNameFadeRoutineA);
    }

    public void Hide()
    {
        for (int i = 0; i < 3; ++i)
            fromPositions[i] = homePositions[i];
        DrawSidePositions(toPositions);
        StopCoroutine(MethodNameFadeRoutineA);
        StartCoroutineByName(MethodNameFadeRoutineB);
    }

    public void SetActiveAll(bool active)
    {
        foreach (TextMesh line in lines)
            line.gameObject.active = active;
    }

    public IEnumerator FlyInRoutine()
    {
        SetActiveAll(true);
        while (visibility < 1f)
        {
            visibility += 3f * Time.deltaTime;
            PlaceLines(visibility);
            yield return null;
        }
    }

    public IEnumerator FlyOutRoutine()
    {
        while (visibility > 0f)
        {
            visibility -= 3f * Time.deltaTime;
            PlaceLines(1f - visibility);
            yield return null;
        }
        SetActiveAll(false);
    }

    // Lines 0 and 2 to the left, line 1 to the right, 150 to 450 units beside their homes.
    void DrawSidePositions(Vector3[] positions)
    {
        float r0 = Random.Range(-150f, 150f);
        float r1 = Random.Range(-150f, 150f);
        float r2 = Random.Range(-150f, 150f);
        positions[0] = homePositions[0] + new Vector3(-300f - r0, 0f, 0f);
        positions[1] = homePositions[1] + new Vector3(300f + r1, 0f, 0f);
        positions[2] = homePositions[2] + new Vector3(-300f - r2, 0f, 0f);
    }

    void PlaceLines(float progress)
    {
        for (int i = 0; i < lines.Length; ++i)
        {
            SetLineAlpha(i, visibility);
            lines[i].transform.position = Vector3.Slerp(fromPositions[i], toPositions[i], progress);
        }
    }

    public void SetHudAlpha(float alpha)
    {
        hudAlpha = Mathf.Clamp01(alpha);
        for (int i = 0; i < lines.Length; ++i)
            SetLineAlpha(i, visibility);
    }

    void SetLineAlpha(int i, float alpha)
    {
        lines[i].renderer.material.color = new Color(255f, 255f, 255f, alpha * hudAlpha);
    }
}
