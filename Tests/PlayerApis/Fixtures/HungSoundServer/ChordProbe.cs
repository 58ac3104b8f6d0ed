using ZelvoEngine;

// Tells every 30th frame whether the looping chord plays: the game goes on, whatever its output does.
public class ChordProbe : MonoBehaviour
{
    AudioSource chord;

    void Start()
    {
        chord = (AudioSource)GetComponent(typeof(AudioSource));
    }

    void Update()
    {
        if (Time.frameCount % 30 == 0)
            Debug.Log("chord " + Time.frameCount + ": playing " + chord.isPlaying);
    }
}
