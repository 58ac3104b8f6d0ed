using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Messages for the player's log: level 0 log, 1 warning, 2 error.
    public sealed class Debug
    {
        const string kNullMessage = "Null";

        Debug()
        {
        }

        // A null message logs a placeholder rather than failing: scripts log values that may be unset.
        public static void Log(object message)
        {
            Internal_Log(0, message != null ? message.ToString() : kNullMessage, null);
        }

        public static void LogError(object message)
        {
            LogError(message, null);
        }

        public static void LogError(object message, Object context)
        {
            Internal_Log(2, message.ToString(), context);
        }

        public static void LogWarning(object message)
        {
            LogWarning(message, null);
        }

        public static void LogWarning(object message, Object context)
        {
            Internal_Log(1, message.ToString(), context);
        }

        // Lines are drawn only by the authoring tool.
        public static void DrawLine(Vector3 start, Vector3 end, Color color)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color);
        }

        public static void Break()
        {
            INTERNAL_CALL_Break();
        }

        public static extern bool isDebugBuild
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        static void Internal_Log(int level, string message, Object context)
        {
            INTERNAL_CALL_Internal_Log(level, message, context);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Log(int level, string message, Object context);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Break();
    }
}
