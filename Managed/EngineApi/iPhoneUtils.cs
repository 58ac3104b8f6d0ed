using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Vibration and full-screen movies of the handheld.
    public sealed class iPhoneUtils
    {
        iPhoneUtils()
        {
        }

        public static void Vibrate()
        {
            INTERNAL_CALL_Vibrate();
        }

        // Plays a movie of the bundle (relative paths are found under "Data/Raw/") while the game pauses.
        public static void PlayMovie(string path, Color bgColor, iPhoneMovieControlMode controlMode,
                                     iPhoneMovieScalingMode scalingMode)
        {
            INTERNAL_CALL_PlayMovie(path, ref bgColor, controlMode, scalingMode);
        }

        public static void PlayMovieURL(string url, Color bgColor, iPhoneMovieControlMode controlMode,
                                        iPhoneMovieScalingMode scalingMode)
        {
            INTERNAL_CALL_PlayMovieURL(url, ref bgColor, controlMode, scalingMode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Vibrate();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PlayMovie(string path, ref Color bgColor, iPhoneMovieControlMode controlMode,
                                                   iPhoneMovieScalingMode scalingMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PlayMovieURL(string url, ref Color bgColor,
                                                      iPhoneMovieControlMode controlMode,
                                                      iPhoneMovieScalingMode scalingMode);
    }
}
