using ZelvoEngine;

// The listener's pause and volume over three looping sources (a chord, compressed music and a chime the
// script pauses first, which holds its place on its source), its velocity update mode, and the clips'
// length and readiness; each logged.
public class ListenerProbe : MonoBehaviour
{
    AudioSource chord;
    AudioSource music;
    AudioSource chime;

    static AudioSource SourceOf(string name)
    {
        return (AudioSource)GameObject.Find(name).GetComponent(typeof(AudioSource));
    }

    static string Clip(AudioSource source)
    {
        return source.clip.name + " " + source.clip.length.ToString("F2") + " " + source.clip.isReadyToPlay;
    }

    string State()
    {
        return "pause " + AudioListener.pause + ", playing " + chord.isPlaying + " " + music.isPlaying + " " +
               chime.isPlaying;
    }

    void Start()
    {
        chord = SourceOf("Chord");
        music = SourceOf("Music");
        chime = SourceOf("Chime");
    }

    void Update()
    {
        AudioListener listener = (AudioListener)GetComponent(typeof(AudioListener));
        switch (Time.frameCount)
        {
        case 5:
            Debug.Log("clips " + Clip(chord) + ", " + Clip(music) + ", " + Clip(chime));
            Debug.Log("mode " + listener.velocityUpdateMode);
            break;
        case 10:
            chime.Pause();
            break;
        case 12:
            Debug.Log("before the pause: " + State());
            break;
        case 15:
            AudioListener.pause = true;
            Debug.Log("paused: " + State());
            break;
        case 30:
            AudioListener.pause = false;
            Debug.Log("resumed: " + State());
            break;
        case 31:
            Debug.Log("after the pause: " + State());
            break;
        case 40:
            AudioListener.volume = 0;
            Debug.Log("volume " + AudioListener.volume.ToString("F2"));
            break;
        case 50:
            AudioListener.volume = 0.5f;
            Debug.Log("volume " + AudioListener.volume.ToString("F2"));
            listener.velocityUpdateMode = AudioVelocityUpdateMode.Fixed;
            Debug.Log("mode " + listener.velocityUpdateMode);
            listener.velocityUpdateMode = (AudioVelocityUpdateMode)7;
            Debug.Log("mode " + (int)listener.velocityUpdateMode);
            break;
        }
    }
}
