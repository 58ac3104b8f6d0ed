namespace ZelvoEngine
{
    // The public face of automatic layout: the size options that layout items and window stacks take.
    public class GUILayout
    {
        public static GUILayoutOption Width(float width)
        {
            return new GUILayoutOption(GUILayoutOption.Kind.FixedWidth, width);
        }

        public static GUILayoutOption Height(float height)
        {
            return new GUILayoutOption(GUILayoutOption.Kind.FixedHeight, height);
        }
    }
}
