using System.Collections;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Position, rotation, scale and the parent-child hierarchy of a game object.
    public class Transform : Component, IEnumerable
    {
        public extern Vector3 position
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector3 localPosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Quaternion rotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Quaternion localRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector3 localScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector3 lossyScale { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Matrix4x4 worldToLocalMatrix { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Matrix4x4 localToWorldMatrix { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Setting keeps the world pose; null detaches.
        public extern Transform parent
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Transform root { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int childCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Degrees.
        public Vector3 eulerAngles
        {
            get { return rotation.eulerAngles; }
            set { rotation = Quaternion.Euler(value); }
        }

        public Vector3 right
        {
            get { return rotation * new Vector3(1.0F, 0.0F, 0.0F); }
        }

        public Vector3 up
        {
            set { rotation = Quaternion.FromToRotation(new Vector3(0.0F, 1.0F, 0.0F), value); }
        }

        public Vector3 forward
        {
            get { return rotation * new Vector3(0.0F, 0.0F, 1.0F); }
            set { rotation = Quaternion.LookRotation(value); }
        }

        // In Self space the step follows the transform's own axes in world units.
        public void Translate(Vector3 translation, Space relativeTo)
        {
            if (relativeTo == Space.World)
                position = position + translation;
            else
                position = position + TransformDirection(translation);
        }

        public void Translate(float x, float y, float z)
        {
            Translate(x, y, z, Space.Self);
        }

        public void Translate(float x, float y, float z, Space relativeTo)
        {
            Translate(new Vector3(x, y, z), relativeTo);
        }

        // Degrees, about a world axis through point: the position moves first, then the rotation turns.
        public void RotateAround(Vector3 point, Vector3 axis, float angle)
        {
            Vector3 p = position;
            Quaternion q = Quaternion.AngleAxis(angle, axis);
            position = point + q * (p - point);
            RotateAroundInternal(axis, angle * Mathf.kDeg2Rad);
        }

        // Radians.
        public void RotateAroundInternal(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAround(this, ref axis, angle);
        }

        // Radians, about an axis of the parent's space.
        public void RotateAroundLocal(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAroundLocal(this, ref axis, angle);
        }

        public void LookAt(Vector3 worldPosition, Vector3 worldUp)
        {
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
        }

        public Vector3 TransformDirection(Vector3 direction)
        {
            return INTERNAL_CALL_TransformDirection(this, ref direction);
        }

        public Vector3 InverseTransformDirection(Vector3 direction)
        {
            return INTERNAL_CALL_InverseTransformDirection(this, ref direction);
        }

        public Vector3 TransformPoint(Vector3 position)
        {
            return INTERNAL_CALL_TransformPoint(this, ref position);
        }

        public Vector3 InverseTransformPoint(Vector3 position)
        {
            return INTERNAL_CALL_InverseTransformPoint(this, ref position);
        }

        public Transform Find(string name)
        {
            return INTERNAL_CALL_Find(this, name);
        }

        public Transform GetChild(int index)
        {
            return INTERNAL_CALL_GetChild(this, index);
        }

        public int GetChildCount()
        {
            return INTERNAL_CALL_GetChildCount(this);
        }

        public void DetachChildren()
        {
            INTERNAL_CALL_DetachChildren(this);
        }

        // True for this transform itself too.
        public bool IsChildOf(Transform parent)
        {
            return INTERNAL_CALL_IsChildOf(this, parent);
        }

        public IEnumerator GetEnumerator()
        {
            return new TransformEnumerator(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateAround(Transform self, ref Vector3 axis, float angle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateAroundLocal(Transform self, ref Vector3 axis, float angle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_TransformDirection(Transform self, ref Vector3 direction);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_InverseTransformDirection(Transform self, ref Vector3 direction);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_TransformPoint(Transform self, ref Vector3 position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_InverseTransformPoint(Transform self, ref Vector3 position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Transform INTERNAL_CALL_Find(Transform self, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Transform INTERNAL_CALL_GetChild(Transform self, int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetChildCount(Transform self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DetachChildren(Transform self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_IsChildOf(Transform self, Transform parent);
    }

    // Asks the transform on every step, so children added or removed meanwhile change what it yields.
    public sealed class TransformEnumerator : IEnumerator
    {
        Transform outer;
        int currentIndex = -1;

        internal TransformEnumerator(Transform outer)
        {
            this.outer = outer;
        }

        public object Current
        {
            get { return outer.GetChild(currentIndex); }
        }

        public bool MoveNext()
        {
            int childCount = outer.childCount;
            return ++currentIndex < childCount;
        }

        public void Reset()
        {
            currentIndex = -1;
        }
    }
}
