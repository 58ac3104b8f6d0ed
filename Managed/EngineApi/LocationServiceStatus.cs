namespace ZelvoEngine
{
    // The state of the location service.
    public enum LocationServiceStatus
    {
        Stopped = 0,
        Initializing = 1,
        Running = 2,
        Failed = 3,
    }
}
