using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    public sealed class Application
    {
        Application()
        {
        }

        public static void Quit()
        {
            INTERNAL_CALL_Quit();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Quit();

        public static void CancelQuit()
        {
            INTERNAL_CALL_CancelQuit();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CancelQuit();

        /// Frees the loaded assets that nothing references any more.
        public static void GarbageCollectUnusedAssets()
        {
            INTERNAL_CALL_GarbageCollectUnusedAssets();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GarbageCollectUnusedAssets();

        public static extern int loadedLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string loadedLevelName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int levelCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isLoadingLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static void LoadLevel(int index)
        {
            INTERNAL_CALL_LoadLevel(index);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_LoadLevel(int index);

        public static void LoadLevel(string name)
        {
            INTERNAL_CALL_LoadLevelName(name, false);
        }

        public static void LoadLevelAdditive(int index)
        {
            INTERNAL_CALL_LoadLevelAdditive(index);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_LoadLevelAdditive(int index);

        public static void LoadLevelAdditive(string name)
        {
            INTERNAL_CALL_LoadLevelName(name, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_LoadLevelName(string name, bool additive);

        public static void PreloadLevel(int index)
        {
            INTERNAL_CALL_PreloadLevel(index);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PreloadLevel(int index);

        public static void PreloadLevel(string name)
        {
            INTERNAL_CALL_PreloadLevelName(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PreloadLevelName(string name);

        public static bool CanStreamedLevelBeLoaded(int levelIndex)
        {
            return INTERNAL_CALL_CanStreamedLevelBeLoaded(levelIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CanStreamedLevelBeLoaded(int levelIndex);

        public static bool CanStreamedLevelBeLoaded(string levelName)
        {
            return INTERNAL_CALL_CanStreamedLevelBeLoadedByName(levelName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CanStreamedLevelBeLoadedByName(string levelName);

        public static float GetStreamProgressForLevel(int levelIndex)
        {
            return INTERNAL_CALL_GetStreamProgressForLevel(levelIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetStreamProgressForLevel(int levelIndex);

        public static float GetStreamProgressForLevel(string levelName)
        {
            return INTERNAL_CALL_GetStreamProgressForLevelByName(levelName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetStreamProgressForLevelByName(string levelName);

        public static extern int streamedBytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isPlaying
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isPlayer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The game reads the mouse and keys only when it does not run as the player.
        public static bool IsNotPlayer
        {
            get { return !isPlayer; }
        }

        public static extern int platform
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string dataPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string zelvoVersion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static int GetNumericZelvoVersion(string version)
        {
            return INTERNAL_CALL_GetNumericZelvoVersion(version);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetNumericZelvoVersion(string version);

        public static extern bool runInBackground
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Set only by a host page; empty in the player.
        public static extern string srcValue
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string absoluteURL
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The engine version the loaded data was built with, packed into one number.
        internal static int GetBuildZelvoVersion()
        {
            return INTERNAL_CALL_GetBuildZelvoVersion();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetBuildZelvoVersion();

        public static void OpenURL(string url)
        {
            INTERNAL_CALL_OpenURL(url);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_OpenURL(string url);

        // A plain file name in the documents folder; the frame is written at the end of the frame.
        public static void CaptureScreenshot(string filename)
        {
            INTERNAL_CALL_Internal_CaptureScreenshot(filename);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CaptureScreenshot(string filename);

        public static void ExternalCall(string functionName, params object[] args)
        {
            INTERNAL_CALL_Internal_ExternalCall(functionName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_ExternalCall(string script);

        public static void DontDestroyOnLoad(Object target)
        {
            INTERNAL_CALL_DontDestroyOnLoad(target);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DontDestroyOnLoad(Object target);

        internal static void CommitSuicide(int mode)
        {
            INTERNAL_CALL_CommitSuicide(mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CommitSuicide(int mode);
    }
}
