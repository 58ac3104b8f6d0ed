using System;
using ZelvoEngine;

// Asks the scene's static colliders what rays, spheres and capsules meet, and logs the answers: boxes on
// the z axis (layers 0, 2 and 8), a capsule lying along x, mesh colliders on a V-shaped mesh (triangles,
// convex hull, stretched) and a raycast collider hanging down.
public class QueryProbe : MonoBehaviour
{
    public Collider hidden;
    Mesh made;
    MeshCollider pad;

    static string F(float value)
    {
        return value.ToString("F2");
    }

    static string V(Vector3 value)
    {
        return "(" + F(value.x) + ", " + F(value.y) + ", " + F(value.z) + ")";
    }

    static string Name(Collider collider)
    {
        return collider == null ? "none" : collider.name;
    }

    static void Say(string text)
    {
        Debug.Log("query " + text);
    }

    static void Ray(string label, Vector3 origin, Vector3 direction, float distance, int mask)
    {
        RaycastHit hit;
        bool found = Physics.Raycast(origin, direction, out hit, distance, mask);
        Say(label + " " + found + " " + Name(hit.collider) + (found ? " " + F(hit.distance) + " " + V(hit.point) + " " + V(hit.normal) : ""));
    }

    static void Down(string label, float x, float z)
    {
        RaycastHit hit;
        bool found = Physics.Raycast(new Vector3(x, 5, z), new Vector3(0, -1, 0), out hit);
        Say(label + " " + found + " " + Name(hit.collider) + (found ? " " + F(hit.distance) : ""));
    }

    static void All(string label, Vector3 direction, int mask)
    {
        RaycastHit[] hits = Physics.RaycastAll(Vector3.zero, direction, float.PositiveInfinity, mask);
        // The kit reports hits in no particular order: list them by distance.
        Array.Sort(hits, (a, b) => a.distance.CompareTo(b.distance));
        string text = label + " " + (hits == null ? "null" : hits.Length.ToString());
        foreach (RaycastHit hit in hits)
            text += " " + Name(hit.collider) + " " + F(hit.distance);
        Say(text);
    }

    static Collider Find(string name)
    {
        return (Collider)GameObject.Find(name).collider;
    }

    void Start()
    {
        Vector3 forward = new Vector3(0, 0, 1);
        Ray("ray", Vector3.zero, forward, float.PositiveInfinity, Physics.kDefaultRaycastLayers);
        Ray("ray tiny", Vector3.zero, new Vector3(0, 0, 0.000008f), float.PositiveInfinity, Physics.kAllLayers);
        Ray("ray short", Vector3.zero, forward, 4, Physics.kDefaultRaycastLayers);
        Ray("ray all layers", Vector3.zero, forward, float.PositiveInfinity, Physics.kAllLayers);
        Ray("ray layer 8", Vector3.zero, forward, float.PositiveInfinity, 1 << 8);
        Ray("ray layer 9", Vector3.zero, forward, float.PositiveInfinity, 1 << 9);
        Say("test " + Physics.Raycast(Vector3.zero, forward, 4.6f) + " " + Physics.Raycast(Vector3.zero, forward, 4.4f));
        All("all", forward, Physics.kAllLayers);
        All("all default", forward, Physics.kDefaultRaycastLayers);
        All("all layer 8", forward, 1 << 8);
        All("all tiny", new Vector3(0, 0, 0.000008f), Physics.kAllLayers);

        Vector3 between = new Vector3(0, 0, 7.5f);
        Say("check sphere " + Physics.CheckSphere(new Vector3(0, 0, 5), 0.1f) + " " + Physics.CheckSphere(between, 1)
            + " " + Physics.CheckSphere(between, 2.2f) + " " + Physics.CheckSphere(between, 2.2f, 1 << 9));
        Say("check capsule " + Physics.CheckCapsule(new Vector3(-3, 0, 5), new Vector3(-1, 0, 5), 0.4f) + " "
            + Physics.CheckCapsule(new Vector3(-3, 0, 5), new Vector3(-1, 0, 5), 0.6f) + " "
            + Physics.CheckCapsule(new Vector3(-3, 0, 5), new Vector3(-1, 0, 5), 0.6f, 1 << 8));
        Collider[] found = Physics.OverlapSphere(between, 2.2f);
        string[] names = new string[found.Length];
        for (int i = 0; i < found.Length; ++i)
            names[i] = Name(found[i]);
        Array.Sort(names, StringComparer.Ordinal);
        Say("overlap " + found.Length + " " + string.Join(" ", names) + " " + Physics.OverlapSphere(between, 2.2f, 1 << 8).Length);

        // A collider's own raycast sees its shape only, also behind another; the rays start on the near
        // planes of two cameras looking down the z axis.
        Ray eye = ((Camera)GameObject.Find("Eye").GetComponent(typeof(Camera))).ViewportPointToRay(new Vector3(0.5f, 0.5f, 0));
        Ray side = ((Camera)GameObject.Find("Side").GetComponent(typeof(Camera))).ViewportPointToRay(new Vector3(0.5f, 0.5f, 0));
        RaycastHit own;
        bool ownHit = Find("Far").Raycast(eye, out own, float.PositiveInfinity);
        Say("own " + ownHit + " " + Name(own.collider) + " " + F(own.distance));
        ownHit = Find("Far").Raycast(eye, out own, 10);
        Say("own short " + ownHit + " " + Name(own.collider));
        ownHit = Find("Near").Raycast(side, out own, 100);
        Say("own aside " + ownHit + " " + Name(own.collider));
        ownHit = hidden.Raycast(eye, out own, 100);
        Say("own inactive " + ownHit + " " + Name(own.collider));

        CapsuleCollider capsule = (CapsuleCollider)Find("Capsule");
        Say("capsule fields " + F(capsule.radius) + " " + F(capsule.height) + " " + capsule.direction + " " + V(capsule.center));
        Down("capsule x", 10.9f, 0);
        Down("capsule cap", 11.2f, 0);
        Down("capsule past", 11.6f, 0);
        capsule.direction = 1;
        Down("capsule y", 10.9f, 0);
        Down("capsule y top", 10, 0);
        capsule.radius = 1;
        Down("capsule wide", 10.9f, 0);
        capsule.height = 5;
        capsule.center = new Vector3(0, 1, 0);
        Down("capsule tall", 10, 0);

        MeshCollider trough = (MeshCollider)Find("Trough");
        MeshCollider hull = (MeshCollider)Find("Hull");
        Say("mesh fields " + trough.sharedMesh.name + " " + trough.convex + " " + hull.convex + " " + trough.smoothSphereCollisions);
        Down("trough middle", -10, 0);
        Down("trough slope", -9.5f, 0);
        Down("hull middle", -20, 0);
        Down("stretched slope", -29.5f, 0);
        RaycastHit face;
        Physics.Raycast(new Vector3(-10.5f, 5, -0.5f), new Vector3(0, -1, 0), out face);
        Say("face " + face.triangleIndex + " " + F(face.textureCoord.x) + " " + F(face.textureCoord.y) + " " + F(face.textureCoord2.x) + " " + F(face.textureCoord2.y));
        Physics.Raycast(new Vector3(-9.5f, 5, 0.5f), new Vector3(0, -1, 0), out face);
        Say("face " + face.triangleIndex + " " + F(face.textureCoord.x) + " " + F(face.textureCoord.y));
        Physics.Raycast(Vector3.zero, forward, out face);
        Say("face box " + F(face.textureCoord.x) + " " + F(face.textureCoord.y));
        hull.convex = false;
        Down("hull as triangles", -20, 0);
        trough.convex = true;
        Down("trough as hull", -10, 0);
        trough.sharedMesh = null;
        Down("trough without mesh", -10, 0);
        trough.sharedMesh = hull.sharedMesh;
        Down("trough mesh again", -10, 0);

        // A mesh made here of a single triangle under x -40, z 0..1 .. x -39: destroyed at the end of this
        // frame, it takes the collider's shape with it.
        made = new Mesh();
        made.vertices = new Vector3[] { new Vector3(-1, 0, -1), new Vector3(-1, 0, 1), new Vector3(1, 0, -1) };
        made.triangles = new int[] { 0, 1, 2 };
        GameObject holder = new GameObject("Pad", typeof(MeshCollider));
        holder.transform.position = new Vector3(-40, 0, 0);
        pad = (MeshCollider)holder.collider;
        pad.sharedMesh = made;
        Down("pad", -40.5f, -0.5f);
        Destroy(made);

        RaycastCollider feeler = (RaycastCollider)Find("Feeler");
        Say("feeler fields " + V(feeler.center) + " " + F(feeler.length));
        Feel("feeler", new float[] { 0.5f, -0.5f, -1.9f, -2.5f, -3.5f });
        feeler.length = 4;
        Feel("feeler long", new float[] { -2.5f, -3.9f, -4.5f });
        feeler.center = new Vector3(0, 3, 0);
        Feel("feeler raised", new float[] { 1.5f, -0.5f, -1.5f });
    }

    void Update()
    {
        if (Time.frameCount != 2)
            return;
        Say("pad mesh gone " + (pad.sharedMesh == null));
        Down("pad destroyed", -40.5f, -0.5f);
        pad.sharedMesh = ((MeshCollider)Find("Hull")).sharedMesh;
        Down("pad mesh again", -39.5f, 0);
    }

    static void Feel(string label, float[] heights)
    {
        string text = label;
        foreach (float y in heights)
            text += " " + Physics.CheckSphere(new Vector3(20, y, 0), 0.1f);
        Say(text);
    }
}
