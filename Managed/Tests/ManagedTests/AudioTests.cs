using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class AudioTests
    {
        static AudioSource MakeSource(out GameObject owner)
        {
            owner = new GameObject("audio");
            return owner.AddComponent(typeof(AudioSource)) as AudioSource;
        }

        public static void TestSettingsReadBackAsSetAndPitchIsClamped()
        {
            GameObject owner;
            AudioSource source = MakeSource(out owner);
            Check.True(source != null, "AddComponent gives an AudioSource");
            source.volume = 0.25f;
            source.minVolume = 0.1f;
            source.maxVolume = 0.9f;
            source.rolloffFactor = 2f;
            source.loop = true;
            source.playOnAwake = false;
            source.ignoreListenerVolume = true;
            Check.Equal(0.25f, source.volume, "volume");
            Check.Equal(0.1f, source.minVolume, "minVolume");
            Check.Equal(0.9f, source.maxVolume, "maxVolume");
            Check.Equal(2f, source.rolloffFactor, "rolloffFactor");
            Check.True(source.loop, "loop");
            Check.True(!source.playOnAwake, "playOnAwake");
            Check.True(source.ignoreListenerVolume, "ignoreListenerVolume");
            source.pitch = 20f;
            Check.Equal(10f, source.pitch, "pitch above 10");
            source.pitch = 0.05f;
            Check.Equal(0.1f, source.pitch, "pitch below 0.1");
            // Any integer is stored as it is.
            source.velocityUpdateMode = (AudioVelocityUpdateMode)7;
            Check.Equal(7, (int)source.velocityUpdateMode, "velocityUpdateMode");
            Object.DestroyImmediate(owner);
        }

        public static void TestWithoutClipNothingPlays()
        {
            GameObject owner;
            AudioSource source = MakeSource(out owner);
            source.clip = null;
            Check.True(source.clip == null, "clip");
            source.Play();
            Check.True(!source.isPlaying, "isPlaying");
            Check.Equal(0f, source.time, "time");
            Object.DestroyImmediate(owner);
        }

        public static void TestPlayOneShotWithoutClipRaisesNullReference()
        {
            GameObject owner;
            AudioSource source = MakeSource(out owner);
            try
            {
                source.PlayOneShot(null);
            }
            catch (System.NullReferenceException)
            {
                Object.DestroyImmediate(owner);
                return;
            }
            throw new System.Exception("no NullReferenceException");
        }
    }
}
