using ZelvoEngine;

// Tells the looping chord's time at frames 10, 25 and 40, slowing the game to a tenth at frame 10 and to a
// millionth at frame 25: the time scale slows the game, not its sound.
public class ScaleProbe : MonoBehaviour
{
    AudioSource chord;

    void Start()
    {
        chord = (AudioSource)GetComponent(typeof(AudioSource));
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == 10 || frame == 25 || frame == 40)
            Debug.Log("chord " + frame + ": " + chord.time.ToString("F3") + ", playing " + chord.isPlaying);
        if (frame == 10)
            Time.timeScale = 0.1f;
        if (frame == 25)
            Time.timeScale = 0.000001f;
    }
}
