using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The handheld's screen, identity, location service and network settings.
    public sealed class iPhoneSettings
    {
        iPhoneSettings()
        {
        }

        public static extern iPhoneScreenOrientation screenOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool verticalOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool screenCanDarken
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Geometry drawn through dynamic batching is left out of the frame (to see what batching takes).
        public static extern bool hideBatchedGeometry
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Meshes of at most this many vertices are batched into shared draw calls.
        public static extern int dynamicDrawCallBatchingThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string uniqueIdentifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string model
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string systemName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string systemVersion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern iPhoneGeneration generation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern LocationServiceStatus locationServiceStatus
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool locationServiceEnabledByUser
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static void StartLocationServiceUpdates(float desiredAccuracyInMeters, float updateDistanceInMeters)
        {
            INTERNAL_CALL_StartLocationServiceUpdates(desiredAccuracyInMeters, updateDistanceInMeters);
        }

        public static void StopLocationServiceUpdates()
        {
            INTERNAL_CALL_StopLocationServiceUpdates();
        }

        public static extern iPhoneNetworkReachability internetReachability
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_StartLocationServiceUpdates(float desiredAccuracyInMeters,
                                                                     float updateDistanceInMeters);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_StopLocationServiceUpdates();
    }
}
