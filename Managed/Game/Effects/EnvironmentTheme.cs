using ZelvoEngine;

// Puts one of three scenery variants in the normal or the alternate theme on the scenery materials and the
// camera, and keeps its own object, the ground, on the grid point nearest to the followed object.
public class EnvironmentTheme : MonoBehaviour
{
    public Camera viewCamera;
    public Texture alternateSceneryTexture2;
    public Texture sceneryTexture2;
    public Texture alternateSceneryTexture1;
    public Texture sceneryTexture1;
    public Texture alternateSceneryTexture3;
    public Texture sceneryTexture3;
    public Texture[] variantTextures = new Texture[0];
    public Texture[] alternateVariantTextures = new Texture[0];
    public Material sceneryMaterial4;
    public Material variantMaterial;
    public Material sceneryMaterial1;
    public Material sceneryMaterial2;
    public Material sceneryMaterial3;
    public Component followTarget;
    public StreakField streakField;
    public ScreenShower shower;
    public float cellSize;
    public float groundHeight;
    public Color normalBackground;
    public Color alternateBackground;
    public bool alternateTheme;
    public int lastCellX;
    public int lastCellZ;

    public void ApplyTheme(int index, bool alternate)
    {
        if (alternate)
            PutOnScenery(alternateVariantTextures[index], alternateSceneryTexture1, alternateSceneryTexture2,
                         alternateSceneryTexture3, alternateBackground);
        else
            PutOnScenery(variantTextures[index], sceneryTexture1, sceneryTexture2, sceneryTexture3,
                         normalBackground);
        shower.active = alternate;
        streakField.ClearChildren();
        streakField.enabled = false;
        alternateTheme = alternate;
    }

    void PutOnScenery(Texture variant, Texture scenery1, Texture scenery2, Texture scenery3, Color background)
    {
        variantMaterial.mainTexture = variant;
        sceneryMaterial1.mainTexture = scenery1;
        sceneryMaterial2.mainTexture = scenery2;
        sceneryMaterial3.mainTexture = scenery3;
        sceneryMaterial4.mainTexture = scenery3;
        viewCamera.backgroundColor = background;
    }

    public void Update()
    {
        Vector3 p = followTarget.transform.position;
        int cx = Mathf.RoundToInt(p.x / cellSize);
        int cz = Mathf.RoundToInt(p.z / cellSize);
        if (cx != lastCellX || cz != lastCellZ)
            transform.position = new Vector3(cx * cellSize, groundHeight, cz * cellSize);
        lastCellX = cx;
        lastCellZ = cz;
    }
}
