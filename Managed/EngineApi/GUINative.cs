using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The GUI state the engine keeps for style drawing and for the behaviours' depth order.
    public partial class GUI
    {
        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_UpdateColors(ref Color color, ref Color backgroundColor,
                                                               ref Color contentColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetEnabled(bool enabled);
    }
}
