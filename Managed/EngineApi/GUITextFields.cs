namespace ZelvoEngine
{
    // Text fields, password fields and text areas. In the player a tap opens the on-screen keyboard and the
    // field mirrors its text; elsewhere key events edit the text through the field's text editor.
    public partial class GUI
    {
        const int kTextFieldHint = 0;
        const int kNoLimit = -1;
        const char kNewLine = '\n';
        const int kTabCode = 9;

        public static string TextLine(Rect position, string text)
        {
            return TextField(position, GUIContent.ScratchText(text), false, kNoLimit, skin.textField);
        }

        public static string TextLine(Rect position, string text, int maxLength)
        {
            return TextField(position, GUIContent.ScratchText(text), false, maxLength, skin.textField);
        }

        public static string TextLine(Rect position, string text, GUIStyle style)
        {
            return TextField(position, GUIContent.ScratchText(text), false, kNoLimit, style);
        }

        // This overload edits several lines, as scripts written against it expect.
        public static string TextLine(Rect position, string text, int maxLength, GUIStyle style)
        {
            return TextField(position, GUIContent.ScratchText(text), true, maxLength, style);
        }

        // Edits a copy of the content, so the caller's content keeps its text.
        public static string TextLine(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            return TextField(position, GUIContent.ScratchPair(content.text, content.image), false, maxLength, style);
        }

        public static string SecretTextLine(Rect position, string password, char maskChar)
        {
            return SecretTextLine(position, password, maskChar, kNoLimit, skin.textField);
        }

        public static string SecretTextLine(Rect position, string password, char maskChar, int maxLength)
        {
            return SecretTextLine(position, password, maskChar, maxLength, skin.textField);
        }

        public static string SecretTextLine(Rect position, string password, char maskChar, GUIStyle style)
        {
            return SecretTextLine(position, password, maskChar, kNoLimit, style);
        }

        public static string SecretTextLine(Rect position, string password, char maskChar, int maxLength,
                                            GUIStyle style)
        {
            GUIUtility.AssertInsideGUIPass();
            GUIContent shown = GUIContent.ScratchText(MaskedDisplayText(password, maskChar));
            bool savedChanged = s_Changed;
            s_Changed = false;
            int id = GUIUtility.NextControlID(kTextFieldHint, kFocusKeyboard);
            TextEditControl(position, id, shown, false, maxLength, style, password, maskChar);
            string result = s_Changed ? shown.text : password;
            s_Changed = savedChanged || s_Changed;
            return result;
        }

        public static string TextBlock(Rect position, string text)
        {
            return TextField(position, GUIContent.ScratchText(text), true, kNoLimit, skin.textArea);
        }

        public static string TextBlock(Rect position, string text, int maxLength)
        {
            return TextField(position, GUIContent.ScratchText(text), true, maxLength, skin.textArea);
        }

        public static string TextBlock(Rect position, string text, GUIStyle style)
        {
            return TextField(position, GUIContent.ScratchText(text), true, kNoLimit, style);
        }

        // This overload edits one line, as scripts written against it expect.
        public static string TextBlock(Rect position, string text, int maxLength, GUIStyle style)
        {
            return TextField(position, GUIContent.ScratchText(text), false, maxLength, style);
        }

        static string TextField(Rect position, GUIContent content, bool multiline, int maxLength, GUIStyle style)
        {
            GUIUtility.AssertInsideGUIPass();
            int id = GUIUtility.NextControlID(kTextFieldHint, kFocusKeyboard);
            TextEditControl(position, id, content, multiline, maxLength, style, null, '\0');
            return content.text;
        }

        // The mask only where the text shows; the other events see the password itself.
        internal static string MaskedDisplayText(string password, char maskChar)
        {
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return new string(maskChar, password.Length);
            return password;
        }

        public static void NameNextControl(string name)
        {
            GUIUtility.AssertInsideGUIPass();
            GUIUtility.nextControlName = name;
        }

        public static void FocusNamedControl(string name)
        {
            GUIUtility.AssertInsideGUIPass();
            GUIUtility.FocusControlByName(name);
        }

        static void CutToMaxLength(GUIContent content, int maxLength)
        {
            if (maxLength >= 0 && content.text != null && content.text.Length > maxLength)
                content.text = content.text.Substring(0, maxLength);
        }

        // A secret field (secret not null) draws the keyboard's text, which is the real one, under the mask.
        internal static void TextEditControl(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                             GUIStyle style, string secret, char maskChar)
        {
            GUIUtility.AssertInsideGUIPass();
            TextEditor editor = (TextEditor)GUIUtility.StateObjectFor(typeof(TextEditor), id);
            editor.content.text = content.text;
            editor.SaveUndoState();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.ClampIndices();
            Event evt = Event.current;
            if (!Application.IsNotPlayer)
            {
                switch (evt.type)
                {
                case EventType.MouseDown:
                    if (MouseInside(position))
                    {
                        GUIUtility.activeControlID = id;
                        GUIUtility.focusedControlID = id;
                        editor.keyboardOnScreen =
                            iPhoneKeyboard.Open(secret != null ? secret : content.text, iPhoneKeyboardType.Default, true,
                                                multiline, secret != null);
                        evt.MarkUsed();
                    }
                    break;
                case EventType.Repaint:
                    iPhoneKeyboard keyboard = editor.keyboardOnScreen;
                    GUIContent drawn = content;
                    if (keyboard != null)
                    {
                        content.text = keyboard.text;
                        CutToMaxLength(content, maxLength);
                        if (keyboard.done)
                        {
                            editor.keyboardOnScreen = null;
                            s_Changed = true;
                        }
                        if (secret != null)
                            drawn = new GUIContent(new string(maskChar, content.text == null ? 0 : content.text.Length));
                    }
                    style.Draw(position, drawn, id, false);
                    break;
                }
                return;
            }

            bool textChanged = false;
            switch (evt.type)
            {
            case EventType.MouseDown:
                if (!MouseInside(position))
                    break;
                GUIUtility.activeControlID = id;
                GUIUtility.focusedControlID = id;
                editor.PlaceCursorAt(evt.mousePosition);
                GUISettings settings = skin.settings;
                if (evt.clickCount == 2 && settings.doubleClickSelectsWord)
                    editor.SelectWordAtCursor();
                if (evt.clickCount == 3 && settings.tripleClickSelectsLine)
                    editor.SelectParagraphAtCursor();
                evt.MarkUsed();
                break;
            case EventType.MouseDrag:
                if (GUIUtility.activeControlID != id)
                    break;
                editor.ExtendToPoint(evt.mousePosition);
                evt.MarkUsed();
                break;
            case EventType.MouseUp:
                ReleaseMouse(evt, id);
                break;
            case EventType.KeyDown:
                if (GUIUtility.focusedControlID != id)
                    break;
                if (editor.ApplyKeyEvent(evt))
                {
                    evt.MarkUsed();
                    textChanged = true;
                    content.text = editor.content.text;
                    break;
                }
                char c = evt.character;
                if ((int)evt.keyCode == kTabCode || c == '\t')
                    break;
                if (c == kNewLine && !multiline)
                    break;
                Font font = style.font;
                if (!font)
                    font = skin.font;
                if (c == kNewLine || (font && font.HasCharacter(c)))
                {
                    editor.InsertCharacter(c);
                    textChanged = true;
                }
                break;
            case EventType.Repaint:
                if (GUIUtility.focusedControlID != id)
                    style.Draw(position, content, id, false);
                else
                    editor.DrawWithSelection();
                break;
            }
            if (textChanged)
            {
                s_Changed = true;
                content.text = editor.content.text;
                CutToMaxLength(content, maxLength);
                evt.MarkUsed();
            }
        }
    }
}
