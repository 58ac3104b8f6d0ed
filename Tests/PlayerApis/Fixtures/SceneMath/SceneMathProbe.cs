using System.Reflection;
using ZelvoEngine;

// Matrices, the camera's matrices, renderer bounds and frustum planes as a script computes and reads them.
// The bounds' own tests and the matrix operations that the managed types keep to themselves are reached the
// way any script could: by reflection.
public class SceneMathProbe : MonoBehaviour
{
    public Renderer front;
    public Renderer behind;

    static string F(float value)
    {
        return value.ToString("0.0000");
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    static object Call(System.Type type, string name, params object[] arguments)
    {
        return type.GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, arguments);
    }

    static bool Same(Matrix4x4 a, Matrix4x4 b)
    {
        for (int i = 0; i < 16; ++i)
        {
            float d = Element(a, i) - Element(b, i);
            if (d > 0.00001f || d < -0.00001f)
                return false;
        }
        return true;
    }

    static float Element(Matrix4x4 m, int i)
    {
        float[] all = {m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31,
                       m.m02, m.m12, m.m22, m.m32, m.m03, m.m13, m.m23, m.m33};
        return all[i];
    }

    static string Plane(Plane plane)
    {
        return V(plane.normal) + " " + plane.distance.ToString("0.00");
    }

    void Start()
    {
        Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.AngleAxis(90, Vector3.up), new Vector3(2, 2, 2));
        Vector3 moved = trs.MultiplyPoint(new Vector3(1, 0, 0));
        Debug.Log("trs " + V(moved) + " back " + V(trs.inverse.MultiplyPoint(moved)) + " identity " +
                  (trs * trs.inverse).isIdentity);
        Matrix4x4 singular = Matrix4x4.identity;
        singular.m11 = 0;
        Matrix4x4 zero = singular.inverse;
        object[] invert = {singular, null};
        bool inverted = (bool)Call(typeof(Matrix4x4), "INTERNAL_CALL_Invert", invert);
        Debug.Log("singular inverse " + F(zero.m00) + " " + F(zero.m33) + ", inverted " + inverted);
        Matrix4x4 near = Matrix4x4.identity;
        near.m03 = 0.000005f;
        Matrix4x4 off = Matrix4x4.identity;
        off.m03 = 0.0001f;
        Debug.Log("is identity " + Matrix4x4.identity.isIdentity + " " + near.isIdentity + " " + off.isIdentity);

        Camera view = (Camera)camera;
        Vector3 inView = view.worldToCameraMatrix.MultiplyPoint(new Vector3(1, 1, 0));
        Debug.Log("camera space " + V(inView) + " clip " + V(view.projectionMatrix.MultiplyPoint(inView)) +
                  " world " + V(view.cameraToWorldMatrix.MultiplyPoint(inView)));
        Matrix4x4 perspective =
            (Matrix4x4)Call(typeof(Matrix4x4), "INTERNAL_CALL_Perspective", 60f, view.aspect, 1f, 101f);
        Debug.Log("projection is the perspective " + Same(view.projectionMatrix, perspective));

        Bounds box = front.bounds;
        Debug.Log("bounds " + box);
        System.Type bounds = typeof(Bounds);
        Debug.Log("contains corner " + Call(bounds, "INTERNAL_CALL_Internal_Contains", box, new Vector3(1, 1, 6)) +
                  ", outside " + Call(bounds, "INTERNAL_CALL_Internal_Contains", box, new Vector3(1.1f, 0, 5)) +
                  ", squared distance " +
                  F((float)Call(bounds, "INTERNAL_CALL_Internal_SqrDistance", box, new Vector3(3, 0, 7))) +
                  " on a face " +
                  F((float)Call(bounds, "INTERNAL_CALL_Internal_SqrDistance", box, new Vector3(1, 0, 5))) +
                  ", ray hits " +
                  Call(bounds, "INTERNAL_CALL_Internal_IntersectRay",
                       view.ViewportPointToRay(new Vector3(0.5f, 0.5f, 0)), box) +
                  " misses " +
                  Call(bounds, "INTERNAL_CALL_Internal_IntersectRay",
                       view.ViewportPointToRay(new Vector3(0.5f, 1, 0)), box));

        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(view);
        Debug.Log("frustum " + planes.Length + " near " + Plane(planes[4]) + " far " + Plane(planes[5]));
        Debug.Log("in the frustum: front " + GeometryUtility.TestPlanesAABB(planes, front.bounds) + ", behind " +
                  GeometryUtility.TestPlanesAABB(planes, behind.bounds) + ", behind with no planes " +
                  GeometryUtility.TestPlanesAABB(new Plane[0], behind.bounds));
    }
}
