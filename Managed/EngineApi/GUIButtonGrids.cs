namespace ZelvoEngine
{
    // Button rows and grids: one selected cell among several, the selected one drawn last, on top.
    public partial class GUI
    {
        // Name suffixes of the first, middle and last segment styles of a button row.
        const string kFirstSegment = "left";
        const string kMiddleSegment = "mid";
        const string kLastSegment = "right";
        const float kFarAway = 10000000;

        public static int ButtonRow(Rect position, int selected, string[] texts)
        {
            return ButtonRow(position, selected, GUIContent.FromTexts(texts), skin.button);
        }

        public static int ButtonRow(Rect position, int selected, Texture[] images)
        {
            return ButtonRow(position, selected, GUIContent.FromImages(images), skin.button);
        }

        public static int ButtonRow(Rect position, int selected, GUIContent[] contents)
        {
            return ButtonRow(position, selected, contents, skin.button);
        }

        public static int ButtonRow(Rect position, int selected, string[] texts, GUIStyle style)
        {
            return ButtonRow(position, selected, GUIContent.FromTexts(texts), style);
        }

        public static int ButtonRow(Rect position, int selected, Texture[] images, GUIStyle style)
        {
            return ButtonRow(position, selected, GUIContent.FromImages(images), style);
        }

        public static int ButtonRow(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIStyle first, middle, last;
            FindSegmentStyles(ref style, out first, out middle, out last);
            return ButtonGridControl(position, selected, contents, contents.Length, style, first, middle, last);
        }

        public static int ButtonGrid(Rect position, int selected, string[] texts, int columns)
        {
            return ButtonGrid(position, selected, GUIContent.FromTexts(texts), columns, skin.button);
        }

        public static int ButtonGrid(Rect position, int selected, Texture[] images, int columns)
        {
            return ButtonGrid(position, selected, GUIContent.FromImages(images), columns, skin.button);
        }

        public static int ButtonGrid(Rect position, int selected, GUIContent[] contents, int columns)
        {
            return ButtonGrid(position, selected, contents, columns, skin.button);
        }

        public static int ButtonGrid(Rect position, int selected, string[] texts, int columns, GUIStyle style)
        {
            return ButtonGrid(position, selected, GUIContent.FromTexts(texts), columns, style);
        }

        public static int ButtonGrid(Rect position, int selected, Texture[] images, int columns, GUIStyle style)
        {
            return ButtonGrid(position, selected, GUIContent.FromImages(images), columns, style);
        }

        public static int ButtonGrid(Rect position, int selected, GUIContent[] contents, int columns, GUIStyle style)
        {
            if (style == null)
                style = skin.button;
            return ButtonGridControl(position, selected, contents, columns, style, style, style, style);
        }

        static void FindSegmentStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle middle, out GUIStyle last)
        {
            if (style == null)
                style = skin.button;
            GUISkin current = skin;
            string baseName = style.name;
            middle = current.FindStyle(baseName + kMiddleSegment);
            if (middle == null)
                middle = style;
            first = current.FindStyle(baseName + kFirstSegment);
            if (first == null)
                first = middle;
            last = current.FindStyle(baseName + kLastSegment);
            if (last == null)
                last = middle;
        }

        internal static int GridSpacingTotal(int columns, GUIStyle style, GUIStyle first, GUIStyle middle,
                                             GUIStyle last)
        {
            if (columns < 2)
                return 0;
            if (columns == 2)
                return Mathf.Max(first.margin.right, last.margin.left);
            int between = Mathf.Max(middle.margin.left, middle.margin.right);
            return Mathf.Max(first.margin.right, middle.margin.left) + Mathf.Max(middle.margin.right, last.margin.left) +
                   (columns - 3) * between;
        }

        static GUIStyle SegmentStyle(int index, int count, GUIStyle style, GUIStyle first, GUIStyle middle,
                                     GUIStyle last)
        {
            if (count == 1)
                return style;
            if (index == 0)
                return first;
            if (index == count - 1)
                return last;
            return middle;
        }

        internal static int ButtonGridControl(Rect position, int selected, GUIContent[] contents, int columns,
                                              GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            GUIUtility.AssertInsideGUIPass();
            int count = contents.Length;
            if (count == 0)
                return selected;
            int id = GUIUtility.NextControlID(s_ButtonGridHint, kFocusNone);
            int rows = count / columns;
            if (count % columns != 0)
                rows++;
            float horizontalSpacing = GridSpacingTotal(columns, style, first, middle, last);
            float verticalSpacing = Mathf.Max(style.margin.top, style.margin.bottom) * (rows - 1);
            float cellWidth = (position.width - horizontalSpacing) / columns;
            float cellHeight = (position.height - verticalSpacing) / rows;
            if (style.fixedWidth != 0)
                cellWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                cellHeight = style.fixedHeight;

            Event evt = Event.current;
            Rect[] cells;
            switch (evt.TypeForControl(id))
            {
            case EventType.MouseDown:
                if (MouseInside(position))
                {
                    cells = GridCellRects(position, count, columns, cellWidth, cellHeight, style, first, middle, last);
                    if (GridCellAt(cells, evt.mousePosition, true) != -1)
                    {
                        GUIUtility.activeControlID = id;
                        evt.MarkUsed();
                    }
                }
                return selected;
            case EventType.MouseUp:
                if (!ReleaseMouse(evt, id))
                    return selected;
                cells = GridCellRects(position, count, columns, cellWidth, cellHeight, style, first, middle, last);
                s_Changed = true;
                return GridCellAt(cells, evt.mousePosition, true);
            case EventType.Repaint:
                GUIClip.Push(position);
                Rect local = new Rect(0, 0, position.width, position.height);
                cells = GridCellRects(local, count, columns, cellWidth, cellHeight, style, first, middle, last);
                bool hot = GUIUtility.activeControlID == id;
                int hovered = GridCellAt(cells, evt.mousePosition, hot);
                if (MouseInside(local))
                    GUIUtility.mouseConsumed = true;
                bool clipEnabled = GUIClip.enabled;
                for (int i = 0; i < count; i++)
                {
                    if (i == selected)
                        continue;
                    bool hover = i == hovered && (clipEnabled || hot) &&
                                 (GUIUtility.activeControlID == id || GUIUtility.activeControlID == 0);
                    SegmentStyle(i, count, style, first, middle, last)
                        .Draw(cells[i], contents[i], hover, hot && s_Enabled, false, false);
                }
                if (selected >= 0 && selected < count)
                {
                    SegmentStyle(selected, count, style, first, middle, last)
                        .Draw(cells[selected], contents[selected], selected == hovered && hot, hot, true, false);
                }
                GUIClip.Pop(evt, evt.type);
                return selected;
            }
            return selected;
        }

        // Cells left to right, rows top to bottom; each cell starts on a whole pixel and the margins between
        // neighbouring segment styles collapse to the larger one.
        internal static Rect[] GridCellRects(Rect position, int count, int columns, float cellWidth, float cellHeight,
                                             GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            Rect[] cells = new Rect[count];
            float x = position.x;
            float y = position.y;
            GUIStyle current = count == 1 ? style : first;
            int column = 0;
            for (int i = 0; i < count; i++)
            {
                Rect cell = new Rect(x, y, cellWidth, cellHeight);
                cell.width = Mathf.Round(x + cellWidth) - Mathf.Round(x);
                cell.x = Mathf.Round(x);
                cells[i] = cell;
                GUIStyle next = i == count - 2 ? last : middle;
                x = Mathf.Round(x) + cellWidth + Mathf.Max(current.margin.right, next.margin.left);
                current = next;
                if (++column >= columns)
                {
                    column = 0;
                    x = position.x;
                    y += cellHeight + Mathf.Max(style.margin.top, style.margin.bottom);
                }
            }
            return cells;
        }

        // The cell under the point, else (when allowed) the nearest one; the first wins ties.
        internal static int GridCellAt(Rect[] cells, Vector2 point, bool nearestAllowed)
        {
            for (int i = 0; i < cells.Length; i++)
            {
                if (cells[i].Contains(point))
                    return i;
            }
            if (!nearestAllowed)
                return -1;
            float best = kFarAway;
            int bestIndex = -1;
            for (int i = 0; i < cells.Length; i++)
            {
                Rect cell = cells[i];
                float dx = point.x - Mathf.Clamp(point.x, cell.x, cell.x + cell.width);
                float dy = point.y - Mathf.Clamp(point.y, cell.y, cell.y + cell.height);
                float distance = dx * dx + dy * dy;
                if (distance < best)
                {
                    best = distance;
                    bestIndex = i;
                }
            }
            return bestIndex;
        }
    }
}
