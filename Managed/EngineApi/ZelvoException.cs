using System;
using System.Runtime.Serialization;

namespace ZelvoEngine
{
    // Raised by internal calls for engine-side errors that a script caused.
    [Serializable]
    public class ZelvoException : SystemException
    {
        const int Result = unchecked((int)0x80004003);

        public ZelvoException() : base("A Zelvo engine error occurred.")
        {
            HResult = Result;
        }

        protected ZelvoException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
