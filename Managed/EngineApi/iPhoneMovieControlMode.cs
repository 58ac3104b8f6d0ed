namespace ZelvoEngine
{
    // The controls a full-screen movie shows; Hidden movies end on a touch with CancelOnTouch.
    public enum iPhoneMovieControlMode
    {
        Full = 0,
        Minimal = 1,
        CancelOnTouch = 2,
        Hidden = 3,
    }
}
