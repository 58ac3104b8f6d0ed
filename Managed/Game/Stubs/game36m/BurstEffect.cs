using ZelvoEngine;

public class BurstEffect : MonoBehaviour
{
    public int framesLeft = 6;
    public float scale = 1;
    public float life = 1;
    public float frameInterval = 0.5f;
    public float fadeRate = 1;
    public float frameWidth = 64;
    public float frameHeight = 64;
    public int framesPerVariant = 8;
    public int firstFrame = 64;
    public int variantCount = 8;
    public bool fadeWhenDone = true;
    public bool grow = true;
    public bool presetByCaller;
    public bool playSharedSound;
    public bool sharedSoundVariant;
    public bool passPayload;
    public float maxLife = 3.5f;
    public bool keepAlive;
    public float impact;

    public void BuildQuad()
    {
    }

    public void Burst(int count, Vector3 direction, float spread)
    {
    }

    public void Scatter(int count)
    {
    }

    public void PickVariant()
    {
    }

    public void Restart()
    {
    }
}
