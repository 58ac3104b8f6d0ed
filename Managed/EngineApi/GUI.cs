using System.Collections.Generic;

namespace ZelvoEngine
{
    // Immediate-mode controls. A script's GUI method calls each control once per GUI event; the call handles
    // the event, draws the control in the repaint event and returns the control's value. What must outlive
    // an event (the control holding the mouse, the focused one, per-control records) lives in GUIUtility.
    public partial class GUI
    {
        static GUISkin s_Skin;
        static bool s_Changed;
        static Color s_Color;
        static Color s_BackgroundColor;
        static Color s_ContentColor;
        static bool s_Enabled;
        static int s_BoxHint;
        static int s_ButtonHint;
        static int s_HoldButtonHint;
        static int s_ToggleHint;
        static int s_ButtonGridHint;
        static int s_SliderHint;
        static int s_ClipAreaHint;
        static int s_ScrollAreaHint;
        static float s_ScrollStepSize;
        static string s_PrimaryTooltip;
        static string s_SecondaryTooltip;
        static Stack<ScrollRecord> s_ScrollRecords;
        static int s_FocusedWindow;
        static bool s_WindowOrderDirty;

        const int kFocusNone = 0;
        const int kFocusKeyboard = 1;
        const int kFocusPassive = 2;
        // The thumb of a horizontal slider has this width whatever its style says.
        const float kHorizontalThumbSize = 12;
        const float kPageStepShare = 0.9F;

        static GUI()
        {
            s_Color = s_BackgroundColor = s_ContentColor = new Color(1, 1, 1, 1);
            s_Enabled = true;
            s_BoxHint = "Box".GetHashCode();
            s_ButtonHint = "Button".GetHashCode();
            s_HoldButtonHint = "HoldButton".GetHashCode();
            s_ToggleHint = "Toggle".GetHashCode();
            s_ButtonGridHint = "ButtonGrid".GetHashCode();
            s_SliderHint = "Slider".GetHashCode();
            s_ClipAreaHint = "ClipArea".GetHashCode();
            s_ScrollAreaHint = "ScrollArea".GetHashCode();
            s_ScrollStepSize = 10;
            s_PrimaryTooltip = "";
            s_SecondaryTooltip = "";
            s_ScrollRecords = new Stack<ScrollRecord>();
            s_FocusedWindow = -1;
        }

        public GUI()
        {
        }

        // A slider's drag in progress.
        internal sealed class SliderRecord
        {
            public float dragStartPosition;
            public float dragStartValue;
            public bool isDragging;
        }

        public static GUISkin skin
        {
            get
            {
                GUIUtility.AssertInsideGUIPass();
                return s_Skin;
            }
            set
            {
                GUIUtility.AssertInsideGUIPass();
                if (!value)
                    value = GUIUtility.DefaultSkin();
                s_Skin = value;
                // Without a built-in skin the controls that need a style fail in the script, not here.
                if (value != null)
                    value.MakeCurrent();
            }
        }

        public static Color color
        {
            get { return s_Color; }
            set
            {
                s_Color = value;
                ApplyColors();
            }
        }

        public static Color backgroundColor
        {
            get { return s_BackgroundColor; }
            set
            {
                s_BackgroundColor = value;
                ApplyColors();
            }
        }

        public static Color contentColor
        {
            get { return s_ContentColor; }
            set
            {
                s_ContentColor = value;
                ApplyColors();
            }
        }

        public static bool changed
        {
            get { return s_Changed; }
            set { s_Changed = value; }
        }

        public static bool enabled
        {
            get { return s_Enabled; }
            set
            {
                s_Enabled = value;
                INTERNAL_CALL_Internal_SetEnabled(value);
            }
        }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set
            {
                Event evt = Event.current;
                GUIClip.SetMatrix(evt, evt.type, value);
            }
        }

        public static string tooltip
        {
            get { return s_PrimaryTooltip != "" ? s_PrimaryTooltip : s_SecondaryTooltip; }
        }

        static void ApplyColors()
        {
            INTERNAL_CALL_Internal_UpdateColors(ref s_Color, ref s_BackgroundColor, ref s_ContentColor);
        }

        internal static void ResetState()
        {
            s_Color = s_BackgroundColor = s_ContentColor = new Color(1, 1, 1, 1);
            enabled = true;
            s_SecondaryTooltip = "";
            s_PrimaryTooltip = "";
            ApplyColors();
        }

        static bool MouseInside(Rect position)
        {
            return position.Contains(Event.current.mousePosition);
        }

        // A press inside takes the mouse for the control.
        static void TakeMouseOnPress(Event evt, Rect position, int id)
        {
            if (!MouseInside(position))
                return;
            GUIUtility.activeControlID = id;
            evt.MarkUsed();
        }

        // Ends the control's hold of the mouse; false when it held none.
        static bool ReleaseMouse(Event evt, int id)
        {
            if (GUIUtility.activeControlID != id)
                return false;
            GUIUtility.activeControlID = 0;
            evt.MarkUsed();
            return true;
        }

        public static void Label(Rect position, string text)
        {
            Label(position, GUIContent.ScratchText(text), skin.label);
        }

        public static void Label(Rect position, Texture image)
        {
            Label(position, GUIContent.ScratchImage(image), skin.label);
        }

        public static void Label(Rect position, GUIContent content)
        {
            Label(position, content, skin.label);
        }

        public static void Label(Rect position, string text, GUIStyle style)
        {
            Label(position, GUIContent.ScratchText(text), style);
        }

        public static void Label(Rect position, Texture image, GUIStyle style)
        {
            Label(position, GUIContent.ScratchImage(image), style);
        }

        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.AssertInsideGUIPass();
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, false, false, false, false);
        }

        public static void Box(Rect position, string text)
        {
            Box(position, GUIContent.ScratchText(text), skin.box);
        }

        public static void Box(Rect position, Texture image)
        {
            Box(position, GUIContent.ScratchImage(image), skin.box);
        }

        public static void Box(Rect position, GUIContent content)
        {
            Box(position, content, skin.box);
        }

        public static void Box(Rect position, string text, GUIStyle style)
        {
            Box(position, GUIContent.ScratchText(text), style);
        }

        public static void Box(Rect position, Texture image, GUIStyle style)
        {
            Box(position, GUIContent.ScratchImage(image), style);
        }

        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.AssertInsideGUIPass();
            int id = GUIUtility.NextControlID(s_BoxHint, kFocusPassive);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        public static bool Button(Rect position, string text)
        {
            return Button(position, GUIContent.ScratchText(text), skin.button);
        }

        public static bool Button(Rect position, Texture image)
        {
            return Button(position, GUIContent.ScratchImage(image), skin.button);
        }

        public static bool Button(Rect position, GUIContent content)
        {
            return Button(position, content, skin.button);
        }

        public static bool Button(Rect position, string text, GUIStyle style)
        {
            return Button(position, GUIContent.ScratchText(text), style);
        }

        public static bool Button(Rect position, Texture image, GUIStyle style)
        {
            return Button(position, GUIContent.ScratchImage(image), style);
        }

        // Clicked when released over the button that took the press.
        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.AssertInsideGUIPass();
            int id = GUIUtility.NextControlID(s_ButtonHint, kFocusNone);
            Event evt = Event.current;
            switch (evt.TypeForControl(id))
            {
            case EventType.MouseDown:
                TakeMouseOnPress(evt, position, id);
                return false;
            case EventType.MouseUp:
                return ReleaseMouse(evt, id) && MouseInside(position);
            case EventType.MouseDrag:
                if (GUIUtility.activeControlID == id)
                    evt.MarkUsed();
                return false;
            case EventType.Repaint:
                style.Draw(position, content, id);
                return false;
            }
            return false;
        }

        public static bool HoldButton(Rect position, string text)
        {
            return HoldButtonControl(position, GUIContent.ScratchText(text), skin.button, kFocusNone);
        }

        public static bool HoldButton(Rect position, Texture image)
        {
            return HoldButtonControl(position, GUIContent.ScratchImage(image), skin.button, kFocusNone);
        }

        public static bool HoldButton(Rect position, GUIContent content)
        {
            return HoldButtonControl(position, content, skin.button, kFocusNone);
        }

        public static bool HoldButton(Rect position, string text, GUIStyle style)
        {
            return HoldButtonControl(position, GUIContent.ScratchText(text), style, kFocusNone);
        }

        public static bool HoldButton(Rect position, Texture image, GUIStyle style)
        {
            return HoldButtonControl(position, GUIContent.ScratchImage(image), style, kFocusNone);
        }

        public static bool HoldButton(Rect position, GUIContent content, GUIStyle style)
        {
            return HoldButtonControl(position, content, style, kFocusNone);
        }

        // True once per repaint while held over the button.
        internal static bool HoldButtonControl(Rect position, GUIContent content, GUIStyle style, int focusType)
        {
            GUIUtility.AssertInsideGUIPass();
            int id = GUIUtility.NextControlID(s_HoldButtonHint, focusType);
            Event evt = Event.current;
            switch (evt.TypeForControl(id))
            {
            case EventType.MouseDown:
                TakeMouseOnPress(evt, position, id);
                return false;
            case EventType.MouseUp:
                return ReleaseMouse(evt, id) && MouseInside(position);
            case EventType.Repaint:
                style.Draw(position, content, id);
                return GUIUtility.activeControlID == id && MouseInside(position);
            }
            return false;
        }

        public static bool Toggle(Rect position, bool value, string text)
        {
            return Toggle(position, value, GUIContent.ScratchText(text), skin.toggle);
        }

        public static bool Toggle(Rect position, bool value, Texture image)
        {
            return Toggle(position, value, GUIContent.ScratchImage(image), skin.toggle);
        }

        public static bool Toggle(Rect position, bool value, GUIContent content)
        {
            return Toggle(position, value, content, skin.toggle);
        }

        public static bool Toggle(Rect position, bool value, string text, GUIStyle style)
        {
            return Toggle(position, value, GUIContent.ScratchText(text), style);
        }

        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style)
        {
            return Toggle(position, value, GUIContent.ScratchImage(image), style);
        }

        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            GUIUtility.AssertInsideGUIPass();
            int id = GUIUtility.NextControlID(s_ToggleHint, kFocusNone);
            Event evt = Event.current;
            switch (evt.TypeForControl(id))
            {
            case EventType.MouseDown:
                TakeMouseOnPress(evt, position, id);
                break;
            case EventType.MouseUp:
                if (ReleaseMouse(evt, id) && MouseInside(position))
                {
                    s_Changed = true;
                    return !value;
                }
                break;
            case EventType.Repaint:
                style.Draw(position, content, id, value);
                break;
            }
            return value;
        }

        public static float HSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return SliderControl(position, value, 0, leftValue, rightValue, skin.horizontalSlider,
                                 skin.horizontalSliderThumb, true, kFocusNone);
        }

        public static float HSlider(Rect position, float value, float leftValue, float rightValue,
                                    GUIStyle slider, GUIStyle thumb)
        {
            return SliderControl(position, value, 0, leftValue, rightValue, slider, thumb, true, kFocusNone);
        }

        public static float VSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return SliderControl(position, value, 0, topValue, bottomValue, skin.verticalSlider,
                                 skin.verticalSliderThumb, false, kFocusNone);
        }

        public static float VSlider(Rect position, float value, float topValue, float bottomValue,
                                    GUIStyle slider, GUIStyle thumb)
        {
            return SliderControl(position, value, 0, topValue, bottomValue, slider, thumb, false, kFocusNone);
        }

        internal static float SliderControl(Rect position, float value, float size, float start, float end,
                                            GUIStyle sliderStyle, GUIStyle thumbStyle, bool horizontal,
                                            int focusType)
        {
            GUIUtility.AssertInsideGUIPass();
            float low = Mathf.Min(start, end);
            float high = Mathf.Max(start, end);
            float result = value;
            value = Mathf.Clamp(value, low, high - size);
            float direction = end < start ? -1 : 1;
            int id = GUIUtility.NextControlID(s_SliderHint, focusType);
            SliderRecord record = (SliderRecord)GUIUtility.StateObjectFor(typeof(SliderRecord), id);
            if (sliderStyle == null || thumbStyle == null)
                return result;

            Event evt = Event.current;
            RectOffset pad = sliderStyle.padding;
            Rect thumb;
            float pixelsPerValue;
            float mouse;
            if (horizontal)
            {
                float thumbSize = kHorizontalThumbSize;
                pixelsPerValue = (position.width - (pad.left + pad.right) - thumbSize) / (end - start);
                float y = position.y + pad.top;
                float height = position.height - (pad.top + pad.bottom);
                if (start < end)
                    thumb = new Rect((value - start) * pixelsPerValue + position.x + pad.left, y,
                                     size * pixelsPerValue + thumbSize, height);
                else
                    thumb = new Rect((value + size - start) * pixelsPerValue + position.x + pad.left, y,
                                     size * -pixelsPerValue + thumbSize, height);
                mouse = evt.mousePosition.x - position.x;
            }
            else
            {
                float thumbSize = thumbStyle.fixedHeight != 0 ? thumbStyle.fixedHeight
                                                              : thumbStyle.padding.top + thumbStyle.padding.bottom;
                pixelsPerValue = (position.height - (pad.top + pad.bottom) - thumbSize) / (end - start);
                float x = position.x + pad.left;
                float width = position.width - (pad.left + pad.right);
                if (start < end)
                    thumb = new Rect(x, (value - start) * pixelsPerValue + position.y + pad.top, width,
                                     size * pixelsPerValue + thumbSize);
                else
                    thumb = new Rect(x, (value + size - start) * pixelsPerValue + position.y + pad.top, width,
                                     size * -pixelsPerValue + thumbSize);
                mouse = evt.mousePosition.y - position.y;
            }

            switch (evt.TypeForControl(id))
            {
            case EventType.MouseDown:
                if (!MouseInside(position) || start == end)
                    return result;
                if (MouseInside(thumb))
                {
                    record.dragStartPosition = mouse;
                    record.dragStartValue = value;
                    record.isDragging = true;
                    GUIUtility.activeControlID = id;
                    evt.MarkUsed();
                    return result;
                }
                if (size != 0)
                {
                    float farEdge = horizontal ? thumb.x + thumb.width - position.x : thumb.y + thumb.height - position.y;
                    if (mouse > farEdge)
                        result += size * direction * kPageStepShare;
                    else
                        result -= size * direction * kPageStepShare;
                    record.isDragging = false;
                }
                else
                {
                    float thumbLength = horizontal ? thumb.width : thumb.height;
                    result = (mouse - thumbLength * 0.5F) / pixelsPerValue + start - size * 0.5F;
                    record.dragStartPosition = mouse;
                    record.dragStartValue = result;
                    record.isDragging = true;
                    s_Changed = true;
                }
                GUIUtility.activeControlID = id;
                result = Mathf.Clamp(result, low, high - size);
                evt.MarkUsed();
                return result;
            case EventType.MouseDrag:
                if (GUIUtility.activeControlID != id || !record.isDragging)
                    return result;
                result = Mathf.Clamp(record.dragStartValue + (mouse - record.dragStartPosition) / pixelsPerValue, low,
                                     high - size);
                s_Changed = true;
                evt.MarkUsed();
                return result;
            case EventType.MouseUp:
                ReleaseMouse(evt, id);
                return result;
            case EventType.Repaint:
                sliderStyle.Draw(position, GUIContent.blank, id);
                thumbStyle.Draw(thumb, GUIContent.blank, id);
                return result;
            }
            return result;
        }

        public static float HScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            GUISkin current = skin;
            return ScrollbarControl(position, value, size, leftValue, rightValue, current.horizontalScrollbar,
                                    current.horizontalScrollbarThumb, current.horizontalScrollbarLeftButton,
                                    current.horizontalScrollbarRightButton, true);
        }

        public static float HScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                       GUIStyle style)
        {
            GUISkin current = skin;
            return ScrollbarControl(position, value, size, leftValue, rightValue, style,
                                    current.GetStyle(style.name + "thumb"),
                                    current.GetStyle(style.name + "leftbutton"),
                                    current.GetStyle(style.name + "rightbutton"), true);
        }

        public static float VScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            GUISkin current = skin;
            return ScrollbarControl(position, value, size, topValue, bottomValue, current.verticalScrollbar,
                                    current.verticalScrollbarThumb, current.verticalScrollbarUpButton,
                                    current.verticalScrollbarDownButton, false);
        }

        public static float VScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                       GUIStyle style)
        {
            GUISkin current = skin;
            return ScrollbarControl(position, value, size, topValue, bottomValue, style,
                                    current.GetStyle(style.name + "thumb"), current.GetStyle(style.name + "upbutton"),
                                    current.GetStyle(style.name + "downbutton"), false);
        }

        // A slider between two arrow buttons; each takes its control ID in every event.
        internal static float ScrollbarControl(Rect position, float value, float size, float start, float end,
                                               GUIStyle style, GUIStyle thumbStyle, GUIStyle firstButton,
                                               GUIStyle secondButton, bool horizontal)
        {
            GUIUtility.AssertInsideGUIPass();
            Rect slider;
            Rect firstArrow;
            Rect secondArrow;
            if (horizontal)
            {
                float first = firstButton.fixedWidth;
                float second = secondButton.fixedWidth;
                slider = new Rect(position.x + first, position.y, position.width - first - second, position.height);
                firstArrow = new Rect(position.x, position.y, first, position.height);
                secondArrow = new Rect(position.x + position.width - second, position.y, second, position.height);
            }
            else
            {
                float first = firstButton.fixedHeight;
                float second = secondButton.fixedHeight;
                slider = new Rect(position.x, position.y + first, position.width, position.height - first - second);
                firstArrow = new Rect(position.x, position.y, position.width, first);
                secondArrow = new Rect(position.x, position.y + position.height - second, position.width, second);
            }
            value = SliderControl(slider, value, size, start, end, style, thumbStyle, horizontal, kFocusPassive);
            float sign = start < end ? 1 : -1;
            if (HoldButtonControl(firstArrow, GUIContent.blank, firstButton, kFocusPassive))
            {
                value -= s_ScrollStepSize * sign;
                s_Changed = true;
            }
            if (HoldButtonControl(secondArrow, GUIContent.blank, secondButton, kFocusPassive))
            {
                value += s_ScrollStepSize * sign;
                s_Changed = true;
            }
            if (start < end)
                return Mathf.Clamp(value, start, end - size);
            return Mathf.Clamp(value, end, start - size);
        }
    }
}
