using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A skin's text-editing settings.
    [Serializable]
    [SerializePrivateVariables]
    public sealed class GUISettings
    {
        bool m_DoubleClickSelectsWord = true;
        bool m_TripleClickSelectsLine = true;
        Color m_CursorColor = new Color(1, 1, 1, 1);
        float m_CursorFlashSpeed = -1;
        Color m_SelectionColor = new Color(0.5F, 0.5F, 1, 1);

        public bool doubleClickSelectsWord
        {
            get { return m_DoubleClickSelectsWord; }
        }

        public bool tripleClickSelectsLine
        {
            get { return m_TripleClickSelectsLine; }
        }

        public Color cursorColor
        {
            get { return m_CursorColor; }
        }

        // A negative stored speed selects the platform's blink speed.
        public float cursorFlashSpeed
        {
            get
            {
                if (m_CursorFlashSpeed >= 0)
                    return m_CursorFlashSpeed;
                return INTERNAL_CALL_Internal_GetCursorFlashSpeed();
            }
        }

        public Color selectionColor
        {
            get { return m_SelectionColor; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_GetCursorFlashSpeed();
    }
}
