using System;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // What an owning style does when one of its offsets changes: send all its settings to native code again.
    internal interface IRectOffsetOwner
    {
        void Apply();
    }

    // Four integer offsets, for example a style's border or padding.
    [Serializable]
    [SerializePrivateVariables]
    [StructLayout(LayoutKind.Sequential)]
    public class RectOffset
    {
        int m_Left;
        int m_Right;
        int m_Top;
        int m_Bottom;
        [NonSerialized]
        internal IRectOffsetOwner m_SourceStyle;

        public RectOffset()
        {
        }

        public int left
        {
            get { return m_Left; }
            set
            {
                m_Left = value;
                Changed();
            }
        }

        public int right
        {
            get { return m_Right; }
            set
            {
                m_Right = value;
                Changed();
            }
        }

        public int top
        {
            get { return m_Top; }
            set
            {
                m_Top = value;
                Changed();
            }
        }

        public int bottom
        {
            get { return m_Bottom; }
            set
            {
                m_Bottom = value;
                Changed();
            }
        }

        public int horizontal
        {
            get { return m_Left + m_Right; }
        }

        public int vertical
        {
            get { return m_Top + m_Bottom; }
        }

        // The offsets enlarge the rectangle outward.
        public Rect Add(Rect rect)
        {
            return new Rect(rect.x - m_Left, rect.y - m_Top, rect.width + m_Left + m_Right,
                            rect.height + m_Top + m_Bottom);
        }

        void Changed()
        {
            if (m_SourceStyle != null)
                m_SourceStyle.Apply();
        }
    }
}
