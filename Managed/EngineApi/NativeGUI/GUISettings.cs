using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // The text-editing settings of a skin.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUISettings
    {
        bool m_DoubleClickSelectsWord = true;
        bool m_TripleClickSelectsLine = true;
        Color m_CursorColor = new Color(1, 1, 1, 1);
        float m_CursorFlashSpeed = -1;
        Color m_SelectionColor = new Color(0.5f, 0.5f, 1, 1);

        public bool doubleClickSelectsWord { get { return m_DoubleClickSelectsWord; } }
        public bool tripleClickSelectsLine { get { return m_TripleClickSelectsLine; } }
        public Color cursorColor { get { return m_CursorColor; } }
        public Color selectionColor { get { return m_SelectionColor; } }

        public float cursorFlashSpeed
        {
            get { return m_CursorFlashSpeed >= 0 ? m_CursorFlashSpeed : INTERNAL_CALL_Internal_GetCursorFlashSpeed(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_GetCursorFlashSpeed();
    }
}
