namespace ZelvoEngine
{
    // A state object that wants to hear when its control gains or loses keyboard focus.
    public interface IKeyboardFocusReceiver
    {
        void FocusGained();
        void FocusLost();
    }
}
