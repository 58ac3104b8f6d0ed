using System.Collections.Generic;

namespace ZelvoEngine
{
    // The editing state behind a focused text field: the text, cursor and selection (indices between
    // characters), the remembered pixel column for moving up and down, a one-step backup, and the table that
    // turns key events into editing operations. Geometry questions go to the style.
    public class TextEditor : IKeyboardFocusReceiver
    {
        public iPhoneKeyboard keyboardOnScreen;
        public GUIContent content = new GUIContent();
        public GUIStyle style;
        string undoText;
        public int cursor;
        public int anchor;
        public int controlID;
        public Rect position;
        public bool multiline;
        bool cursorPixelValid;
        public Vector2 scroll = new Vector2(0, 0);
        Vector2 cursorPixel;
        int undoCursor;
        int undoAnchor;

        internal enum CharacterType
        {
            Word = 0,
            Symbol = 1,
            Space = 3,
        }

        internal enum EditOperation
        {
            CursorLeft = 0,
            CursorRight = 1,
            CursorUp = 2,
            CursorDown = 3,
            CursorToLineStart = 4,
            CursorToLineEnd = 5,
            CursorToTextStart = 6,
            CursorToTextEnd = 7,
            CursorPageUp = 8,
            CursorPageDown = 9,
            CursorToVisualLineStart = 10,
            CursorToVisualLineEnd = 11,
            CursorWordLeft = 12,
            CursorWordRight = 13,
            CursorToNextParagraph = 14,
            CursorToPreviousParagraph = 15,
            CursorToNextWordStart = 16,
            CursorToPreviousWordEnd = 17,
            ExtendLeft = 18,
            ExtendRight = 19,
            ExtendUp = 20,
            ExtendDown = 21,
            ExtendToTextStart = 22,
            ExtendToTextEnd = 23,
            ExtendPageUp = 24,
            ExtendPageDown = 25,
            GrowToVisualLineStart = 26,
            GrowToVisualLineEnd = 27,
            ExtendToVisualLineStart = 28,
            ExtendToVisualLineEnd = 29,
            ExtendWordLeft = 30,
            ExtendWordRight = 31,
            ExtendToPreviousWordEnd = 32,
            ExtendToNextWordStart = 33,
            ExtendToPreviousParagraph = 34,
            ExtendToNextParagraph = 35,
            DeleteForward = 36,
            DeleteBackward = 37,
            DeleteLineBack = 38,
            CutToClipboard = 39,
            CopyToClipboard = 40,
            PasteFromClipboard = 41,
            SelectWholeText = 42,
            ClearSelection = 43,
        }

        static Dictionary<Event, EditOperation> s_KeyBindings;

        const char kLineFeed = '\n';
        const int kCapsLockBit = 32;
        // Far enough right to land on the last character of any visual line.
        const float kLineEndReach = 5000;

        string text
        {
            get { return content.text != null ? content.text : ""; }
            set { content.text = value; }
        }

        public virtual void FocusGained()
        {
            if (multiline)
            {
                cursor = anchor = 0;
                return;
            }
            SelectWholeText();
        }

        public virtual void FocusLost()
        {
        }

        void Collapse(int index)
        {
            cursor = anchor = index;
        }

        int earlierEnd
        {
            get { return cursor < anchor ? cursor : anchor; }
        }

        int laterEnd
        {
            get { return cursor > anchor ? cursor : anchor; }
        }

        public void ForgetCursorPixel()
        {
            cursorPixelValid = false;
        }

        public void RememberCursorPixel()
        {
            if (cursorPixelValid)
                return;
            cursorPixel = style.GetCursorPixelPosition(position, content, cursor);
            cursorPixelValid = true;
        }

        public bool ApplyKeyEvent(Event evt)
        {
            BuildKeyBindings();
            EventModifiers saved = evt.modifiers;
            evt.modifiers = (EventModifiers)((int)saved & ~kCapsLockBit);
            bool handled = false;
            EditOperation operation;
            if (s_KeyBindings.TryGetValue(evt, out operation))
            {
                RunEditOperation(operation);
                handled = true;
            }
            evt.modifiers = saved;
            return handled;
        }

        // True only for the operations that can change the text, with their own result.
        internal bool RunEditOperation(EditOperation operation)
        {
            switch (operation)
            {
            case EditOperation.CursorLeft: CursorLeft(); break;
            case EditOperation.CursorRight: CursorRight(); break;
            case EditOperation.CursorUp: CursorUp(); break;
            case EditOperation.CursorDown: CursorDown(); break;
            case EditOperation.CursorToLineStart: CursorToLineStart(); break;
            case EditOperation.CursorToLineEnd: CursorToLineEnd(); break;
            case EditOperation.CursorToTextStart: CursorToTextStart(); break;
            case EditOperation.CursorToTextEnd: CursorToTextEnd(); break;
            case EditOperation.CursorToVisualLineStart: CursorToVisualLineStart(); break;
            case EditOperation.CursorToVisualLineEnd: CursorToVisualLineEnd(); break;
            case EditOperation.CursorWordLeft: CursorWordLeft(); break;
            case EditOperation.CursorWordRight: CursorWordRight(); break;
            case EditOperation.CursorToNextParagraph: CursorToNextParagraph(); break;
            case EditOperation.CursorToPreviousParagraph: CursorToPreviousParagraph(); break;
            case EditOperation.CursorToNextWordStart: CursorToNextWordStart(); break;
            case EditOperation.CursorToPreviousWordEnd: CursorToPreviousWordEnd(); break;
            case EditOperation.ExtendLeft: ExtendLeft(); break;
            case EditOperation.ExtendRight: ExtendRight(); break;
            case EditOperation.ExtendUp: ExtendUp(); break;
            case EditOperation.ExtendDown: ExtendDown(); break;
            case EditOperation.ExtendToTextStart: ExtendToTextStart(); break;
            case EditOperation.ExtendToTextEnd: ExtendToTextEnd(); break;
            case EditOperation.GrowToVisualLineStart: GrowToVisualLineStart(); break;
            case EditOperation.GrowToVisualLineEnd: GrowToVisualLineEnd(); break;
            case EditOperation.ExtendToVisualLineStart: ExtendToVisualLineStart(); break;
            case EditOperation.ExtendToVisualLineEnd: ExtendToVisualLineEnd(); break;
            case EditOperation.ExtendWordLeft: ExtendWordLeft(); break;
            case EditOperation.ExtendWordRight: ExtendWordRight(); break;
            case EditOperation.ExtendToPreviousWordEnd: ExtendToPreviousWordEnd(); break;
            case EditOperation.ExtendToNextWordStart: ExtendToNextWordStart(); break;
            case EditOperation.ExtendToPreviousParagraph: ExtendToPreviousParagraph(); break;
            case EditOperation.ExtendToNextParagraph: ExtendToNextParagraph(); break;
            case EditOperation.DeleteForward: return DeleteForward();
            case EditOperation.DeleteBackward: return DeleteBackward();
            case EditOperation.CutToClipboard: return CutToClipboard();
            case EditOperation.CopyToClipboard: CopyToClipboard(); break;
            case EditOperation.PasteFromClipboard: return PasteFromClipboard();
            case EditOperation.SelectWholeText: SelectWholeText(); break;
            case EditOperation.ClearSelection: ClearSelection(); break;
            default: Debug.Log("Unimplemented text editing operation: " + operation); break;
            }
            return false;
        }

        public bool DeleteForward()
        {
            if (cursor != anchor)
            {
                RemoveSelection();
                return true;
            }
            if (cursor < text.Length)
            {
                text = text.Remove(cursor, 1);
                return true;
            }
            return false;
        }

        public bool DeleteBackward()
        {
            if (cursor != anchor)
            {
                RemoveSelection();
                return true;
            }
            if (cursor >= 1)
            {
                text = text.Remove(cursor - 1, 1);
                Collapse(cursor - 1);
                cursorPixelValid = false;
                return true;
            }
            return false;
        }

        public void SelectWholeText()
        {
            cursor = 0;
            anchor = text.Length;
            cursorPixelValid = false;
        }

        public void ClearSelection()
        {
            anchor = cursor;
            cursorPixelValid = false;
        }

        public bool selectionNotEmpty
        {
            get { return cursor != anchor; }
        }

        public bool RemoveSelection()
        {
            string current = text;
            int length = current.Length;
            if (cursor > length)
                cursor = length;
            if (anchor > length)
                anchor = length;
            if (cursor == anchor)
                return false;
            int lo = earlierEnd;
            int hi = laterEnd;
            text = current.Substring(0, lo) + current.Substring(hi, length - hi);
            Collapse(lo);
            cursorPixelValid = false;
            return true;
        }

        public void ReplaceSelectedText(string replace)
        {
            RemoveSelection();
            text = text.Insert(cursor, replace);
            Collapse(cursor + replace.Length);
            cursorPixelValid = false;
        }

        public void InsertCharacter(char character)
        {
            ReplaceSelectedText(character.ToString());
        }

        public void CursorRight()
        {
            if (cursor == anchor)
            {
                cursor++;
                ClampIndices();
                Collapse(cursor);
            }
            else
            {
                Collapse(laterEnd);
            }
            cursorPixelValid = false;
        }

        public void CursorLeft()
        {
            if (cursor == anchor)
                Collapse(cursor > 0 ? cursor - 1 : 0);
            else
                Collapse(earlierEnd);
            cursorPixelValid = false;
        }

        float lineHeight
        {
            get { return style.lineHeight; }
        }

        public void CursorUp()
        {
            Collapse(laterEnd);
            RememberCursorPixel();
            cursorPixel.y -= lineHeight;
            Collapse(style.GetCursorStringIndex(position, content, cursorPixel));
            if (cursor <= 0)
                cursorPixelValid = false;
        }

        public void CursorDown()
        {
            Collapse(earlierEnd);
            RememberCursorPixel();
            cursorPixel.y += lineHeight;
            Collapse(style.GetCursorStringIndex(position, content, cursorPixel));
            if (cursor == text.Length)
                cursorPixelValid = false;
        }

        public void CursorToLineStart()
        {
            int from = earlierEnd;
            int lineFeed = from > 0 ? text.LastIndexOf(kLineFeed, from - 1) : -1;
            Collapse(lineFeed + 1);
        }

        public void CursorToLineEnd()
        {
            int lineFeed = text.IndexOf(kLineFeed, laterEnd);
            Collapse(lineFeed >= 0 ? lineFeed : text.Length);
        }

        public void CursorToVisualLineStart()
        {
            Collapse(VisualLineStartOf(earlierEnd));
        }

        public void CursorToVisualLineEnd()
        {
            Collapse(VisualLineEndOf(laterEnd));
        }

        public void CursorToTextStart()
        {
            Collapse(0);
        }

        public void CursorToTextEnd()
        {
            Collapse(text.Length);
        }

        // The next line feed searched from just after index, or the end of the text.
        int NextLineFeedAfter(int index)
        {
            int lineFeed = text.IndexOf(kLineFeed, index + 1);
            return lineFeed >= 0 ? lineFeed : text.Length;
        }

        // The start of the paragraph before the one index lies at the start of.
        int PreviousParagraphStart(int index)
        {
            return text.LastIndexOf(kLineFeed, index - 2) + 1;
        }

        public void CursorToNextParagraph()
        {
            cursor = laterEnd;
            if (cursor < text.Length)
                Collapse(NextLineFeedAfter(cursor));
        }

        public void CursorToPreviousParagraph()
        {
            cursor = earlierEnd;
            Collapse(cursor >= 2 ? PreviousParagraphStart(cursor) : 0);
        }

        public void PlaceCursorAt(Vector2 point)
        {
            Collapse(style.GetCursorStringIndex(position, content, point));
        }

        public void ExtendToPoint(Vector2 point)
        {
            cursor = style.GetCursorStringIndex(position, content, point);
        }

        public void ExtendLeft()
        {
            if (cursor > 0)
                cursor--;
        }

        public void ExtendRight()
        {
            if (cursor < text.Length)
                cursor++;
        }

        public void ExtendUp()
        {
            RememberCursorPixel();
            cursorPixel.y -= lineHeight;
            cursor = style.GetCursorStringIndex(position, content, cursorPixel);
        }

        public void ExtendDown()
        {
            RememberCursorPixel();
            cursorPixel.y += lineHeight;
            cursor = style.GetCursorStringIndex(position, content, cursorPixel);
        }

        public void ExtendToTextStart()
        {
            cursor = 0;
        }

        public void ExtendToTextEnd()
        {
            cursor = text.Length;
        }

        internal int VisualLineStartOf(int index)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, index);
            point.x = 0;
            return style.GetCursorStringIndex(position, content, point);
        }

        internal int VisualLineEndOf(int index)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, index);
            point.x += kLineEndReach;
            return style.GetCursorStringIndex(position, content, point);
        }

        static bool IsWordCharacter(char c)
        {
            return char.IsLetterOrDigit(c) || c == '\'';
        }

        static CharacterType CharacterClassOf(char c)
        {
            if (char.IsWhiteSpace(c))
                return CharacterType.Space;
            return IsWordCharacter(c) ? CharacterType.Word : CharacterType.Symbol;
        }

        internal int NextWordBoundary(int index)
        {
            string current = text;
            int length = current.Length;
            while (index < length && !IsWordCharacter(current[index]))
                index++;
            while (index < length && IsWordCharacter(current[index]))
                index++;
            return index;
        }

        internal int PreviousWordBoundary(int index)
        {
            string current = text;
            int i = index - 1;
            while (i > 0 && !IsWordCharacter(current[i]))
                i--;
            while (i >= 0 && IsWordCharacter(current[i]))
                i--;
            return i + 1;
        }

        public void CursorWordRight()
        {
            cursor = laterEnd;
            Collapse(NextWordBoundary(cursor));
            cursorPixelValid = false;
        }

        public void CursorWordLeft()
        {
            cursor = earlierEnd;
            Collapse(PreviousWordBoundary(cursor));
        }

        // The word moves run from the cursor alone; a cursor on the far side of the anchor stops there.
        public void ExtendWordRight()
        {
            int keptAnchor = anchor;
            bool beforeAnchor = cursor < keptAnchor;
            anchor = cursor;
            CursorWordRight();
            anchor = keptAnchor;
            if (beforeAnchor && cursor > keptAnchor)
                cursor = keptAnchor;
            cursorPixelValid = false;
        }

        public void ExtendWordLeft()
        {
            int keptAnchor = anchor;
            bool afterAnchor = cursor > keptAnchor;
            anchor = cursor;
            CursorWordLeft();
            anchor = keptAnchor;
            if (afterAnchor && cursor < keptAnchor)
                cursor = keptAnchor;
            cursorPixelValid = false;
        }

        internal int NextWordStart(int index)
        {
            string current = text;
            int length = current.Length;
            if (index >= length)
                return index;
            char c = current[index];
            CharacterType type = CharacterClassOf(c);
            if (type == CharacterType.Space)
            {
                if (c == '\t' || c == kLineFeed)
                    return index + 1;
            }
            else
            {
                while (index < length && CharacterClassOf(current[index]) == type)
                    index++;
            }
            if (index < length && current[index] == ' ')
            {
                while (index < length && char.IsWhiteSpace(current[index]))
                    index++;
            }
            return index;
        }

        internal int PreviousWordEnd(int index)
        {
            if (index == 0)
                return 0;
            string current = text;
            int i = index - 1;
            while (i > 0 && current[i] == ' ')
                i--;
            CharacterType type = CharacterClassOf(current[i]);
            if (type != CharacterType.Space)
            {
                while (i > 0 && CharacterClassOf(current[i - 1]) == type)
                    i--;
            }
            return i;
        }

        public void CursorToNextWordStart()
        {
            if (cursor != anchor)
                CursorRight();
            else
                Collapse(NextWordStart(cursor));
            cursorPixelValid = false;
        }

        public void CursorToPreviousWordEnd()
        {
            if (cursor != anchor)
                CursorLeft();
            else
                Collapse(PreviousWordEnd(cursor));
            cursorPixelValid = false;
        }

        public void ExtendToNextWordStart()
        {
            cursor = NextWordStart(cursor);
            cursorPixelValid = false;
        }

        public void ExtendToPreviousWordEnd()
        {
            cursor = PreviousWordEnd(cursor);
            cursorPixelValid = false;
        }

        public void GrowToVisualLineStart()
        {
            if (cursor < anchor)
            {
                cursor = VisualLineStartOf(cursor);
            }
            else
            {
                int oldCursor = cursor;
                cursor = VisualLineStartOf(anchor);
                anchor = oldCursor;
            }
            cursorPixelValid = false;
        }

        public void GrowToVisualLineEnd()
        {
            if (cursor > anchor)
            {
                cursor = VisualLineEndOf(cursor);
            }
            else
            {
                int oldCursor = cursor;
                cursor = VisualLineEndOf(anchor);
                anchor = oldCursor;
            }
            cursorPixelValid = false;
        }

        public void ExtendToVisualLineStart()
        {
            cursor = VisualLineStartOf(cursor);
            cursorPixelValid = false;
        }

        public void ExtendToVisualLineEnd()
        {
            cursor = VisualLineEndOf(cursor);
            cursorPixelValid = false;
        }

        public void ExtendToNextParagraph()
        {
            bool beforeAnchor = cursor < anchor;
            if (cursor < text.Length)
            {
                cursor = NextLineFeedAfter(cursor);
                if (beforeAnchor && cursor > anchor)
                    cursor = anchor;
            }
            cursorPixelValid = false;
        }

        public void ExtendToPreviousParagraph()
        {
            if (cursor >= 2)
            {
                bool afterAnchor = cursor > anchor;
                cursor = PreviousParagraphStart(cursor);
                if (afterAnchor && cursor < anchor)
                    cursor = anchor;
            }
            else
            {
                cursor = anchor = 0;
            }
            cursorPixelValid = false;
        }

        // The run of characters of one class around the cursor.
        public void SelectWordAtCursor()
        {
            anchor = cursor;
            cursorPixelValid = false;
            int length = text.Length;
            if (length == 0)
                return;
            if (cursor >= length)
                cursor = length - 1;
            if (anchor >= length)
                anchor = length - 1;
            anchor = RunEnd(anchor, -1);
            cursor = RunEnd(cursor, 1);
        }

        int RunEnd(int index, int direction)
        {
            string current = text;
            int length = current.Length;
            CharacterType type = CharacterClassOf(current[index]);
            int i = index;
            while (true)
            {
                i += direction;
                if (i < 0)
                    return 0;
                if (i >= length)
                    return length;
                if (CharacterClassOf(current[i]) != type)
                    return direction < 0 ? i + 1 : i;
            }
        }

        public void SelectParagraphAtCursor()
        {
            string current = text;
            if (cursor < current.Length)
            {
                int lineFeed = current.IndexOf(kLineFeed, cursor);
                cursor = lineFeed >= 0 ? lineFeed + 1 : current.Length;
            }
            if (anchor != 0)
                anchor = current.LastIndexOf(kLineFeed, anchor - 1) + 1;
            cursorPixelValid = false;
        }

        public void DrawWithSelection()
        {
            style.DrawWithTextSelection(position, content, controlID, cursor, anchor);
        }

        public void SaveUndoState()
        {
            undoText = content.text;
            undoCursor = cursor;
            undoAnchor = anchor;
        }

        public void RestoreUndoState()
        {
            content.text = undoText;
            cursor = undoCursor;
            anchor = undoAnchor;
        }

        public bool CutToClipboard()
        {
            CopyToClipboard();
            return RemoveSelection();
        }

        public void CopyToClipboard()
        {
            if (cursor == anchor)
                return;
            int lo = earlierEnd;
            GUIUtility.systemCopyBuffer = text.Substring(lo, laterEnd - lo);
        }

        public bool PasteFromClipboard()
        {
            string pasted = GUIUtility.systemCopyBuffer;
            if (pasted == "" || pasted == null)
                return false;
            ReplaceSelectedText(pasted);
            return true;
        }

        public void ClampIndices()
        {
            int length = text.Length;
            cursor = cursor < 0 ? 0 : (cursor > length ? length : cursor);
            anchor = anchor < 0 ? 0 : (anchor > length ? length : anchor);
        }

        static void BindKey(string key, EditOperation operation)
        {
            s_KeyBindings[Event.FromKeyString(key)] = operation;
        }

        // The key notation: # shift, ^ control, & option, % command.
        static void BuildKeyBindings()
        {
            if (s_KeyBindings != null)
                return;
            s_KeyBindings = new Dictionary<Event, EditOperation>();
            BindKey("left", EditOperation.CursorLeft);
            BindKey("right", EditOperation.CursorRight);
            BindKey("up", EditOperation.CursorUp);
            BindKey("down", EditOperation.CursorDown);
            BindKey("#left", EditOperation.ExtendLeft);
            BindKey("#right", EditOperation.ExtendRight);
            BindKey("#up", EditOperation.ExtendUp);
            BindKey("#down", EditOperation.ExtendDown);
            BindKey("delete", EditOperation.DeleteForward);
            BindKey("backspace", EditOperation.DeleteBackward);
            int platform = Application.platform;
            if (platform != 2 && platform != 5)
            {
                BindKey("home", EditOperation.CursorToVisualLineStart);
                BindKey("end", EditOperation.CursorToVisualLineEnd);
                BindKey("^left", EditOperation.CursorWordLeft);
                BindKey("^right", EditOperation.CursorWordRight);
                BindKey("^up", EditOperation.CursorToPreviousParagraph);
                BindKey("^down", EditOperation.CursorToNextParagraph);
                BindKey("%left", EditOperation.CursorToVisualLineStart);
                BindKey("%right", EditOperation.CursorToVisualLineEnd);
                BindKey("^home", EditOperation.CursorToTextStart);
                BindKey("^end", EditOperation.CursorToTextEnd);
                BindKey("#^home", EditOperation.ExtendToTextStart);
                BindKey("#^end", EditOperation.ExtendToTextEnd);
                BindKey("#home", EditOperation.GrowToVisualLineStart);
                BindKey("#end", EditOperation.GrowToVisualLineEnd);
                BindKey("#^up", EditOperation.ExtendToPreviousParagraph);
                BindKey("#^down", EditOperation.ExtendToNextParagraph);
                BindKey("#^left", EditOperation.ExtendWordLeft);
                BindKey("#^right", EditOperation.ExtendWordRight);
                BindKey("#%up", EditOperation.ExtendToPreviousParagraph);
                BindKey("#%down", EditOperation.ExtendToNextParagraph);
                BindKey("#%left", EditOperation.GrowToVisualLineStart);
                BindKey("#%right", EditOperation.GrowToVisualLineEnd);
                BindKey("#page up", EditOperation.ExtendToTextStart);
                BindKey("#page down", EditOperation.ExtendToTextEnd);
                BindKey("^a", EditOperation.SelectWholeText);
                BindKey("^x", EditOperation.CutToClipboard);
                BindKey("^c", EditOperation.CopyToClipboard);
                BindKey("^v", EditOperation.PasteFromClipboard);
                BindKey("#delete", EditOperation.DeleteForward);
                BindKey("#backspace", EditOperation.DeleteBackward);
                BindKey("%b", EditOperation.CursorLeft);
                BindKey("%f", EditOperation.CursorRight);
                BindKey("%a", EditOperation.CursorToLineStart);
                BindKey("%e", EditOperation.CursorToLineEnd);
            }
            else
            {
                BindKey("%left", EditOperation.CursorToVisualLineStart);
                BindKey("%right", EditOperation.CursorToVisualLineEnd);
                BindKey("&left", EditOperation.CursorToPreviousWordEnd);
                BindKey("&right", EditOperation.CursorToNextWordStart);
                BindKey("&up", EditOperation.CursorToPreviousParagraph);
                BindKey("&down", EditOperation.CursorToNextParagraph);
                BindKey("#&left", EditOperation.ExtendToPreviousWordEnd);
                BindKey("#&right", EditOperation.ExtendToNextWordStart);
                BindKey("#&up", EditOperation.ExtendToPreviousParagraph);
                BindKey("#&down", EditOperation.ExtendToNextParagraph);
                BindKey("#%left", EditOperation.ExtendToVisualLineStart);
                BindKey("#%right", EditOperation.ExtendToVisualLineEnd);
                BindKey("%a", EditOperation.SelectWholeText);
                BindKey("%x", EditOperation.CutToClipboard);
                BindKey("%c", EditOperation.CopyToClipboard);
                BindKey("%v", EditOperation.PasteFromClipboard);
            }
        }
    }
}
