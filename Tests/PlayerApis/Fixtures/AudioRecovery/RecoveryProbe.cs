using System.Runtime.InteropServices;
using ZelvoEngine;

// Each level plays a silent looping chord. The script leaves OpenAL an error of its own making three times, as
// a native plugin's call might: a listener gain below 0, which OpenAL refuses and keeps the error of until it
// is read. The first level plays the 0.8 s bell as looping compressed music; after the first error the script
// moves the music, which makes the music's queue again, and after the second it loads the second level, whose
// 96 kHz stereo clip gets its buffer as it loads. There, after a third error, the script plays that clip on a
// source the first level's released.
public class RecoveryProbe : MonoBehaviour
{
    const int AL_GAIN = 0x100A;

    [DllImport("libopenal.so.1")]
    static extern void alListenerf(int parameter, float value);

    static void LeaveOpenALError()
    {
        alListenerf(AL_GAIN, -1.0f);
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (Application.loadedLevel == 1)
        {
            AudioSource high = (AudioSource)GameObject.Find("High").GetComponent(typeof(AudioSource));
            if (frame == 75)
            {
                LeaveOpenALError();
                high.Play();
            }
            if (frame == 80)
                Debug.Log("high rate " + frame + ": length " + high.clip.length.ToString("F2") + ", playing " +
                          high.isPlaying);
            return;
        }
        AudioSource music = (AudioSource)GameObject.Find("Music").GetComponent(typeof(AudioSource));
        if (frame == 45)
            Debug.Log("short loop " + frame + ": playing " + music.isPlaying);
        if (frame == 50)
        {
            LeaveOpenALError();
            music.time = 0.2f;
        }
        if (frame == 55)
            Debug.Log("moved " + frame + ": time " + music.time.ToString("F2") + ", playing " + music.isPlaying);
        if (frame == 60)
        {
            LeaveOpenALError();
            Application.LoadLevel(1);
        }
    }
}
