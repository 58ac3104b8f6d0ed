namespace ZelvoEngine
{
    // How a particle renderer shapes each particle's quad.
    public enum ParticleRenderMode
    {
        Billboard = 0,
        Stretch = 1,
        SortedBillboard = 2,
        StretchAroundView = 3,
        HorizontalBillboard = 4,
        VerticalBillboard = 5,
    }
}
