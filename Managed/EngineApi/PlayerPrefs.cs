using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Thrown when the preference store could not keep a value.
    public sealed class PlayerPrefsException : Exception
    {
        public PlayerPrefsException(string error) : base(error)
        {
        }
    }

    // Typed values under text keys, kept by the device's preference store across runs.
    public sealed class PlayerPrefs
    {
        const string kWriteFailed = "Could not store preference value";
        const string kNoString = "";

        PlayerPrefs()
        {
        }

        public static void SetInt(string key, int value)
        {
            if (!TrySetInt(key, value))
                throw new PlayerPrefsException(kWriteFailed);
        }

        public static void SetFloat(string key, float value)
        {
            if (!TrySetFloat(key, value))
                throw new PlayerPrefsException(kWriteFailed);
        }

        public static void SetString(string key, string value)
        {
            if (!TrySetSetString(key, value))
                throw new PlayerPrefsException(kWriteFailed);
        }

        public static int GetInt(string key)
        {
            return INTERNAL_CALL_GetInt(key, 0);
        }

        public static int GetInt(string key, int defaultValue)
        {
            return INTERNAL_CALL_GetInt(key, defaultValue);
        }

        public static float GetFloat(string key)
        {
            return INTERNAL_CALL_GetFloat(key, 0.0F);
        }

        public static float GetFloat(string key, float defaultValue)
        {
            return INTERNAL_CALL_GetFloat(key, defaultValue);
        }

        public static string GetString(string key)
        {
            return INTERNAL_CALL_GetString(key, kNoString);
        }

        public static string GetString(string key, string defaultValue)
        {
            return INTERNAL_CALL_GetString(key, defaultValue);
        }

        public static bool HasKey(string key)
        {
            return INTERNAL_CALL_HasKey(key);
        }

        public static void DeleteKey(string key)
        {
            INTERNAL_CALL_DeleteKey(key);
        }

        public static void DeleteAll()
        {
            INTERNAL_CALL_DeleteAll();
        }

        static bool TrySetInt(string key, int value)
        {
            return INTERNAL_CALL_TrySetInt(key, value);
        }

        static bool TrySetFloat(string key, float value)
        {
            return INTERNAL_CALL_TrySetFloat(key, value);
        }

        static bool TrySetSetString(string key, string value)
        {
            return INTERNAL_CALL_TrySetSetString(key, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_TrySetInt(string key, int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_TrySetFloat(string key, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_TrySetSetString(string key, string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetInt(string key, int defaultValue);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetFloat(string key, float defaultValue);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_GetString(string key, string defaultValue);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HasKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DeleteKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DeleteAll();
    }
}
