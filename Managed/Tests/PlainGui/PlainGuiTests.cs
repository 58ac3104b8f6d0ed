using System;
using ZelvoEngine;

// The layout engine's arithmetic and the text editor's operations, run by plain mono over the stand-ins of
// GuiDoubles.cs. Exits with the number of failed cases.
static partial class PlainGuiTests
{
    static int s_Failed;
    static int s_Passed;

    static void Expect(bool condition, string what)
    {
        if (condition)
        {
            s_Passed++;
            return;
        }
        s_Failed++;
        Console.WriteLine("FAILED " + what);
    }

    static void Same(float expected, float actual, string what)
    {
        Expect(Math.Abs(expected - actual) < 1e-4F, what + ": expected " + expected + " got " + actual);
    }

    static void SameRect(Rect expected, Rect actual, string what)
    {
        Expect(Math.Abs(expected.x - actual.x) < 1e-4F && Math.Abs(expected.y - actual.y) < 1e-4F &&
                   Math.Abs(expected.width - actual.width) < 1e-4F &&
                   Math.Abs(expected.height - actual.height) < 1e-4F,
               what + ": expected " + expected + " got " + actual);
    }

    static GUIStyle Style(int marginLeft, int marginRight, bool stretch)
    {
        GUIStyle style = new GUIStyle();
        style.margin.left = marginLeft;
        style.margin.right = marginRight;
        style.stretchWidth = stretch;
        return style;
    }

    static GUILayoutItem Item(float minWidth, float maxWidth, GUIStyle style)
    {
        return new GUILayoutItem(minWidth, maxWidth, 10, 10, style);
    }

    static GUILayoutStack Row(params GUILayoutItem[] children)
    {
        GUILayoutStack stack = new GUILayoutStack();
        stack.isVertical = false;
        stack.items.AddRange(children);
        return stack;
    }

    struct RowCase
    {
        public string name;
        public float width;
        public int firstStretch, secondStretch;
        public float firstX, firstWidth, secondX, secondWidth;

        public RowCase(string name, float width, int firstStretch, int secondStretch, float firstX,
                       float firstWidth, float secondX, float secondWidth)
        {
            this.name = name;
            this.width = width;
            this.firstStretch = firstStretch;
            this.secondStretch = secondStretch;
            this.firstX = firstX;
            this.firstWidth = firstWidth;
            this.secondX = secondX;
            this.secondWidth = secondWidth;
        }
    }

    // Children of widths 10..20 and 10..40 in a row without margins or spacing.
    static void RowDistribution()
    {
        RowCase[] cases = {
            // t = (45 - 20) / (60 - 20) = 0.625: widths 16.25 and 28.75, placed at 0 and 16.25, rounded.
            new RowCase("between min and max", 45, 0, 0, 0, 16, 16, 29),
            // t = 1 and (80 - 60) / 4 = 5 per weight: 20 + 5 and 40 + 15.
            new RowCase("stretch beyond max", 80, 1, 3, 0, 25, 25, 55),
            // Below the minimum every child keeps its minimum.
            new RowCase("below min", 15, 0, 0, 0, 10, 10, 10),
            // t = (32 - 20) / 40 = 0.3: widths 13 and 19, placed at 0 and 13.
            new RowCase("partial share", 32, 0, 0, 0, 13, 13, 19),
            // Beyond the maximum without stretch weights the children stop at their maxima.
            new RowCase("beyond max without weights", 80, 0, 0, 0, 20, 20, 40),
        };
        // Two children of 10..20 given 25 get 12.5 each: the halves round to the even 12, the second starts at
        // 12.5, also placed at 12.
        GUILayoutItem halfA = Item(10, 20, Style(0, 0, false));
        GUILayoutItem halfB = Item(10, 20, Style(0, 0, false));
        GUILayoutStack halves = Row(halfA, halfB);
        halves.ComputeWidth();
        halves.PlaceHorizontally(0, 25);
        SameRect(new Rect(0, 0, 12, 0), halfA.rect, "halves to even, first");
        SameRect(new Rect(12, 0, 12, 0), halfB.rect, "halves to even, second");
        foreach (RowCase c in cases)
        {
            GUILayoutItem first = Item(10, 20, Style(0, 0, false));
            GUILayoutItem second = Item(10, 40, Style(0, 0, false));
            first.stretchWidth = c.firstStretch;
            second.stretchWidth = c.secondStretch;
            GUILayoutStack row = Row(first, second);
            row.ComputeWidth();
            row.PlaceHorizontally(0, c.width);
            SameRect(new Rect(c.firstX, 0, c.firstWidth, 0), first.rect, c.name + " first");
            SameRect(new Rect(c.secondX, 0, c.secondWidth, 0), second.rect, c.name + " second");
        }
    }

    static void MarginsCollapse()
    {
        // Right margin 4 against left margin 6: the gap is the larger, 6.
        GUILayoutItem left = Item(10, 10, Style(0, 4, false));
        GUILayoutItem right = Item(10, 10, Style(6, 0, false));
        GUILayoutStack row = Row(left, right);
        row.ComputeWidth();
        Same(26, row.minWidth, "collapsed row width");
        row.PlaceHorizontally(0, 26);
        Same(16, right.rect.x, "collapsed gap");

        // A space adds its own width and leaves the collapsing to the children around it.
        GUILayoutItem a = Item(10, 10, Style(0, 4, false));
        GUILayoutItem space = new GUILayoutItem(5, 5, 0, 0, GUILayoutUtility.spaceStyle);
        GUILayoutItem b = Item(10, 10, Style(6, 0, false));
        row = Row(a, space, b);
        row.ComputeWidth();
        Same(31, row.minWidth, "row width with space");
        row.PlaceHorizontally(0, 31);
        Same(10, space.rect.x, "space follows without gap");
        Same(21, b.rect.x, "gap after space is the collapsed margin");

        // An unstyled vertical stack hands its children's smallest outer margin on as its own.
        GUILayoutItem three = Item(10, 10, Style(3, 0, false));
        GUILayoutItem five = Item(10, 10, Style(5, 0, false));
        GUILayoutStack column = new GUILayoutStack();
        column.items.Add(three);
        column.items.Add(five);
        column.ComputeWidth();
        Expect(column.ownMargin.left == 3, "unstyled column takes left margin 3, got " + column.ownMargin.left);
        column.PlaceHorizontally(40, 20);
        Same(40, three.rect.x, "child with margin 3 starts at the stack's x");
        Same(42, five.rect.x, "child with margin 5 starts 2 further");

        // The same along the height: bottom margin 4 against top margin 6 leaves 6 between two rows, and a row
        // of children with top margins 3 and 5 takes 3 as its own top margin.
        GUIStyle lower = Style(0, 0, false);
        lower.margin.bottom = 4;
        GUIStyle upper = Style(0, 0, false);
        upper.margin.top = 6;
        GUILayoutItem top = Item(10, 10, lower);
        GUILayoutItem below = Item(10, 10, upper);
        GUILayoutStack rows = new GUILayoutStack();
        rows.items.Add(top);
        rows.items.Add(below);
        rows.ComputeWidth();
        rows.ComputeHeight();
        Same(26, rows.minHeight, "collapsed column height");
        rows.PlaceVertically(0, 26);
        Same(16, below.rect.y, "collapsed gap between rows");
        GUIStyle three3 = Style(0, 0, false);
        three3.margin.top = 3;
        GUIStyle five5 = Style(0, 0, false);
        five5.margin.top = 5;
        GUILayoutItem shallow = Item(10, 10, three3);
        GUILayoutItem deep = Item(10, 10, five5);
        GUILayoutStack row2 = Row(shallow, deep);
        row2.ComputeHeight();
        Expect(row2.ownMargin.top == 3, "unstyled row takes top margin 3, got " + row2.ownMargin.top);
        row2.PlaceVertically(50, 10);
        Same(50, shallow.rect.y, "child with top margin 3 starts at the row's y");
        Same(52, deep.rect.y, "child with top margin 5 starts 2 lower");

        // A styled stack keeps its padding and the children's margins inside.
        GUIStyle padded = new GUIStyle();
        padded.padding.left = 2;
        padded.padding.right = 2;
        GUILayoutStack box = new GUILayoutStack();
        box.style = padded;
        box.items.Add(Item(10, 10, Style(5, 1, false)));
        box.ComputeWidth();
        Same(10 + 5 + 2, box.minWidth, "styled stack: max(padding, margin) on each side");
    }

    static void EmptyAndPresetStacks()
    {
        GUIStyle padded = new GUIStyle();
        padded.padding.left = 3;
        padded.padding.right = 4;
        padded.padding.top = 1;
        GUILayoutStack empty = new GUILayoutStack();
        empty.style = padded;
        empty.ComputeWidth();
        Same(7, empty.minWidth, "empty stack min width");
        Same(7, empty.maxWidth, "empty stack max width");
        empty.PlaceVertically(5, 9);
        SameRect(new Rect(0, 5, 0, 9), empty.rect, "empty stack places only itself");

        GUILayoutStack capped = Row(Item(10, 20, Style(0, 0, true)));
        capped.TakeOptions(new GUILayoutOption[] {new GUILayoutOption(GUILayoutOption.Kind.MaxWidth, 50F)});
        Expect(capped.widthOptionGiven, "max width is a width option");
        capped.ComputeWidth();
        Expect(capped.stretchWidth == 0, "a preset max width never stretches, got " + capped.stretchWidth);
        Same(50, capped.maxWidth, "preset max width kept");
    }

    struct OptionCase
    {
        public string name;
        public float minWidth, maxWidth;
        public GUILayoutOption option;
        public float expectedMin, expectedMax;

        public OptionCase(string name, float minWidth, float maxWidth, GUILayoutOption option, float expectedMin,
                          float expectedMax)
        {
            this.name = name;
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.option = option;
            this.expectedMin = expectedMin;
            this.expectedMax = expectedMax;
        }
    }

    static void Options()
    {
        OptionCase[] cases = {
            new OptionCase("max below min", 80, 100, new GUILayoutOption(GUILayoutOption.Kind.MaxWidth, 50F), 50, 50),
            new OptionCase("min above max", 10, 50, new GUILayoutOption(GUILayoutOption.Kind.MinWidth, 80F), 80, 80),
            new OptionCase("fixed", 10, 50, GUILayout.Width(30), 30, 30),
        };
        foreach (OptionCase c in cases)
        {
            GUILayoutItem item = Item(c.minWidth, c.maxWidth, Style(0, 0, true));
            item.TakeOptions(new GUILayoutOption[] {c.option});
            Same(c.expectedMin, item.minWidth, c.name + " min");
            Same(c.expectedMax, item.maxWidth, c.name + " max");
        }
        GUILayoutItem fixedItem = Item(0, 0, Style(0, 0, true));
        fixedItem.TakeOptions(new GUILayoutOption[] {GUILayout.Height(12)});
        Expect(fixedItem.stretchHeight == 0 && fixedItem.minHeight == 12, "fixed height");

        // A wrong value type fails the cast; the options before it stay applied.
        GUILayoutItem item2 = Item(0, 0, Style(0, 0, true));
        bool threw = false;
        try
        {
            item2.TakeOptions(new GUILayoutOption[] {GUILayout.Width(7),
                                                     new GUILayoutOption(GUILayoutOption.Kind.MinHeight, 3)});
        }
        catch (InvalidCastException)
        {
            threw = true;
        }
        Expect(threw && item2.minWidth == 7, "wrong option type raises after applying the earlier options");

        GUILayoutStack spaced = new GUILayoutStack();
        spaced.TakeOptions(new GUILayoutOption[] {new GUILayoutOption(GUILayoutOption.Kind.Spacing, 4)});
        Same(4, spaced.spacing, "spacing option");
    }

    static void ScrollStack()
    {
        GUIStyle bar = new GUIStyle();
        bar.fixedHeight = 15;
        bar.fixedWidth = 15;
        bar.margin.top = 1;
        GUILayoutScrollStack scroll = new GUILayoutScrollStack();
        scroll.horizontalScrollbar = bar;
        scroll.verticalScrollbar = bar;
        scroll.items.Add(new GUILayoutItem(200, 200, 100, 100, Style(0, 0, false)));
        scroll.ComputeWidth();
        scroll.PlaceHorizontally(0, 100);
        Expect(scroll.needsHorizontalScrollbar, "narrow scroll stack needs a horizontal bar");
        Same(100, scroll.rect.width, "scroll stack keeps the given width");
        Same(200, scroll.items[0].rect.width, "content laid out at its minimum width");
        scroll.ComputeHeight();
        Same(32, scroll.minHeight, "a scroll stack asks for at most 32 pixels");
        // 60 - 16 for the bar leaves 44 < 100: the content keeps its own height.
        scroll.PlaceVertically(0, 60);
        Same(100, scroll.clientHeight, "content height");
        Same(60, scroll.rect.height, "scroll stack keeps the given height");
    }

    static void OwnerLayoutAndReadBack()
    {
        Event layout = new Event();
        layout.type = EventType.Layout;
        Event repaint = new Event();
        repaint.type = EventType.Repaint;
        GUIStyle fixedStyle = Style(0, 0, false);
        GUIStyle padded = new GUIStyle();
        padded.padding.left = padded.padding.right = padded.padding.top = padded.padding.bottom = 5;
        padded.stretchWidth = false;

        for (int pass = 0; pass < 2; pass++)
        {
            Event.current = layout;
            GUILayoutUtility.BeginOwnerLayout(7);
            GUILayoutUtility.GetRect(100, 20, fixedStyle, null);
            GUILayoutUtility.BeginStack(false, padded, null);
            GUILayoutUtility.GetRect(30, 10, fixedStyle, null);
            GUILayoutUtility.GetRect(30, 10, fixedStyle, null);
            GUILayoutUtility.EndStack();
            GUILayoutUtility.PerformLayout();

            Event.current = repaint;
            GUILayoutUtility.BeginOwnerLayout(7);
            Rect top = GUILayoutUtility.GetRect(100, 20, fixedStyle, null);
            GUILayoutUtility.BeginStack(false, padded, null);
            Rect a = GUILayoutUtility.GetRect(30, 10, fixedStyle, null);
            Rect b = GUILayoutUtility.GetRect(30, 10, fixedStyle, null);
            GUILayoutUtility.EndStack();
            string name = "pass " + pass + " ";
            SameRect(new Rect(0, 0, 100, 20), top, name + "first item");
            // The padded row sits below at y 20; its children start 5 in, side by side.
            SameRect(new Rect(5, 25, 30, 10), a, name + "row child 1");
            SameRect(new Rect(35, 25, 30, 10), b, name + "row child 2");
        }

        // A later layout event throws the old tree away.
        Event.current = layout;
        GUILayoutUtility.OwnerLayout before = GUILayoutUtility.SelectOwnerLayout(7, false);
        GUILayoutStack old = before.topLevel;
        GUILayoutUtility.BeginOwnerLayout(7);
        Expect(GUILayoutUtility.currentTopLevel != old && GUILayoutUtility.currentTopLevel.items.Count == 0,
               "layout event starts a fresh tree");
        Event.current = repaint;
        GUILayoutUtility.BeginOwnerLayout(7);
        Expect(GUILayoutUtility.currentTopLevel == before.topLevel, "other events reuse the layout event's tree");

        // Window records are kept apart from script records of the same ID.
        GUILayoutUtility.OwnerLayout window = GUILayoutUtility.SelectOwnerLayout(7, true);
        Expect(window != before, "window and script owners with one ID have separate records");
    }

    static void LayoutTests()
    {
        RowDistribution();
        MarginsCollapse();
        EmptyAndPresetStacks();
        Options();
        ScrollStack();
        OwnerLayoutAndReadBack();
    }

    static TextEditor Editor(string text, int cursor, int anchor)
    {
        TextEditor editor = new TextEditor();
        editor.style = new GUIStyle();
        editor.position = new Rect(0, 0, 300, 100);
        editor.content.text = text;
        editor.cursor = cursor;
        editor.anchor = anchor;
        return editor;
    }

    struct EditCase
    {
        public string name;
        public string text;
        public int cursor, anchor;
        public Action<TextEditor> run;
        public string expectedText;
        public int expectedCursor, expectedAnchor;

        public EditCase(string name, string text, int cursor, int anchor, Action<TextEditor> run, string expectedText,
                        int expectedCursor, int expectedAnchor)
        {
            this.name = name;
            this.text = text;
            this.cursor = cursor;
            this.anchor = anchor;
            this.run = run;
            this.expectedText = expectedText;
            this.expectedCursor = expectedCursor;
            this.expectedAnchor = expectedAnchor;
        }
    }

    static void EditorOperations()
    {
        const string ten = "0123456789";
        const string lines = "abcdef\nab\nabcdef";
        EditCase[] cases = {
            new EditCase("delete backward at start", "abc", 0, 0, e => e.DeleteBackward(), "abc", 0, 0),
            new EditCase("delete forward at end", "abc", 3, 3, e => e.DeleteForward(), "abc", 3, 3),
            new EditCase("delete backward", "abc", 2, 2, e => e.DeleteBackward(), "ac", 1, 1),
            new EditCase("delete forward", "abc", 1, 1, e => e.DeleteForward(), "ac", 1, 1),
            new EditCase("delete removes the selection", "abcdef", 4, 1, e => e.DeleteForward(), "aef", 1, 1),
            new EditCase("remove selection", ten, 7, 3, e => e.RemoveSelection(), "012789", 3, 3),
            new EditCase("insert replaces selection", "abcd", 1, 3, e => e.InsertCharacter('x'), "axd", 2, 2),
            new EditCase("right collapses to later end", ten, 2, 5, e => e.CursorRight(), ten, 5, 5),
            new EditCase("left collapses to earlier end", ten, 2, 5, e => e.CursorLeft(), ten, 2, 2),
            new EditCase("right at end stays", "ab", 2, 2, e => e.CursorRight(), "ab", 2, 2),
            new EditCase("left at start stays", "ab", 0, 0, e => e.CursorLeft(), "ab", 0, 0),
            new EditCase("extend right", "ab", 0, 0, e => e.ExtendRight(), "ab", 1, 0),
            new EditCase("select all", "abc", 1, 1, e => e.SelectWholeText(), "abc", 0, 3),
            new EditCase("word right", "hello world", 0, 0, e => e.CursorWordRight(), "hello world", 5, 5),
            new EditCase("word right from a gap", "hello world", 5, 5, e => e.CursorWordRight(), "hello world", 11, 11),
            new EditCase("word left", "hello world", 11, 11, e => e.CursorWordLeft(), "hello world", 6, 6),
            new EditCase("word left keeps apostrophes", "it's here", 4, 4, e => e.CursorWordLeft(), "it's here", 0, 0),
            new EditCase("extend word right stops at anchor", "hello world", 2, 4, e => e.ExtendWordRight(),
                         "hello world", 4, 4),
            new EditCase("extend word left", "hello world", 11, 11, e => e.ExtendWordLeft(), "hello world", 6, 11),
            new EditCase("next word start over spaces", "abc  def", 0, 0, e => e.CursorToNextWordStart(), "abc  def",
                         5, 5),
            new EditCase("next word start stops at tab", "abc\tdef", 0, 0, e => e.CursorToNextWordStart(), "abc\tdef",
                         3, 3),
            new EditCase("next word start from tab", "abc\tdef", 3, 3, e => e.CursorToNextWordStart(), "abc\tdef", 4,
                         4),
            new EditCase("next word start over symbols", "a+=b", 1, 1, e => e.CursorToNextWordStart(), "a+=b", 3, 3),
            new EditCase("previous word end", "abc  def", 8, 8, e => e.CursorToPreviousWordEnd(), "abc  def", 5, 5),
            new EditCase("previous word end over spaces", "abc  def", 5, 5, e => e.CursorToPreviousWordEnd(),
                         "abc  def", 0, 0),
            new EditCase("select word", "hello world", 2, 2, e => e.SelectWordAtCursor(), "hello world", 5, 0),
            new EditCase("select word at end", "hello world", 11, 11, e => e.SelectWordAtCursor(), "hello world", 11,
                         6),
            new EditCase("select paragraph", lines, 8, 8, e => e.SelectParagraphAtCursor(), lines, 10, 7),
            new EditCase("line start", lines, 9, 9, e => e.CursorToLineStart(), lines, 7, 7),
            new EditCase("line end", lines, 7, 7, e => e.CursorToLineEnd(), lines, 9, 9),
            new EditCase("next paragraph", lines, 2, 2, e => e.CursorToNextParagraph(), lines, 6, 6),
            new EditCase("previous paragraph from inside", lines, 12, 12, e => e.CursorToPreviousParagraph(), lines,
                         10, 10),
            new EditCase("previous paragraph from its start", lines, 10, 10, e => e.CursorToPreviousParagraph(),
                         lines, 7, 7),
            new EditCase("extend to next paragraph stops at anchor", lines, 2, 4, e => e.ExtendToNextParagraph(), lines,
                         4, 4),
            new EditCase("extend to previous paragraph near start", lines, 1, 5, e => e.ExtendToPreviousParagraph(),
                         lines, 0, 0),
            new EditCase("visual line start", lines, 9, 9, e => e.CursorToVisualLineStart(), lines, 7, 7),
            new EditCase("visual line end", lines, 1, 1, e => e.CursorToVisualLineEnd(), lines, 6, 6),
            new EditCase("grow to visual line end", lines, 2, 4, e => e.GrowToVisualLineEnd(), lines, 6, 2),
            new EditCase("up from the selection's later end", lines, 2, 9, e => e.CursorUp(), lines, 2, 2),
            new EditCase("down from the selection's earlier end", lines, 2, 9, e => e.CursorDown(), lines, 9, 9),
            new EditCase("extend down", lines, 1, 1, e => e.ExtendDown(), lines, 8, 1),
        };
        foreach (EditCase c in cases)
        {
            TextEditor editor = Editor(c.text, c.cursor, c.anchor);
            c.run(editor);
            Expect(editor.content.text == c.expectedText && editor.cursor == c.expectedCursor &&
                       editor.anchor == c.expectedAnchor,
                   c.name + ": expected \"" + c.expectedText + "\" " + c.expectedCursor + "/" + c.expectedAnchor +
                       " got \"" + editor.content.text + "\" " + editor.cursor + "/" + editor.anchor);
        }
    }

    static void EditorResults()
    {
        Expect(!Editor("abc", 0, 0).DeleteBackward(), "delete backward at start reports nothing done");
        Expect(!Editor("abc", 3, 3).DeleteForward(), "delete forward at end reports nothing done");

        // Moving down through a short line remembers the column it started in.
        TextEditor editor = Editor("abcdef\nab\nabcdef", 5, 5);
        editor.CursorDown();
        Expect(editor.cursor == 9, "down into the short line clamps to its end, got " + editor.cursor);
        editor.CursorDown();
        Expect(editor.cursor == 15, "down again returns to the remembered column, got " + editor.cursor);
        editor.CursorRight();
        editor.CursorUp();
        Expect(editor.cursor == 9, "a sideways move forgets the column, got " + editor.cursor);

        GUIUtility.systemCopyBuffer = "";
        editor = Editor("abcdef", 1, 3);
        Expect(!editor.PasteFromClipboard() && editor.cursor == 1 && editor.anchor == 3,
               "pasting an empty buffer keeps the selection");
        editor.CopyToClipboard();
        Expect(GUIUtility.systemCopyBuffer == "bc", "copy puts the selection in the buffer");
        Expect(editor.CutToClipboard() && editor.content.text == "adef", "cut removes the selection");
        editor.cursor = editor.anchor = 4;
        Expect(editor.PasteFromClipboard() && editor.content.text == "adefbc" && editor.cursor == 6,
               "paste inserts at the cursor");

        editor.SaveUndoState();
        editor.InsertCharacter('!');
        editor.RestoreUndoState();
        Expect(editor.content.text == "adefbc" && editor.cursor == 6, "undo restores text and cursor");

        Debug.lines.Clear();
        Expect(!editor.RunEditOperation((TextEditor.EditOperation)8) && Debug.lines.Count == 1,
               "an unbound operation logs and reports nothing done");

        editor = Editor("abc", 1, 1);
        editor.multiline = false;
        editor.FocusGained();
        Expect(editor.cursor == 0 && editor.anchor == 3, "a single line selects everything on focus");
        editor.multiline = true;
        editor.FocusGained();
        Expect(editor.cursor == 0 && editor.anchor == 0, "several lines put the cursor at the start on focus");
    }

    static void KeyBindings()
    {
        TextEditor editor = Editor("abc", 1, 1);
        Event left = Event.FromKeyString("left");
        Expect(editor.ApplyKeyEvent(left) && editor.cursor == 0, "left arrow moves left");
        Event capsLeft = Event.FromKeyString("left");
        capsLeft.modifiers |= (EventModifiers)32;
        EventModifiers before = capsLeft.modifiers;
        editor.cursor = editor.anchor = 2;
        Expect(editor.ApplyKeyEvent(capsLeft) && editor.cursor == 1, "caps lock does not change the binding");
        Expect(capsLeft.modifiers == before, "the event's modifiers are restored");
        Expect(!editor.ApplyKeyEvent(Event.FromKeyString("q")), "an unbound key is not handled");
        editor.ApplyKeyEvent(Event.FromKeyString("^a"));
        Expect(editor.cursor == 0 && editor.anchor == 3, "control-a selects everything");
        Expect(editor.ApplyKeyEvent(Event.FromKeyString("backspace")) && editor.content.text == "",
               "backspace deletes the selection");
    }

    static int Main()
    {
        LayoutTests();
        EditorOperations();
        EditorResults();
        KeyBindings();
        ControlTests();
        Console.WriteLine(s_Passed + " passed, " + s_Failed + " failed");
        return s_Failed;
    }
}
