using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // Laid out as the engine's ColorRGBAf.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color
    {
        public float r;
        public float g;
        public float b;
        public float a;

        public Color(float r, float g, float b, float a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        public Color(float r, float g, float b)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            a = 1.0F;
        }

        public static Color red
        {
            get { return new Color(1.0F, 0.0F, 0.0F, 1.0F); }
        }

        public static Color white
        {
            get { return new Color(1.0F, 1.0F, 1.0F, 1.0F); }
        }

        public static Color black
        {
            get { return new Color(0.0F, 0.0F, 0.0F, 1.0F); }
        }

        public static Color yellow
        {
            get { return new Color(1.0F, 235.0F / 255.0F, 4.0F / 255.0F, 1.0F); }
        }

        public override string ToString()
        {
            return string.Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", new object[] {r, g, b, a});
        }
    }
}
