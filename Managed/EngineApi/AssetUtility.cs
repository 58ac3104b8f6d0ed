using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Engine objects by class name and the objects of data files by path. The player cannot write assets.
    public sealed class AssetUtility
    {
        AssetUtility()
        {
        }

        public static Object CreateEngineObject(string className)
        {
            return INTERNAL_CALL_CreateEngineObject(className);
        }

        // The object at index among the file's objects in ascending instance ID order; null past the end.
        public static Object LoadWithPathAndFileID(string path, int index)
        {
            return INTERNAL_CALL_LoadWithPathAndFileID(path, index);
        }

        public static int GetObjectCountAtPath(string path)
        {
            return INTERNAL_CALL_GetObjectCountAtPath(path);
        }

        public static void CreateAsset(Object asset, string path)
        {
            INTERNAL_CALL_CreateAsset(asset, path);
        }

        public static void SaveAsset(Object asset)
        {
            INTERNAL_CALL_SaveAsset(asset);
        }

        public static void AddAssetToSameFile(Object asset, Object sameFileAs)
        {
            INTERNAL_CALL_AddAssetToSameFile(asset, sameFileAs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_CreateEngineObject(string className);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_LoadWithPathAndFileID(string path, int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetObjectCountAtPath(string path);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CreateAsset(Object asset, string path);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SaveAsset(Object asset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddAssetToSameFile(Object asset, Object sameFileAs);
    }
}
