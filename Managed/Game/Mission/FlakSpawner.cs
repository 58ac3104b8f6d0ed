using ZelvoEngine;
using static Literals;

// Flak above and around the player's craft while the opponents keep away; the farther they stay, the tighter
// the shells burst around the craft.
public class FlakSpawner : MonoBehaviour
{
    public MissionDirector director;
    public Transform player;
    public float spread;
    public float burstHeight;
    public float intervalTicks;
    public float extraDelay;
    public float shellTimer;
    public bool firing;

    public void Update()
    {
        Step(Time.deltaTime);
    }

    // One frame of deltaTime seconds: fire by the decision of the frame before, then decide anew.
    public void Step(float deltaTime)
    {
        if (firing)
        {
            shellTimer += deltaTime;
            if (intervalTicks / 60 + extraDelay < shellTimer)
            {
                FireShell();
                extraDelay = Random.Range(0.0f, 2.0f);
            }
        }
        float mean = director.meanOpponentDistance;
        if (mean < 90)
        {
            firing = false;
            return;
        }
        firing = true;
        spread = Mathf.Clamp(300 + (90 - mean), 30, 300);
    }

    public void FireShell()
    {
        if (!player)
            return;
        float x = Random.Range(-spread, spread);
        float z = Random.Range(-spread, spread);
        float y = Random.Range(burstHeight, burstHeight + 100);
        BurstEffect shell = director.SpawnEffect(player.position + new Vector3(x, y, z), 32, 32);
        shell.fadeRate = 0.3f;
        shell.keepAlive = true;
        shell.maxLife = 4;
        shell.impact = 50;
        shell.sharedSoundVariant = true;
        shell.tag = TagImpactBurst;
        shellTimer = 0;
        director.RefreshBursts();
    }
}
