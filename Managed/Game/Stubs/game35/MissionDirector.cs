using ZelvoEngine;

public class MissionDirector : MonoBehaviour
{
    public GameObject[] crafts;
    public Craft playerCraft;
    public HudController hud;
    public MenuController menu;
    public ProfileStore profile;
    public SoundBank soundBank;
    public AudioDirector audioDirector;
    public int sessionCount1;
    public int sessionCount2;
    public int sessionCount3;
    public int sessionCount4;
    public bool manoeuvreFlag1;
    public bool manoeuvreFlag2;
    public bool manoeuvreFlag3;
    public bool manoeuvreFlag4;

    public void FailMission()
    {
    }

    public void OpenMenu()
    {
    }

    public void AddScore(int points)
    {
    }

    public void SpawnHitSpark(Vector3 position)
    {
    }

    public BurstEffect SpawnEffect(Vector3 position, float minScale, float maxScale)
    {
        return null;
    }

    public bool SpawnEffectA(Vector3 position, Vector3 direction, float spread, float minScale, float maxScale)
    {
        return true;
    }

    public void CountShatteredCraft(GameObject craftObject)
    {
    }

    public void OnTargetDestroyed(GameObject craftObject, float delay)
    {
    }
}
