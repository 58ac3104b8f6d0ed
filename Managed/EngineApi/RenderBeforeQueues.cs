using System;

namespace ZelvoEngine
{
    // Put on OnRenderObject: the script draws at each of the listed render queues instead of once after the
    // opaque geometry.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class RenderBeforeQueues : Attribute
    {
        public int[] queues;

        public RenderBeforeQueues(params int[] args)
        {
            queues = args;
        }
    }
}
