using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Assets of the build that scripts load by path, and the engine's built-in assets by file name.
    public sealed class Resources
    {
        // Paths are matched lower-cased.
        public static Object Load(string path)
        {
            return INTERNAL_CALL_Load(path, typeof(Object));
        }

        public static Object Load(string path, Type type)
        {
            return INTERNAL_CALL_Load(path, type);
        }

        // Entries named path and those below "path/"; an empty path selects everything.
        public static Object[] LoadAll(string path)
        {
            return INTERNAL_CALL_LoadAll(path, typeof(Object));
        }

        public static Object[] LoadAll(string path, Type type)
        {
            return INTERNAL_CALL_LoadAll(path, type);
        }

        public static Object GetBuiltinResource(Type type, string path, int hideFlags)
        {
            return INTERNAL_CALL_GetBuiltinResource(type, path, hideFlags);
        }

        // The player has no asset database.
        public static Object LoadAssetAtPath(string assetPath, Type type)
        {
            return INTERNAL_CALL_LoadAssetAtPath(assetPath, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Load(string path, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object[] INTERNAL_CALL_LoadAll(string path, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_GetBuiltinResource(Type type, string path, int hideFlags);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_LoadAssetAtPath(string assetPath, Type type);
    }
}
