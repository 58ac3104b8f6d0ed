using System.Collections.Generic;
using System.Globalization;
using ZelvoEngine;

// A test's observer, compiled with the game's scripts into a copy of the game's data: it writes to the log what
// the level's clouds, drifting debris, inert scripts and the player's field holder hold once loaded, and how the
// debris moves, which the game itself does not tell.
//   "placed watch: cloud NAME SHEET UV0 UV1 UV2 UV3 WIDTH DEPTH": a FixedTileQuad's quad, once, after its start:
//   its material's texture, its uv entries 0 to 3 and the size of its mesh's vertices across x and z.
//   "placed watch: piece NAME FRAME DT X Y Z ANGLE TOCAMERA TOUP SHEET VX VY VZ SPEED SPINSPEED SPIN FACE HEADING
//   UV0 UV1 UV2 UV3": a SpinningMeshBuilder on two frames in a row of every 30 (numbers 30 n and 30 n + 1): the
//   frame's game time, its world position, its spin angle, the angle between its up and the camera's backward
//   direction and between its up and the world's up, its material's texture, its motion settings, the heading
//   of its forward direction about the world's up (degrees from +z towards +x) and its mesh's uv entries.
//   "placed watch: inert CLASS NAME [VALUE]": an inert script, once.
//   "placed watch: holder NAME FIELD VALUE": each field of a FieldHolderScript, once for each holder.
public class PlacedWatch : MonoBehaviour
{
    HashSet<int> m_Seen = new HashSet<int>();

    static string F(float value)
    {
        return value.ToString("0.####", CultureInfo.InvariantCulture);
    }

    static string V(Vector3 v)
    {
        return F(v.x) + "," + F(v.y) + "," + F(v.z);
    }

    static string SheetOf(GameObject owner)
    {
        Renderer renderer = (Renderer)owner.GetComponent(typeof(Renderer));
        if (!renderer || !renderer.sharedMaterial || !renderer.sharedMaterial.mainTexture)
            return "none";
        return renderer.sharedMaterial.mainTexture.name;
    }

    static string NameOf(Object found)
    {
        return found ? found.name : "null";
    }

    bool FirstTime(Object found)
    {
        return m_Seen.Add(found.GetInstanceID());
    }

    void LateUpdate()
    {
        foreach (Object found in FindObjectsOfType(typeof(FixedTileQuad)))
        {
            FixedTileQuad cloud = (FixedTileQuad)found;
            if (!FirstTime(cloud))
                continue;
            Mesh mesh = ((MeshFilter)cloud.GetComponent(typeof(MeshFilter))).mesh;
            string line = "placed watch: cloud " + cloud.name + " " + SheetOf(cloud.gameObject);
            foreach (Vector2 uv in mesh.uv)
                line += " " + F(uv.x) + "," + F(uv.y);
            Vector3[] vertices = mesh.vertices;
            float lowX = 0, highX = 0, lowZ = 0, highZ = 0;
            foreach (Vector3 v in vertices)
            {
                lowX = Mathf.Min(lowX, v.x);
                highX = Mathf.Max(highX, v.x);
                lowZ = Mathf.Min(lowZ, v.z);
                highZ = Mathf.Max(highZ, v.z);
            }
            Debug.Log(line + " " + F(highX - lowX) + " " + F(highZ - lowZ));
        }
        int frame = Time.frameCount;
        if (frame % 30 <= 1)
        {
            Transform view = GameObject.Find(Literals.ObjectNameCamera).transform;
            foreach (Object found in FindObjectsOfType(typeof(SpinningMeshBuilder)))
            {
                SpinningMeshBuilder piece = (SpinningMeshBuilder)found;
                Transform own = piece.transform;
                Vector3 up = own.rotation * Vector3.up;
                Vector3 forward = own.rotation * Vector3.forward;
                float heading = (float)(System.Math.Atan2(forward.x, forward.z) * 180 / System.Math.PI);
                string uvs = "";
                foreach (Vector2 uv in ((MeshFilter)piece.GetComponent(typeof(MeshFilter))).mesh.uv)
                    uvs += " " + F(uv.x) + "," + F(uv.y);
                Debug.Log("placed watch: piece " + piece.name + " " + frame + " " + F(Time.deltaTime) + " " +
                          V(own.position).Replace(',', ' ') + " " + F(piece.spinAngle) + " " +
                          F(Vector3.Angle(up, -view.forward)) + " " + F(Vector3.Angle(up, Vector3.up)) + " " +
                          SheetOf(piece.gameObject) + " " + V(piece.velocity).Replace(',', ' ') + " " +
                          F(piece.speedFactor) + " " + F(piece.spinSpeed) + " " + (piece.spin ? 1 : 0) + " " +
                          (piece.faceCamera ? 1 : 0) + " " + F(heading) +
                          uvs);
            }
        }
        foreach (Object found in FindObjectsOfType(typeof(InertScriptA)))
            if (FirstTime(found))
                Debug.Log("placed watch: inert InertScriptA " + found.name + " " + F(((InertScriptA)found).value));
        foreach (Object found in FindObjectsOfType(typeof(InertScriptB)))
            if (FirstTime(found))
                Debug.Log("placed watch: inert InertScriptB " + found.name + " " + F(((InertScriptB)found).value));
        foreach (Object found in FindObjectsOfType(typeof(InertScriptC)))
            if (FirstTime(found))
                Debug.Log("placed watch: inert InertScriptC " + found.name);
        foreach (Object found in FindObjectsOfType(typeof(FieldHolderScript)))
        {
            FieldHolderScript holder = (FieldHolderScript)found;
            if (!FirstTime(holder))
                continue;
            string prefix = "placed watch: holder " + holder.name + " ";
            Debug.Log(prefix + "value " + F(holder.value));
            Debug.Log(prefix + "text " + holder.text);
            // References are told by where they lead from the holder's own object.
            Debug.Log(prefix + "target " + (holder.target == holder.gameObject ? "self" : NameOf(holder.target)));
            Debug.Log(prefix + "flag " + holder.flag);
            Debug.Log(prefix + "count " + holder.count);
            Debug.Log(prefix + "offset " + V(holder.offset));
            Debug.Log(prefix + "tint " + F(holder.tint.r) + "," + F(holder.tint.g) + "," + F(holder.tint.b) + "," +
                      F(holder.tint.a));
            Debug.Log(prefix + "anchor " + NameOf(holder.anchor) + " under " +
                      (holder.anchor && holder.anchor.parent == holder.transform ? "self" : "another"));
            string weights = "";
            foreach (float weight in holder.weights)
                weights += (weights.Length > 0 ? "," : "") + F(weight);
            Debug.Log(prefix + "weights " + weights);
            Debug.Log(prefix + "labels " + string.Join(",", holder.labels));
            string targets = "";
            foreach (GameObject target in holder.targets)
                targets += (targets.Length > 0 ? "," : "") + NameOf(target) +
                           (target && target.transform.parent == holder.transform ? "<self" : "<another");
            Debug.Log(prefix + "targets " + targets);
            Debug.Log(prefix + "precise " + holder.precise.ToString("R", CultureInfo.InvariantCulture));
            Debug.Log(prefix + "size " + F(holder.size.x) + "," + F(holder.size.y));
            Debug.Log(prefix + "turn " + F(holder.turn.x) + "," + F(holder.turn.y) + "," + F(holder.turn.z) + "," +
                      F(holder.turn.w));
            Debug.Log(prefix + "area " + F(holder.area.x) + "," + F(holder.area.y) + "," + F(holder.area.width) + "," +
                      F(holder.area.height));
            Debug.Log(prefix + "mask " + holder.mask.value);
        }
    }
}
