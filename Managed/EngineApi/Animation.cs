using System.Collections;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Plays clips on its game object and the hierarchy below it: play, cross-fade, blend and queue states.
    public sealed class Animation : Behaviour, IEnumerable
    {
        public extern AnimationClip clip { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool playAutomatically { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern WrapMode wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool animatePhysics { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public AnimationState this[string name]
        {
            get { return INTERNAL_CALL_GetState(this, name); }
        }

        public void Stop() { INTERNAL_CALL_Stop(this); }
        public void Stop(string name) { INTERNAL_CALL_Internal_StopByName(this, name); }
        public void Rewind() { INTERNAL_CALL_Rewind(this); }
        public void Rewind(string name) { INTERNAL_CALL_Internal_RewindByName(this, name); }
        public void Sample() { INTERNAL_CALL_Sample(this); }
        public bool IsPlaying(string name) { return INTERNAL_CALL_IsPlaying(this, name); }

        public bool Play() { return INTERNAL_CALL_PlayDefaultAnimation(this, PlayMode.StopSameLayer); }
        public bool Play(PlayMode mode) { return INTERNAL_CALL_PlayDefaultAnimation(this, mode); }
        public bool Play(string animation) { return INTERNAL_CALL_Play(this, animation, PlayMode.StopSameLayer); }
        public bool Play(string animation, PlayMode mode) { return INTERNAL_CALL_Play(this, animation, mode); }

        public void CrossFade(string animation) { INTERNAL_CALL_CrossFade(this, animation, 0.3f, PlayMode.StopSameLayer); }
        public void CrossFade(string animation, float fadeLength) { INTERNAL_CALL_CrossFade(this, animation, fadeLength, PlayMode.StopSameLayer); }
        public void CrossFade(string animation, float fadeLength, PlayMode mode) { INTERNAL_CALL_CrossFade(this, animation, fadeLength, mode); }

        public void Blend(string animation) { INTERNAL_CALL_Blend(this, animation, 1.0f, 0.3f); }
        public void Blend(string animation, float targetWeight) { INTERNAL_CALL_Blend(this, animation, targetWeight, 0.3f); }
        public void Blend(string animation, float targetWeight, float fadeLength) { INTERNAL_CALL_Blend(this, animation, targetWeight, fadeLength); }

        public AnimationState CrossFadeQueued(string animation) { return INTERNAL_CALL_CrossFadeQueued(this, animation, 0.3f, QueueMode.CompleteOthers, PlayMode.StopSameLayer); }
        public AnimationState CrossFadeQueued(string animation, float fadeLength) { return INTERNAL_CALL_CrossFadeQueued(this, animation, fadeLength, QueueMode.CompleteOthers, PlayMode.StopSameLayer); }
        public AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue) { return INTERNAL_CALL_CrossFadeQueued(this, animation, fadeLength, queue, PlayMode.StopSameLayer); }
        public AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue, PlayMode mode) { return INTERNAL_CALL_CrossFadeQueued(this, animation, fadeLength, queue, mode); }

        public AnimationState PlayQueued(string animation) { return INTERNAL_CALL_PlayQueued(this, animation, QueueMode.CompleteOthers, PlayMode.StopSameLayer); }
        public AnimationState PlayQueued(string animation, QueueMode queue) { return INTERNAL_CALL_PlayQueued(this, animation, queue, PlayMode.StopSameLayer); }
        public AnimationState PlayQueued(string animation, QueueMode queue, PlayMode mode) { return INTERNAL_CALL_PlayQueued(this, animation, queue, mode); }

        public void AddClip(AnimationClip clip, string newName) { INTERNAL_CALL_AddClip(this, clip, newName, int.MinValue, int.MaxValue, false); }
        public void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame) { INTERNAL_CALL_AddClip(this, clip, newName, firstFrame, lastFrame, false); }
        public void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame, bool addLoopFrame) { INTERNAL_CALL_AddClip(this, clip, newName, firstFrame, lastFrame, addLoopFrame); }
        public void RemoveClip(AnimationClip clip) { INTERNAL_CALL_RemoveClip(this, clip); }
        public void RemoveClip(string clipName) { INTERNAL_CALL_RemoveClip2(this, clipName); }
        public int GetClipCount() { return INTERNAL_CALL_GetClipCount(this); }
        public void SyncLayer(int layer) { INTERNAL_CALL_SyncLayer(this, layer); }

        public IEnumerator GetEnumerator()
        {
            int count = INTERNAL_CALL_GetStateCount(this);
            for (int i = 0; i < count; ++i)
                yield return INTERNAL_CALL_GetStateAtIndex(this, i);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Stop(Animation self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_StopByName(Animation self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Rewind(Animation self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_RewindByName(Animation self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Sample(Animation self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_IsPlaying(Animation self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_Play(Animation self, string animation, PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_PlayDefaultAnimation(Animation self, PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_CrossFade(Animation self, string animation, float fadeLength, PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Blend(Animation self, string animation, float targetWeight, float fadeLength);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern AnimationState INTERNAL_CALL_CrossFadeQueued(Animation self, string animation, float fadeLength, QueueMode queue, PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern AnimationState INTERNAL_CALL_PlayQueued(Animation self, string animation, QueueMode queue, PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_AddClip(Animation self, AnimationClip clip, string newName, int firstFrame, int lastFrame, bool addLoopFrame);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_RemoveClip(Animation self, AnimationClip clip);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_RemoveClip2(Animation self, string clipName);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int INTERNAL_CALL_GetClipCount(Animation self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int INTERNAL_CALL_GetStateCount(Animation self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern AnimationState INTERNAL_CALL_GetState(Animation self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern AnimationState INTERNAL_CALL_GetStateAtIndex(Animation self, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SyncLayer(Animation self, int layer);
    }
}
