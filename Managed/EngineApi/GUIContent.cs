namespace ZelvoEngine
{
    // What a control shows: a text, an image and a tooltip. The string and texture overloads of the controls
    // fill the shared scratch contents instead of allocating one per call.
    public class GUIContent
    {
        string m_Text;
        Texture m_Image;
        string m_Tooltip;

        public static readonly GUIContent blank = new GUIContent("");
        static GUIContent s_TextScratch = new GUIContent();
        static GUIContent s_ImageScratch = new GUIContent();
        static GUIContent s_PairScratch = new GUIContent();

        public GUIContent()
        {
            m_Text = "";
            m_Tooltip = "";
        }

        public GUIContent(string text) : this()
        {
            m_Text = text;
        }

        public GUIContent(Texture image) : this()
        {
            m_Image = image;
        }

        public string text
        {
            get { return m_Text; }
            set { m_Text = value; }
        }

        public Texture image
        {
            get { return m_Image; }
            set { m_Image = value; }
        }

        public string tooltip
        {
            get { return m_Tooltip; }
            set { m_Tooltip = value; }
        }

        // The control-ID hint of a content: equal texts give equal hints whatever the image.
        internal int TextHash()
        {
            if (m_Text == null || m_Text == "")
                return 0;
            return unchecked(m_Text.GetHashCode() * 37);
        }

        internal static GUIContent ScratchText(string text)
        {
            s_TextScratch.m_Text = text;
            return s_TextScratch;
        }

        internal static GUIContent ScratchImage(Texture image)
        {
            s_ImageScratch.m_Image = image;
            return s_ImageScratch;
        }

        internal static GUIContent ScratchPair(string text, Texture image)
        {
            s_PairScratch.m_Text = text;
            s_PairScratch.m_Image = image;
            return s_PairScratch;
        }

        internal static GUIContent[] FromTexts(string[] texts)
        {
            GUIContent[] contents = new GUIContent[texts.Length];
            for (int i = 0; i < texts.Length; i++)
                contents[i] = new GUIContent(texts[i]);
            return contents;
        }

        internal static GUIContent[] FromImages(Texture[] images)
        {
            GUIContent[] contents = new GUIContent[images.Length];
            for (int i = 0; i < images.Length; i++)
                contents[i] = new GUIContent(images[i]);
            return contents;
        }
    }
}
