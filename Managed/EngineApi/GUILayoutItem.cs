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

        // One axis at a time: horizontal is the width pass and placement, otherwise the height's. Along the
        // stack's own direction the children follow each other; across it each spans the whole size.
        static float MinAlong(GUILayoutItem item, bool horizontal)
        {
            return horizontal ? item.minWidth : item.minHeight;
        }

        static float MaxAlong(GUILayoutItem item, bool horizontal)
        {
            return horizontal ? item.maxWidth : item.maxHeight;
        }

        static int StretchAlong(GUILayoutItem item, bool horizontal)
        {
            return horizontal ? item.stretchWidth : item.stretchHeight;
        }

        static int NearEdge(RectOffset offsets, bool horizontal)
        {
            return horizontal ? offsets.left : offsets.top;
        }

        static int FarEdge(RectOffset offsets, bool horizontal)
        {
            return horizontal ? offsets.right : offsets.bottom;
        }

        static void Compute(GUILayoutItem item, bool horizontal)
        {
            if (horizontal)
                item.ComputeWidth();
            else
                item.ComputeHeight();
        }

        static void Place(GUILayoutItem item, bool horizontal, float position, float size)
        {
            if (horizontal)
                item.PlaceHorizontally(position, size);
            else
                item.PlaceVertically(position, size);
        }

        public override void ComputeWidth()
        {
            ComputeAlong(true);
        }

        public override void ComputeHeight()
        {
            ComputeAlong(false);
        }

        void ComputeAlong(bool horizontal)
        {
            RectOffset padding = style.padding;
            if (items.Count == 0)
            {
                float edges = NearEdge(padding, horizontal) + FarEdge(padding, horizontal);
                if (horizontal)
                    minWidth = maxWidth = edges;
                else
                    minHeight = maxHeight = edges;
                return;
            }
            GUIStyle space = GUILayoutUtility.spaceStyle;
            float childMin = 0;
            float childMax = 0;
            int stretchable = 0;
            int nearMargin = 0;
            int farMargin = 0;
            bool first = true;
            if (isVertical != horizontal)
            {
                int lastMargin = 0;
                foreach (GUILayoutItem child in items)
                {
                    Compute(child, horizontal);
                    if (child.style == space)
                    {
                        childMin += MinAlong(child, horizontal);
                        childMax += MaxAlong(child, horizontal);
                    }
                    else
                    {
                        RectOffset m = child.margin;
                        int gap = 0;
                        if (first)
                            first = false;
                        else
                            gap = Mathf.Max(lastMargin, NearEdge(m, horizontal));
                        childMin += MinAlong(child, horizontal) + spacing + gap;
                        childMax += MaxAlong(child, horizontal) + spacing + gap;
                        lastMargin = FarEdge(m, horizontal);
                    }
                    stretchable += StretchAlong(child, horizontal);
                }
                childMin -= spacing;
                childMax -= spacing;
                nearMargin = NearEdge(items[0].margin, horizontal);
                farMargin = lastMargin;
            }
            else
            {
                foreach (GUILayoutItem child in items)
                {
                    Compute(child, horizontal);
                    if (child.style != space)
                    {
                        RectOffset m = child.margin;
                        if (first)
                        {
                            nearMargin = NearEdge(m, horizontal);
                            farMargin = FarEdge(m, horizontal);
                            first = false;
                        }
                        else
                        {
                            nearMargin = Mathf.Min(NearEdge(m, horizontal), nearMargin);
                            farMargin = Mathf.Min(FarEdge(m, horizontal), farMargin);
                        }
                        // Widths across a column count the children's margins; heights across a row do not.
                        int edges = horizontal ? m.left + m.right : 0;
                        childMin = Mathf.Max(MinAlong(child, horizontal) + edges, childMin);
                        childMax = Mathf.Max(MaxAlong(child, horizontal) + edges, childMax);
                    }
                    stretchable += StretchAlong(child, horizontal);
                }
                if (horizontal)
                {
                    childMin -= nearMargin + farMargin;
                    childMax -= nearMargin + farMargin;
                }
            }
            if (horizontal)
            {
                childMinWidth = childMin;
                childMaxWidth = childMax;
                stretchableCountX = stretchable;
            }
            else
            {
                childMinHeight = childMin;
                childMaxHeight = childMax;
                stretchableCountY = stretchable;
            }

            float nearPad;
            float farPad;
            if (style != GUIStyle.none || (horizontal ? heightOptionGiven : widthOptionGiven))
            {
                nearPad = Mathf.Max(NearEdge(padding, horizontal), nearMargin);
                farPad = Mathf.Max(FarEdge(padding, horizontal), farMargin);
            }
            else
            {
                // The children's outer margins become the stack's own, for its parent to collapse.
                if (horizontal)
                {
                    ownMargin.left = nearMargin;
                    ownMargin.right = farMargin;
                }
                else
                {
                    ownMargin.top = nearMargin;
                    ownMargin.bottom = farMargin;
                }
                nearPad = farPad = 0;
            }
            float min = Mathf.Max(MinAlong(this, horizontal), childMin + nearPad + farPad);
            float max = MaxAlong(this, horizontal);
            int stretch = StretchAlong(this, horizontal);
            if (max == 0)
            {
                stretch += stretchable + ((horizontal ? style.stretchWidth : style.stretchHeight) ? 1 : 0);
                max = childMax + nearPad + farPad;
            }
            else
            {
                stretch = 0;
            }
            max = Mathf.Max(max, min);
            float fixedSize = horizontal ? style.fixedWidth : style.fixedHeight;
            if (fixedSize != 0)
            {
                min = max = fixedSize;
                stretch = 0;
            }
            if (horizontal)
            {
                minWidth = min;
                maxWidth = max;
                stretchWidth = stretch;
            }
            else
            {
                minHeight = min;
                maxHeight = max;
                stretchHeight = stretch;
            }
        }

        static float Lerp(float a, float b, float t)
        {
            return a + (b - a) * Mathf.Clamp(t, 0, 1);
        }

        public override void PlaceHorizontally(float x, float width)
        {
            base.PlaceHorizontally(x, width);
            PlaceAlong(true, x, width);
        }

        public override void PlaceVertically(float y, float height)
        {
            base.PlaceVertically(y, height);
            if (items.Count != 0)
                PlaceAlong(false, y, height);
        }

        static void Span(GUILayoutItem child, bool horizontal, float position, float size)
        {
            if (StretchAlong(child, horizontal) == 0)
                size = Mathf.Clamp(size, MinAlong(child, horizontal), MaxAlong(child, horizontal));
            Place(child, horizontal, position, size);
        }

        void PlaceAlong(bool horizontal, float position, float size)
        {
            RectOffset padding = style.padding;
            if (resetCoords)
                position = 0;
            if (isVertical == horizontal)
            {
                if (style != GUIStyle.none)
                {
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.margin;
                        float near = Mathf.Max(NearEdge(m, horizontal), NearEdge(padding, horizontal));
                        Span(child, horizontal, position + near,
                             size - Mathf.Max(FarEdge(m, horizontal), FarEdge(padding, horizontal)) - near);
                    }
                }
                else
                {
                    // The stack's own margin came from its children: they reach out into it again.
                    RectOffset own = margin;
                    float basePosition = position - NearEdge(own, horizontal);
                    float baseSize = size + NearEdge(own, horizontal) + FarEdge(own, horizontal);
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.margin;
                        Span(child, horizontal, basePosition + NearEdge(m, horizontal),
                             baseSize - (NearEdge(m, horizontal) + FarEdge(m, horizontal)));
                    }
                }
                return;
            }
            if (style != GUIStyle.none)
            {
                float nearPad = NearEdge(padding, horizontal);
                float farPad = FarEdge(padding, horizontal);
                if (items.Count != 0)
                {
                    nearPad = Mathf.Max(nearPad, NearEdge(items[0].margin, horizontal));
                    farPad = Mathf.Max(farPad, FarEdge(items[items.Count - 1].margin, horizontal));
                }
                position += nearPad;
                size -= nearPad + farPad;
            }
            float childMin = horizontal ? childMinWidth : childMinHeight;
            float childMax = horizontal ? childMaxWidth : childMaxHeight;
            int stretchable = horizontal ? stretchableCountX : stretchableCountY;
            // Every child gets its minimum, the same share t of its range, and equal parts per stretch weight
            // of what exceeds the sum of the maxima.
            float available = size - spacing * (items.Count - 1);
            float t = 0;
            if (childMin != childMax)
                t = Mathf.Clamp((available - childMin) / (childMax - childMin), 0, 1);
            float extra = 0;
            if (available > childMax && stretchable > 0)
                extra = (available - childMax) / stretchable;
            GUIStyle space = GUILayoutUtility.spaceStyle;
            int lastMargin = 0;
            bool first = true;
            foreach (GUILayoutItem child in items)
            {
                float length = Lerp(MinAlong(child, horizontal), MaxAlong(child, horizontal), t) +
                               extra * StretchAlong(child, horizontal);
                if (child.style != space)
                {
                    RectOffset m = child.margin;
                    if (first)
                        first = false;
                    else
                        position += Mathf.Max(lastMargin, NearEdge(m, horizontal));
                    lastMargin = FarEdge(m, horizontal);
                }
                Place(child, horizontal, Mathf.Round(position), Mathf.Round(length));
                position += length + spacing;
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
