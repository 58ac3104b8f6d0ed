using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The engine's stack of nested GUI clip areas: each shifts and clips what is drawn inside it.
    public sealed class GUIClip
    {
        GUIClip()
        {
        }

        public static void Push(Rect screenRect)
        {
            Push(screenRect, new Vector2(0, 0));
        }

        public static void Push(Rect screenRect, Vector2 scrollOffset)
        {
            Event e = Event.current;
            Push(e, e.type, screenRect, scrollOffset, new Vector2(0, 0), false);
        }

        public static void Push(Event e, EventType type, Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset,
                                bool resetOffset)
        {
            INTERNAL_CALL_Push(e, (int)type, ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        public static void Pop(Event e, EventType type)
        {
            INTERNAL_CALL_Pop(e, (int)type);
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static Vector2 Unclip(Vector2 pos)
        {
            return INTERNAL_CALL_Unclip(ref pos);
        }

        public static Vector2 Clip(Vector2 absolutePos)
        {
            return INTERNAL_CALL_Clip(ref absolutePos);
        }

        public static Matrix4x4 GetMatrix()
        {
            return INTERNAL_CALL_GetMatrix();
        }

        public static void SetMatrix(Event e, EventType type, Matrix4x4 m)
        {
            INTERNAL_CALL_SetMatrix(e, (int)type, ref m);
        }

        public static void Begin(Event e, EventType type)
        {
            INTERNAL_CALL_Begin(e, (int)type);
        }

        public static void End(EventType type)
        {
            INTERNAL_CALL_End((int)type);
        }

        public static void EndThroughException()
        {
            INTERNAL_CALL_EndThroughException();
        }

        public static Vector2 GetAbsoluteMousePosition()
        {
            return INTERNAL_CALL_GetAbsoluteMousePosition();
        }

        // Registered by the engine; no member of this class calls them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_UnclipRect(ref Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_ClipRect(ref Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Reapply(Event e, int type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGUIClipRect(ref Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetAbsoluteGUIScroll(ref Vector2 scroll);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetAbsoluteMousePosition(ref Vector2 position);

        static extern Rect visibleRect
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Push(Event e, int type, ref Rect screenRect, ref Vector2 scrollOffset,
                                              ref Vector2 renderOffset, bool resetOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Pop(Event e, int type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_Unclip(ref Vector2 pos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_Clip(ref Vector2 absolutePos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_GetMatrix();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(Event e, int type, ref Matrix4x4 m);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Begin(Event e, int type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_End(int type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_EndThroughException();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_GetAbsoluteMousePosition();
    }
}
