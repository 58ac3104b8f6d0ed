namespace ZelvoEngine
{
    // How a clip or curve behaves past its end; the values cross to the engine unchanged.
    public enum WrapMode
    {
        Default = 0,
        Once = 1,
        Clamp = 1,
        Loop = 2,
        PingPong = 4,
        ClampForever = 8,
    }

    public enum PlayMode
    {
        StopSameLayer = 0,
        StopAll = 4,
    }

    public enum QueueMode
    {
        CompleteOthers = 0,
        PlayNow = 2,
    }

    public enum AnimationBlendMode
    {
        Blend = 0,
        Additive = 1,
    }
}
