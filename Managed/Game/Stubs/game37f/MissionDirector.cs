using ZelvoEngine;

public class MissionDirector : MonoBehaviour
{
    public Craft playerCraft;
    public ProfileStore profile;
    public SoundBank soundBank;
    public AudioDirector audioDirector;
    public float elapsed;
    public int sessionCount1;
    public int sessionCount2;
    public int sessionCount3;
    public int sessionCount4;
    public int startWave;
    public int startLevel;
    public bool running;
    public bool manoeuvreFlag1;
    public bool manoeuvreFlag2;
    public bool manoeuvreFlag3;
    public bool manoeuvreFlag4;

    public void StartWaveMode()
    {
    }

    public void StartTimedMode()
    {
    }

    public void RestartSession()
    {
    }

    public void CloseMenu()
    {
    }

    public void LoadMenuLevel()
    {
    }
}
