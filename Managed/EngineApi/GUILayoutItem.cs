using System.Collections.Generic;
using System.Text;

namespace ZelvoEngine
{
    // One requested rectangle of automatic layout: the size range its creator gave, its stretch weights and,
    // after the layout pass, its place.
    internal class GUILayoutItem
    {
        GUIStyle m_Style;
        public float minWidth;
        public float maxWidth;
        public float minHeight;
        public float maxHeight;
        public Rect rect;
        // Shares of the free space of the stack; 0 never grows beyond the maximum.
        public int stretchWidth;
        public int stretchHeight;

        internal static Rect kDummyRect = new Rect(0, 0, 1, 1);
        protected static int s_Indent;

        public GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            rect = new Rect(0, 0, 0, 0);
            m_Style = GUIStyle.none;
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style != null ? style : GUIStyle.none;
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set
            {
                m_Style = value;
                TakeStyleSettings(value);
            }
        }

        public virtual RectOffset margin
        {
            get { return m_Style.margin; }
        }

        public virtual void ComputeWidth()
        {
        }

        public virtual void ComputeHeight()
        {
        }

        public virtual void PlaceHorizontally(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void PlaceVertically(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        public virtual void TakeStyleSettings(GUIStyle style)
        {
            stretchWidth = style.fixedWidth == 0 && style.stretchWidth ? 1 : 0;
            stretchHeight = style.fixedHeight == 0 && style.stretchHeight ? 1 : 0;
            m_Style = style;
        }

        // An option whose value holds the wrong type fails with the cast; the options before it stay applied.
        public virtual void TakeOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.kind)
                {
                case GUILayoutOption.Kind.FixedWidth:
                    minWidth = maxWidth = (float)option.value;
                    stretchWidth = 0;
                    break;
                case GUILayoutOption.Kind.FixedHeight:
                    minHeight = maxHeight = (float)option.value;
                    stretchHeight = 0;
                    break;
                case GUILayoutOption.Kind.MinWidth:
                    minWidth = (float)option.value;
                    if (maxWidth < minWidth)
                        maxWidth = minWidth;
                    break;
                case GUILayoutOption.Kind.MaxWidth:
                    maxWidth = (float)option.value;
                    if (minWidth > maxWidth)
                        minWidth = maxWidth;
                    stretchWidth = 0;
                    break;
                case GUILayoutOption.Kind.MinHeight:
                    minHeight = (float)option.value;
                    if (maxHeight < minHeight)
                        maxHeight = minHeight;
                    break;
                case GUILayoutOption.Kind.MaxHeight:
                    maxHeight = (float)option.value;
                    if (minHeight > maxHeight)
                        minHeight = maxHeight;
                    stretchHeight = 0;
                    break;
                case GUILayoutOption.Kind.StretchWidth:
                    stretchWidth = (int)option.value;
                    break;
                case GUILayoutOption.Kind.StretchHeight:
                    stretchHeight = (int)option.value;
                    break;
                }
            }
            if (maxWidth != 0 && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0 && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < s_Indent; i++)
                text.Append(' ');
            text.Append(string.Format("{0}:{1} [{2},{3} - {4},{5}]", m_Style != null ? m_Style.name : ">>>NULL<<<",
                                      GetType().Name, rect.x, rect.x + rect.width, rect.y, rect.y + rect.height));
            text.Append("   w: " + minWidth + "-" + maxWidth + (stretchWidth != 0 ? "+" : ""));
            text.Append(", h: " + minHeight + "-" + maxHeight + (stretchHeight != 0 ? "+" : ""));
            return text.ToString();
        }
    }

    // A stack of layout items, top to bottom (vertical) or left to right. Margins of neighbours collapse to
    // the larger one; an unstyled stack hands its children's outer margins on as its own.
    internal class GUILayoutStack : GUILayoutItem
    {
        public List<GUILayoutItem> items = new List<GUILayoutItem>();
        public RectOffset ownMargin = new RectOffset();
        public bool isVertical = true;
        // Placement from coordinate 0, and stacks that stand for a window; nothing sets them yet.
#pragma warning disable 649
        public bool resetCoords;
        public bool isWindow;
#pragma warning restore 649
        public float spacing;
        public bool sameSize = true;
        public int windowID = -1;
        public int cursor;
        protected int stretchableCountX = 100;
        protected int stretchableCountY = 100;
        public bool heightOptionGiven;
        public bool widthOptionGiven;
        protected float childMinWidth = 100;
        protected float childMaxWidth = 100;
        protected float childMinHeight = 100;
        protected float childMaxHeight = 100;

        public GUILayoutStack() : base(0, 0, 0, 0, GUIStyle.none)
        {
        }

        public override RectOffset margin
        {
            get { return ownMargin; }
        }

        public override void TakeStyleSettings(GUIStyle style)
        {
            base.TakeStyleSettings(style);
            RectOffset styleMargin = style.margin;
            ownMargin.left = styleMargin.left;
            ownMargin.right = styleMargin.right;
            ownMargin.top = styleMargin.top;
            ownMargin.bottom = styleMargin.bottom;
        }

        public override void TakeOptions(GUILayoutOption[] options)
        {
            base.TakeOptions(options);
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.kind)
                {
                case GUILayoutOption.Kind.FixedWidth:
                case GUILayoutOption.Kind.MinWidth:
                case GUILayoutOption.Kind.MaxWidth:
                    widthOptionGiven = true;
                    break;
                case GUILayoutOption.Kind.FixedHeight:
                case GUILayoutOption.Kind.MinHeight:
                case GUILayoutOption.Kind.MaxHeight:
                    heightOptionGiven = true;
                    break;
                case GUILayoutOption.Kind.Spacing:
                    spacing = (int)option.value;
                    break;
                }
            }
        }

        public void ResetCursor()
        {
            cursor = 0;
        }

        // The next child in a non-layout event, in the order the layout event added them; null past the end.
        internal GUILayoutItem NextItem()
        {
            if (cursor >= items.Count)
                return null;
            return items[cursor++];
        }

        public override void ComputeWidth()
        {
            RectOffset padding = style.padding;
            if (items.Count == 0)
            {
                minWidth = maxWidth = padding.left + padding.right;
                return;
            }
            GUIStyle space = GUILayoutUtility.spaceStyle;
            childMinWidth = childMaxWidth = 0;
            stretchableCountX = 0;
            int leftMargin = 0;
            int rightMargin = 0;
            bool first = true;
            if (isVertical)
            {
                foreach (GUILayoutItem child in items)
                {
                    child.ComputeWidth();
                    if (child.style != space)
                    {
                        RectOffset m = child.margin;
                        if (first)
                        {
                            leftMargin = m.left;
                            rightMargin = m.right;
                            first = false;
                        }
                        else
                        {
                            leftMargin = Mathf.Min(m.left, leftMargin);
                            rightMargin = Mathf.Min(m.right, rightMargin);
                        }
                        childMinWidth = Mathf.Max(child.minWidth + (m.left + m.right), childMinWidth);
                        childMaxWidth = Mathf.Max(child.maxWidth + (m.left + m.right), childMaxWidth);
                    }
                    stretchableCountX += child.stretchWidth;
                }
                childMinWidth -= leftMargin + rightMargin;
                childMaxWidth -= leftMargin + rightMargin;
            }
            else
            {
                int lastMargin = 0;
                foreach (GUILayoutItem child in items)
                {
                    child.ComputeWidth();
                    if (child.style == space)
                    {
                        childMinWidth += child.minWidth;
                        childMaxWidth += child.maxWidth;
                    }
                    else
                    {
                        RectOffset m = child.margin;
                        int gap = 0;
                        if (first)
                            first = false;
                        else
                            gap = Mathf.Max(lastMargin, m.left);
                        childMinWidth += child.minWidth + spacing + gap;
                        childMaxWidth += child.maxWidth + spacing + gap;
                        lastMargin = m.right;
                    }
                    stretchableCountX += child.stretchWidth;
                }
                childMinWidth -= spacing;
                childMaxWidth -= spacing;
                leftMargin = items[0].margin.left;
                rightMargin = lastMargin;
            }
            float leftPad;
            float rightPad;
            if (style != GUIStyle.none || heightOptionGiven)
            {
                leftPad = Mathf.Max(padding.left, leftMargin);
                rightPad = Mathf.Max(padding.right, rightMargin);
            }
            else
            {
                ownMargin.left = leftMargin;
                ownMargin.right = rightMargin;
                leftPad = rightPad = 0;
            }
            minWidth = Mathf.Max(minWidth, childMinWidth + leftPad + rightPad);
            if (maxWidth == 0)
            {
                stretchWidth += stretchableCountX + (style.stretchWidth ? 1 : 0);
                maxWidth = childMaxWidth + leftPad + rightPad;
            }
            else
            {
                stretchWidth = 0;
            }
            maxWidth = Mathf.Max(maxWidth, minWidth);
            if (style.fixedWidth != 0)
            {
                minWidth = maxWidth = style.fixedWidth;
                stretchWidth = 0;
            }
        }

        public override void ComputeHeight()
        {
            RectOffset padding = style.padding;
            if (items.Count == 0)
            {
                minHeight = maxHeight = padding.top + padding.bottom;
                return;
            }
            GUIStyle space = GUILayoutUtility.spaceStyle;
            childMinHeight = childMaxHeight = 0;
            stretchableCountY = 0;
            int topMargin = 0;
            int bottomMargin = 0;
            bool first = true;
            if (isVertical)
            {
                int lastMargin = 0;
                foreach (GUILayoutItem child in items)
                {
                    child.ComputeHeight();
                    if (child.style == space)
                    {
                        childMinHeight += child.minHeight;
                        childMaxHeight += child.maxHeight;
                    }
                    else
                    {
                        RectOffset m = child.margin;
                        int gap = 0;
                        if (first)
                            first = false;
                        else
                            gap = Mathf.Max(lastMargin, m.top);
                        childMinHeight += child.minHeight + spacing + gap;
                        childMaxHeight += child.maxHeight + spacing + gap;
                        lastMargin = m.bottom;
                    }
                    stretchableCountY += child.stretchHeight;
                }
                childMinHeight -= spacing;
                childMaxHeight -= spacing;
                topMargin = items[0].margin.top;
                bottomMargin = lastMargin;
            }
            else
            {
                // Side by side, each child spans the height: its margins do not enter the maxima.
                foreach (GUILayoutItem child in items)
                {
                    child.ComputeHeight();
                    if (child.style != space)
                    {
                        RectOffset m = child.margin;
                        if (first)
                        {
                            topMargin = m.top;
                            bottomMargin = m.bottom;
                            first = false;
                        }
                        else
                        {
                            topMargin = Mathf.Min(m.top, topMargin);
                            bottomMargin = Mathf.Min(m.bottom, bottomMargin);
                        }
                        childMinHeight = Mathf.Max(child.minHeight, childMinHeight);
                        childMaxHeight = Mathf.Max(child.maxHeight, childMaxHeight);
                    }
                    stretchableCountY += child.stretchHeight;
                }
            }
            float topPad;
            float bottomPad;
            if (style != GUIStyle.none || widthOptionGiven)
            {
                topPad = Mathf.Max(padding.top, topMargin);
                bottomPad = Mathf.Max(padding.bottom, bottomMargin);
            }
            else
            {
                ownMargin.top = topMargin;
                ownMargin.bottom = bottomMargin;
                topPad = bottomPad = 0;
            }
            minHeight = Mathf.Max(minHeight, childMinHeight + topPad + bottomPad);
            if (maxHeight == 0)
            {
                stretchHeight += stretchableCountY + (style.stretchHeight ? 1 : 0);
                maxHeight = childMaxHeight + topPad + bottomPad;
            }
            else
            {
                stretchHeight = 0;
            }
            maxHeight = Mathf.Max(maxHeight, minHeight);
            if (style.fixedHeight != 0)
            {
                minHeight = maxHeight = style.fixedHeight;
                stretchHeight = 0;
            }
        }

        static float Lerp(float a, float b, float t)
        {
            return a + (b - a) * Mathf.Clamp(t, 0, 1);
        }

        public override void PlaceHorizontally(float x, float width)
        {
            base.PlaceHorizontally(x, width);
            RectOffset padding = style.padding;
            if (resetCoords)
                x = 0;
            if (isVertical)
            {
                if (style != GUIStyle.none)
                {
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.margin;
                        float leftM = Mathf.Max(m.left, padding.left);
                        float childX = x + leftM;
                        float childW = width - Mathf.Max(m.right, padding.right) - leftM;
                        SpanHorizontally(child, childX, childW);
                    }
                }
                else
                {
                    RectOffset own = margin;
                    float baseX = x - own.left;
                    float baseW = width + own.left + own.right;
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.margin;
                        SpanHorizontally(child, baseX + m.left, baseW - (m.left + m.right));
                    }
                }
                return;
            }
            if (style != GUIStyle.none)
            {
                float leftPad = padding.left;
                float rightPad = padding.right;
                if (items.Count != 0)
                {
                    leftPad = Mathf.Max(leftPad, items[0].margin.left);
                    rightPad = Mathf.Max(rightPad, items[items.Count - 1].margin.right);
                }
                x += leftPad;
                width -= leftPad + rightPad;
            }
            float available = width - spacing * (items.Count - 1);
            float t = 0;
            if (childMinWidth != childMaxWidth)
                t = Mathf.Clamp((available - childMinWidth) / (childMaxWidth - childMinWidth), 0, 1);
            float extra = 0;
            if (available > childMaxWidth && stretchableCountX > 0)
                extra = (available - childMaxWidth) / stretchableCountX;
            GUIStyle space = GUILayoutUtility.spaceStyle;
            int lastMargin = 0;
            bool first = true;
            foreach (GUILayoutItem child in items)
            {
                float w = Lerp(child.minWidth, child.maxWidth, t) + extra * child.stretchWidth;
                if (child.style != space)
                {
                    RectOffset m = child.margin;
                    if (first)
                        first = false;
                    else
                        x += Mathf.Max(lastMargin, m.left);
                    lastMargin = m.right;
                }
                child.PlaceHorizontally(Mathf.Round(x), Mathf.Round(w));
                x += w + spacing;
            }
        }

        static void SpanHorizontally(GUILayoutItem child, float x, float width)
        {
            if (child.stretchWidth != 0)
                child.PlaceHorizontally(x, width);
            else
                child.PlaceHorizontally(x, Mathf.Clamp(width, child.minWidth, child.maxWidth));
        }

        static void SpanVertically(GUILayoutItem child, float y, float height)
        {
            if (child.stretchHeight != 0)
                child.PlaceVertically(y, height);
            else
                child.PlaceVertically(y, Mathf.Clamp(height, child.minHeight, child.maxHeight));
        }

        public override void PlaceVertically(float y, float height)
        {
            base.PlaceVertically(y, height);
            if (items.Count == 0)
                return;
            RectOffset padding = style.padding;
            if (resetCoords)
                y = 0;
            if (!isVertical)
            {
                if (style != GUIStyle.none)
                {
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.margin;
                        float topM = Mathf.Max(m.top, padding.top);
                        SpanVertically(child, y + topM, height - Mathf.Max(m.bottom, padding.bottom) - topM);
                    }
                }
                else
                {
                    RectOffset own = margin;
                    float baseY = y - own.top;
                    float baseH = height + own.top + own.bottom;
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.margin;
                        SpanVertically(child, baseY + m.top, baseH - (m.top + m.bottom));
                    }
                }
                return;
            }
            if (style != GUIStyle.none)
            {
                float topPad = padding.top;
                float bottomPad = padding.bottom;
                topPad = Mathf.Max(topPad, items[0].margin.top);
                bottomPad = Mathf.Max(bottomPad, items[items.Count - 1].margin.bottom);
                y += topPad;
                height -= topPad + bottomPad;
            }
            float available = height - spacing * (items.Count - 1);
            float t = 0;
            if (childMinHeight != childMaxHeight)
                t = Mathf.Clamp((available - childMinHeight) / (childMaxHeight - childMinHeight), 0, 1);
            float extra = 0;
            if (available > childMaxHeight && stretchableCountY > 0)
                extra = (available - childMaxHeight) / stretchableCountY;
            GUIStyle space = GUILayoutUtility.spaceStyle;
            int lastMargin = 0;
            bool first = true;
            foreach (GUILayoutItem child in items)
            {
                float h = Lerp(child.minHeight, child.maxHeight, t) + extra * child.stretchHeight;
                if (child.style != space)
                {
                    RectOffset m = child.margin;
                    if (first)
                        first = false;
                    else
                        y += Mathf.Max(lastMargin, m.top);
                    lastMargin = m.bottom;
                }
                child.PlaceVertically(Mathf.Round(y), Mathf.Round(h));
                y += h + spacing;
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder(base.ToString());
            text.Append(" {" + childMinHeight + "\n");
            s_Indent += 4;
            foreach (GUILayoutItem child in items)
                text.Append(child.ToString() + "\n");
            s_Indent -= 4;
            text.Append("}");
            return text.ToString();
        }
    }

    // A stack whose content may be larger than its rectangle: it lays the content out at the content's size
    // and remembers whether scroll bars are needed.
    internal class GUILayoutScrollStack : GUILayoutStack
    {
        // Given by the code that opens the scroll stack.
#pragma warning disable 649
        public GUIStyle horizontalScrollbar;
        public GUIStyle verticalScrollbar;
#pragma warning restore 649
        public float calcMinWidth;
        public float calcMaxWidth;
        public float calcMinHeight;
        public float calcMaxHeight;
        public float clientWidth;
        public float clientHeight;
        public bool needsHorizontalScrollbar;

        // A scroll area asks for at most this much height.
        const float kMaxMinHeight = 32;

        public override void ComputeWidth()
        {
            float rememberedMin = minWidth;
            float rememberedMax = maxWidth;
            minWidth = maxWidth = 0;
            base.ComputeWidth();
            calcMinWidth = minWidth;
            calcMaxWidth = maxWidth;
            if (rememberedMin != 0)
                minWidth = rememberedMin;
            if (rememberedMax != 0)
            {
                maxWidth = rememberedMax;
                stretchWidth = 0;
            }
        }

        public override void PlaceHorizontally(float x, float width)
        {
            needsHorizontalScrollbar = width < calcMinWidth;
            minWidth = calcMinWidth;
            maxWidth = calcMaxWidth;
            if (needsHorizontalScrollbar)
            {
                base.PlaceHorizontally(x, calcMinWidth);
                rect.width = width;
                clientWidth = calcMinWidth;
            }
            else
            {
                base.PlaceHorizontally(x, width);
                clientWidth = width;
            }
        }

        float HorizontalBarHeight()
        {
            return horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
        }

        public override void ComputeHeight()
        {
            float rememberedMin = minHeight;
            float rememberedMax = maxHeight;
            minHeight = maxHeight = 0;
            base.ComputeHeight();
            calcMinHeight = minHeight;
            calcMaxHeight = maxHeight;
            if (needsHorizontalScrollbar)
            {
                float bar = HorizontalBarHeight();
                minHeight += bar;
                maxHeight += bar;
            }
            if (minHeight > kMaxMinHeight)
                minHeight = kMaxMinHeight;
            if (rememberedMin != 0)
                minHeight = rememberedMin;
            if (rememberedMax != 0)
            {
                maxHeight = rememberedMax;
                stretchHeight = 0;
            }
        }

        public override void PlaceVertically(float y, float height)
        {
            float h = height;
            if (needsHorizontalScrollbar)
                h -= HorizontalBarHeight();
            if (h < calcMinHeight)
            {
                if (!needsHorizontalScrollbar)
                {
                    // The vertical bar narrows the client, which can change the content's height.
                    clientWidth = rect.width - verticalScrollbar.fixedWidth - verticalScrollbar.margin.left;
                    if (clientWidth < calcMinWidth)
                        clientWidth = calcMinWidth;
                    float width = rect.width;
                    PlaceHorizontally(rect.x, clientWidth);
                    ComputeHeight();
                    rect.width = width;
                }
                float rememberedMin = minHeight;
                float rememberedMax = maxHeight;
                minHeight = calcMinHeight;
                maxHeight = calcMaxHeight;
                base.PlaceVertically(y, calcMinHeight);
                minHeight = rememberedMin;
                maxHeight = rememberedMax;
                rect.height = height;
                clientHeight = calcMinHeight;
            }
            else
            {
                minHeight = calcMinHeight;
                maxHeight = calcMaxHeight;
                base.PlaceVertically(y, h);
                rect.height = height;
                clientHeight = h;
            }
        }
    }
}
