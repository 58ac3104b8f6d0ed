using System.Collections;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    public class Transform : Component, IEnumerable
    {
        public extern Transform parent { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int childCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Transform GetChild(int index)
        {
            return INTERNAL_CALL_GetChild(this, index);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Transform INTERNAL_CALL_GetChild(Transform self, int index);

        public IEnumerator GetEnumerator()
        {
            return new Enumerator(this);
        }

        sealed class Enumerator : IEnumerator
        {
            readonly Transform outer;
            int currentIndex = -1;

            internal Enumerator(Transform outer)
            {
                this.outer = outer;
            }

            public object Current
            {
                get { return outer.GetChild(currentIndex); }
            }

            public bool MoveNext()
            {
                int count = outer.childCount;
                return ++currentIndex < count;
            }

            public void Reset()
            {
                currentIndex = -1;
            }
        }
    }
}
