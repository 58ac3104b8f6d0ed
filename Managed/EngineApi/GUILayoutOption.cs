namespace ZelvoEngine
{
    // One size option of a layout item: a float for the size kinds, an integer for the stretch kinds and for
    // the spacing of a stack.
    public sealed class GUILayoutOption
    {
        internal enum Kind
        {
            FixedWidth = 0,
            FixedHeight = 1,
            MinWidth = 2,
            MaxWidth = 3,
            MinHeight = 4,
            MaxHeight = 5,
            StretchWidth = 6,
            StretchHeight = 7,
            AlignStart = 8,
            AlignMiddle = 9,
            AlignEnd = 10,
            AlignJustify = 11,
            EqualSize = 12,
            Spacing = 13,
        }

        internal object value;
        internal Kind kind;

        internal GUILayoutOption(Kind kind, object value)
        {
            this.kind = kind;
            this.value = value;
        }
    }
}
