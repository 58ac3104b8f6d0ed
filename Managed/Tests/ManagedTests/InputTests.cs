using System;
using System.Reflection;
using ZelvoEngine;

namespace ZelvoTests
{
    public static class InputTests
    {
        // Runs action and answers the message of the ZelvoException it raised; fails when it raised none.
        static string RaisedMessage(Action action)
        {
            try
            {
                action();
            }
            catch (ZelvoException exception)
            {
                return exception.Message;
            }
            throw new Exception("no ZelvoException");
        }

        public static void TestNoFingerMeansNoTouches()
        {
            Check.Equal(0, iPhoneInput.touchCount, "touchCount");
            Check.Equal(0, iPhoneInput.touches.Length, "touches");
        }

        public static void TestIndicesOutsideTheListRaise()
        {
            Check.Equal("Index out of bounds.", RaisedMessage(() => iPhoneInput.GetTouch(iPhoneInput.touchCount)),
                        "GetTouch(touchCount)");
            Check.Equal("Index out of bounds.", RaisedMessage(() => iPhoneInput.GetTouch(-1)), "GetTouch(-1)");
            Check.Equal("Index out of bounds.",
                        RaisedMessage(() => iPhoneInput.GetAccelerationEvent(iPhoneInput.accelerationEventCount)),
                        "GetAccelerationEvent(count)");
        }

        public static void TestUnknownKeyNamesRaiseAndUnknownAxesReadZero()
        {
            Check.Equal("Input Key named: no such key is unknown", RaisedMessage(() => Input.GetKey("no such key")),
                        "GetKey");
            Check.Equal("Input Key named: % is unknown", RaisedMessage(() => Input.GetKeyDown("%")), "GetKeyDown");
            Check.Equal(false, Input.GetKeyUp("space"), "GetKeyUp(space)");
            Check.Equal(0f, Input.GetAxis("No Such Axis"), "GetAxis");
            Check.Equal(false, Input.GetButton("No Such Axis"), "GetButton");
            Check.Equal(false, Input.GetMouseButton(1000), "a button beyond the key table");
        }

        public static void TestDestroyedKeyboardAnswersEmpty()
        {
            iPhoneKeyboard keyboard = iPhoneKeyboard.Open("text", iPhoneKeyboardType.NumberPad, false, false, false);
            keyboard.GetType().GetMethod("Destroy", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(keyboard, null);
            Check.Equal("", keyboard.text, "text");
            Check.Equal(false, keyboard.active, "active");
            Check.Equal(false, keyboard.done, "done");
            keyboard.text = "ignored";
            keyboard.active = true;
            Check.Equal(false, keyboard.active, "active after setting");
        }

        public static void TestKeyboardSettingsKeepTheirValues()
        {
            iPhoneKeyboard.autorotateToLandscapeLeft = false;
            Check.Equal(false, iPhoneKeyboard.autorotateToLandscapeLeft, "landscape left");
            Check.Equal(true, iPhoneKeyboard.autorotateToPortrait, "portrait");
            iPhoneKeyboard.autorotateToLandscapeLeft = true;
            Check.Equal(new Rect(0f, 0f, 0f, 0f), iPhoneKeyboard.area, "area while hidden");
        }
    }
}
