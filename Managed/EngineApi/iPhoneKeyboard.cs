using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The on-screen keyboard as an object: open it, poll its text and whether the user is done, or yield it
    // from a coroutine to wait until it is closed.
    public sealed class iPhoneKeyboard
    {
        // The native keyboard record, written by the engine; 0 once destroyed.
#pragma warning disable 169
        IntPtr m_Record;
#pragma warning restore 169

        const string kNoPlaceholder = "";

        // Opens the keyboard with these settings and keeps its record.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern iPhoneKeyboard(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline,
                              bool secure, bool alert, string textPlaceholder);

        ~iPhoneKeyboard()
        {
            Destroy();
        }

        public static iPhoneKeyboard Open(string text, iPhoneKeyboardType keyboardType, bool autocorrection,
                                          bool multiline, bool secure, bool alert, string textPlaceholder)
        {
            return new iPhoneKeyboard(text, keyboardType, autocorrection, multiline, secure, alert,
                                      textPlaceholder);
        }

        public static iPhoneKeyboard Open(string text, iPhoneKeyboardType keyboardType, bool autocorrection,
                                          bool multiline, bool secure)
        {
            return new iPhoneKeyboard(text, keyboardType, autocorrection, multiline, secure, false,
                                      kNoPlaceholder);
        }

        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool done
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool hideInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToPortrait
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToPortraitUpsideDown
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeLeft
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeRight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern Rect area
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool visible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        void Destroy()
        {
            INTERNAL_CALL_Destroy(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Destroy(iPhoneKeyboard self);
    }
}
