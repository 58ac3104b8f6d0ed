using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // One hit of a ray; the engine fills it field by field.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit
    {
#pragma warning disable 0649 // written by native code
        Vector3 m_Point;
        Vector3 m_Normal;
        int m_FaceID;
        float m_Distance;
        Vector2 m_UV;
        Collider m_Collider;
#pragma warning restore 0649

        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public Vector3 barycentricCoordinate
        {
            get { return new Vector3(1.0f - (m_UV.y + m_UV.x), m_UV.x, m_UV.y); }
            set { m_UV = new Vector2(value.y, value.z); }
        }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int triangleIndex { get { return m_FaceID; } }
        public Collider collider { get { return m_Collider; } }
        // The texture coordinates at the hit: only mesh colliders have them, else (0, 0).
        public Vector2 textureCoord { get { return CalculateRaycastTexCoord(0); } }
        public Vector2 textureCoord2 { get { return CalculateRaycastTexCoord(1); } }

        Vector2 CalculateRaycastTexCoord(int textureCoord)
        {
            Vector2 result;
            Vector2 uv = m_UV;
            Vector3 point = m_Point;
            INTERNAL_CALL_CalculateRaycastTexCoord(out result, m_Collider, ref uv, ref point, m_FaceID, textureCoord);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CalculateRaycastTexCoord(out Vector2 result, Collider collider, ref Vector2 uv, ref Vector3 point, int face, int textureCoord);
        public Rigidbody rigidbody { get { return m_Collider != null ? m_Collider.attachedRigidbody : null; } }
        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                return m_Collider != null ? m_Collider.transform : null;
            }
        }
    }
}
