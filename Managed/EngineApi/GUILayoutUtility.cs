using System.Collections.Generic;

namespace ZelvoEngine
{
    // The layout records of the GUI owners (script instances and windows) and the layout pass over them. The
    // layout event builds each owner's tree of items; the events after it read the same rectangles back.
    public class GUILayoutUtility
    {
        internal sealed class OwnerLayout
        {
            public GUILayoutStack topLevel = new GUILayoutStack();
            public Stack<GUILayoutStack> openStacks = new Stack<GUILayoutStack>();
            public GUILayoutStack freeStacks = new GUILayoutStack();

            public OwnerLayout()
            {
                openStacks.Push(topLevel);
            }
        }

        static Dictionary<int, OwnerLayout> s_ScriptLayouts = new Dictionary<int, OwnerLayout>();
        static Dictionary<int, OwnerLayout> s_WindowLayouts = new Dictionary<int, OwnerLayout>();
        internal static int currentOwnerID = -1;
        internal static GUILayoutStack currentTopLevel;
        internal static Stack<GUILayoutStack> currentOpenStacks = new Stack<GUILayoutStack>();
        internal static GUILayoutStack currentFreeStacks;
        static GUIStyle s_SpaceStyle = new GUIStyle();

        // Items with this very style are spaces: no margins, and no neighbours for margin collapsing.
        internal static GUIStyle spaceStyle
        {
            get
            {
                s_SpaceStyle.stretchWidth = false;
                return s_SpaceStyle;
            }
        }

        internal static OwnerLayout SelectOwnerLayout(int ownerID, bool isWindow)
        {
            currentOwnerID = ownerID;
            Dictionary<int, OwnerLayout> table = isWindow ? s_WindowLayouts : s_ScriptLayouts;
            OwnerLayout record;
            if (!table.TryGetValue(ownerID, out record))
            {
                record = new OwnerLayout();
                table[ownerID] = record;
            }
            currentTopLevel = record.topLevel;
            currentOpenStacks = record.openStacks;
            currentFreeStacks = record.freeStacks;
            // Every pass of an owner after its layout event walks what that event built from the start again.
            Event current = Event.current;
            if (current != null && current.type != EventType.Layout)
            {
                record.topLevel.ResetCursor();
                currentOpenStacks.Clear();
                currentOpenStacks.Push(record.topLevel);
            }
            return record;
        }

        internal static void BeginOwnerLayout(int ownerID)
        {
            OwnerLayout record = SelectOwnerLayout(ownerID, false);
            if (Event.current.type == EventType.Layout)
                StartFreshLayout(record, null, null);
        }

        internal static void BeginWindowLayout(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            OwnerLayout record = SelectOwnerLayout(windowID, true);
            if (Event.current.type == EventType.Layout)
                StartFreshLayout(record, style, options);
        }

        static void StartFreshLayout(OwnerLayout record, GUIStyle style, GUILayoutOption[] options)
        {
            record.topLevel = currentTopLevel = new GUILayoutStack();
            if (style != null)
                currentTopLevel.style = style;
            if (options != null)
                currentTopLevel.TakeOptions(options);
            currentOpenStacks.Clear();
            currentOpenStacks.Push(currentTopLevel);
            record.freeStacks = currentFreeStacks = new GUILayoutStack();
        }

        internal static void PerformLayout()
        {
            if (Event.current.type == EventType.Layout)
                LayoutAll();
        }

        internal static void LayoutAll()
        {
            currentTopLevel.ComputeWidth();
            currentTopLevel.PlaceHorizontally(0, Mathf.Min(Screen.width, currentTopLevel.maxWidth));
            currentTopLevel.ComputeHeight();
            currentTopLevel.PlaceVertically(0, Mathf.Min(Screen.height, currentTopLevel.maxHeight));
            LayoutFreeStacks(currentFreeStacks);
        }

        internal static void LayoutFreeStacks(GUILayoutStack stack)
        {
            foreach (GUILayoutItem child in stack.items)
                LayoutSingleStack((GUILayoutStack)child);
            stack.ResetCursor();
        }

        // A free stack keeps its position and gets the size it asks for, within the range it had before.
        internal static void LayoutSingleStack(GUILayoutStack stack)
        {
            float minWidth = stack.minWidth;
            float maxWidth = stack.maxWidth;
            stack.ComputeWidth();
            stack.PlaceHorizontally(stack.rect.x, Mathf.Clamp(stack.maxWidth, minWidth, maxWidth));
            float minHeight = stack.minHeight;
            float maxHeight = stack.maxHeight;
            stack.ComputeHeight();
            stack.PlaceVertically(stack.rect.y, Mathf.Clamp(stack.maxHeight, minHeight, maxHeight));
        }

        // Requests a rectangle of the given size in the open stack. The layout event answers a placeholder
        // and records the request; the events after it answer the rectangle the layout pass gave it.
        internal static Rect GetRect(float width, float height, GUIStyle style, GUILayoutOption[] options)
        {
            GUILayoutStack stack = currentOpenStacks.Peek();
            if (Event.current.type == EventType.Layout)
            {
                GUILayoutItem item = new GUILayoutItem(width, width, height, height, style);
                item.TakeOptions(options);
                stack.items.Add(item);
                return GUILayoutItem.kDummyRect;
            }
            GUILayoutItem placed = stack.NextItem();
            return placed != null ? placed.rect : GUILayoutItem.kDummyRect;
        }

        // Opens a nested stack in the open stack; every begin needs its end in the same pass.
        internal static GUILayoutStack BeginStack(bool vertical, GUIStyle style, GUILayoutOption[] options)
        {
            GUILayoutStack parent = currentOpenStacks.Peek();
            GUILayoutStack stack;
            if (Event.current.type == EventType.Layout)
            {
                stack = new GUILayoutStack();
                stack.isVertical = vertical;
                if (style != null)
                    stack.style = style;
                stack.TakeOptions(options);
                parent.items.Add(stack);
            }
            else
            {
                stack = parent.NextItem() as GUILayoutStack;
                if (stack == null)
                    stack = new GUILayoutStack();
                stack.ResetCursor();
            }
            currentOpenStacks.Push(stack);
            return stack;
        }

        internal static void EndStack()
        {
            if (currentOpenStacks.Count > 1)
                currentOpenStacks.Pop();
        }
    }
}
