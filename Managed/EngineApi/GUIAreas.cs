namespace ZelvoEngine
{
    // Clip areas and scroll areas: nested, clipped coordinate spaces for the controls inside them.
    public partial class GUI
    {
        // The state of one scroll area between passes.
        internal sealed class ScrollRecord
        {
            public Rect position;
            public Rect visibleRect;
            public Vector2 scrollPosition;
            // The stored scroll position replaces the caller's at the next begin.
            public bool apply;
            public bool revealRequested;
            // In absolute coordinates.
            public Rect revealRect;
        }

        const EventType kScrollWheel = (EventType)6;
        const float kScrollWheelStep = 20;

        public static void BeginClipArea(Rect position)
        {
            BeginClipArea(position, GUIContent.blank, GUIStyle.none);
        }

        public static void BeginClipArea(Rect position, string text)
        {
            BeginClipArea(position, GUIContent.ScratchText(text), GUIStyle.none);
        }

        public static void BeginClipArea(Rect position, Texture image)
        {
            BeginClipArea(position, GUIContent.ScratchImage(image), GUIStyle.none);
        }

        public static void BeginClipArea(Rect position, GUIContent content)
        {
            BeginClipArea(position, content, GUIStyle.none);
        }

        public static void BeginClipArea(Rect position, GUIStyle style)
        {
            BeginClipArea(position, GUIContent.blank, style);
        }

        public static void BeginClipArea(Rect position, string text, GUIStyle style)
        {
            BeginClipArea(position, GUIContent.ScratchText(text), style);
        }

        public static void BeginClipArea(Rect position, Texture image, GUIStyle style)
        {
            BeginClipArea(position, GUIContent.ScratchImage(image), style);
        }

        public static void BeginClipArea(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.AssertInsideGUIPass();
            int id = GUIUtility.NextControlID(s_ClipAreaHint, kFocusPassive);
            if (content != GUIContent.blank || style != GUIStyle.none)
            {
                if (Event.current.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (MouseInside(position))
                    GUIUtility.mouseConsumed = true;
            }
            GUIClip.Push(position);
        }

        public static void EndClipArea()
        {
            Event evt = Event.current;
            GUIClip.Pop(evt, evt.type);
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, false, false);
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            GUISkin current = skin;
            return BeginScrollArea(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   current.horizontalScrollbar, current.verticalScrollbar, current.scrollView);
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, false, false, horizontalScrollbar,
                                   verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, skin.scrollView);
        }

        // The layout event takes the six control IDs of two scrollbars whether they show or not, so that the
        // controls after the area keep their IDs between events.
        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                              GUIStyle background)
        {
            GUIUtility.AssertInsideGUIPass();
            int id = GUIUtility.NextControlID(s_ScrollAreaHint, kFocusPassive);
            ScrollRecord record = (ScrollRecord)GUIUtility.StateObjectFor(typeof(ScrollRecord), id);
            if (record.apply)
            {
                scrollPosition = record.scrollPosition;
                record.apply = false;
            }
            record.position = position;
            record.scrollPosition = scrollPosition;
            record.visibleRect = new Rect(
                viewRect.x, viewRect.y, position.width - verticalScrollbar.fixedWidth + verticalScrollbar.margin.left,
                position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top);
            s_ScrollRecords.Push(record);

            Rect clip = position;
            Event evt = Event.current;
            EventType type = evt.type;
            if (type == EventType.Layout)
            {
                TakeScrollbarIDs();
                TakeScrollbarIDs();
            }
            else if (type != EventType.Used)
            {
                bool needsHorizontal = alwaysShowHorizontal;
                bool needsVertical = alwaysShowVertical;
                float horizontalBar = horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                if (needsHorizontal || clip.width < viewRect.width)
                {
                    clip.height -= horizontalBar;
                    needsHorizontal = true;
                }
                if (needsVertical || clip.height < viewRect.height)
                {
                    clip.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                    needsVertical = true;
                    if (!needsHorizontal && clip.width < viewRect.width)
                    {
                        clip.height -= horizontalBar;
                        needsHorizontal = true;
                    }
                }
                if (type == EventType.Repaint && background != GUIStyle.none)
                    background.Draw(position, MouseInside(position), false, needsHorizontal && needsVertical, false);
                if (needsHorizontal)
                {
                    scrollPosition.x = HScrollbar(
                        new Rect(position.x, position.y + position.height - horizontalScrollbar.fixedHeight, clip.width,
                                 horizontalScrollbar.fixedHeight),
                        scrollPosition.x, clip.width, 0, viewRect.width, horizontalScrollbar);
                }
                else
                {
                    TakeScrollbarIDs();
                    scrollPosition.x = 0;
                }
                if (needsVertical)
                {
                    scrollPosition.y = VScrollbar(new Rect(clip.x + clip.width + verticalScrollbar.margin.left, clip.y,
                                                           verticalScrollbar.fixedWidth, clip.height),
                                                  scrollPosition.y, clip.height, 0, viewRect.height, verticalScrollbar);
                }
                else
                {
                    TakeScrollbarIDs();
                    scrollPosition.y = 0;
                }
            }
            GUIClip.Push(clip, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x),
                                           Mathf.Round(-scrollPosition.y - viewRect.y)));
            return scrollPosition;
        }

        // The IDs a scrollbar would take: its slider and its two arrows.
        static void TakeScrollbarIDs()
        {
            GUIUtility.NextControlID(s_SliderHint, kFocusPassive);
            GUIUtility.NextControlID(s_HoldButtonHint, kFocusPassive);
            GUIUtility.NextControlID(s_HoldButtonHint, kFocusPassive);
        }

        public static void EndScrollArea()
        {
            ScrollRecord record = s_ScrollRecords.Peek();
            if (record.revealRequested)
            {
                Rect visible = record.visibleRect;
                visible.x += record.scrollPosition.x;
                visible.y += record.scrollPosition.y;
                Rect reveal = record.revealRect;
                Vector2 far = GUIClip.Clip(new Vector2(reveal.x + reveal.width, reveal.y + reveal.height));
                Vector2 near = GUIClip.Clip(new Vector2(reveal.x, reveal.y));
                if (visible.x + visible.width < far.x)
                    record.scrollPosition.x += far.x - (visible.x + visible.width);
                if (near.x < visible.x)
                    record.scrollPosition.x -= visible.x - near.x;
                if (visible.y + visible.height < far.y)
                    record.scrollPosition.y += far.y - (visible.y + visible.height);
                if (near.y < visible.y)
                    record.scrollPosition.y -= visible.y - near.y;
                record.apply = true;
                record.revealRequested = false;
            }
            GUIUtility.AssertInsideGUIPass();
            Event evt = Event.current;
            GUIClip.Pop(evt, evt.type);
            s_ScrollRecords.Pop();
            if (evt.type == kScrollWheel && MouseInside(record.position))
            {
                record.scrollPosition.x += evt.delta.x * kScrollWheelStep;
                record.scrollPosition.y += evt.delta.y * kScrollWheelStep;
                record.apply = true;
                evt.MarkUsed();
            }
        }

        public static void RevealInScrollArea(Rect position)
        {
            ScrollRecord record = s_ScrollRecords.Peek();
            Vector2 near = GUIClip.Unclip(new Vector2(position.x, position.y));
            Vector2 far = GUIClip.Unclip(new Vector2(position.x + position.width, position.y + position.height));
            if (!record.revealRequested)
            {
                record.revealRequested = true;
                record.revealRect.x = near.x;
                record.revealRect.y = near.y;
                record.revealRect.width = far.x - record.revealRect.x;
                record.revealRect.height = far.y - record.revealRect.y;
                return;
            }
            Rect reveal = record.revealRect;
            reveal.x = Mathf.Min(near.x, reveal.x);
            reveal.y = Mathf.Min(near.y, reveal.y);
            reveal.width = Mathf.Max(far.x, reveal.x + reveal.width) - reveal.x;
            reveal.height = Mathf.Max(far.y, reveal.y + reveal.height) - reveal.y;
            record.revealRect = reveal;
        }
    }
}
