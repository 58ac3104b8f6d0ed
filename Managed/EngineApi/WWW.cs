using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A web download. Yield it from a coroutine to go on once it is done; dispose of it to stop it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
        // The engine's download object, read by the engine by position; 0 once released.
        internal IntPtr m_Native;

        public WWW(string url)
        {
            m_Native = INTERNAL_CALL_Create(url, null);
        }

        // Sends postData as the body of a POST request.
        public WWW(string url, byte[] postData)
        {
            m_Native = INTERNAL_CALL_Create(url, postData);
        }

        ~WWW()
        {
            ReleaseDownload();
        }

        public void Dispose()
        {
            ReleaseDownload();
        }

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Null while there is no error.
        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern float progress { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern float uploadProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The bytes received so far.
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The bytes received so far as UTF-8 text.
        public extern string data { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern string url { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The asset bundle a finished web stream download carries; null for anything else.
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ReleaseDownload();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr INTERNAL_CALL_Create(string url, byte[] postData);
    }
}
