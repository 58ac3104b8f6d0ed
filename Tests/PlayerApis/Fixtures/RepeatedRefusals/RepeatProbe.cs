using System;
using ZelvoEngine;

// Hands the same values that are refused again and again, as a script that sets them every step or frame
// does: a NaN constant force to two boxes (the first given a sound force once in between), a velocity whose
// square overflows to the first box, a NaN field of view to a camera and a colour with one NaN channel to a
// light (both given a sound value once in between). Logs "repeat done" after sixty fixed steps.
public class RepeatProbe : MonoBehaviour
{
    const float nan = float.NaN;
    ConstantForce[] pushes = new ConstantForce[2];
    Rigidbody[] bodies = new Rigidbody[2];
    Camera view;
    Light lamp;
    int steps, frames;

    void Start()
    {
        for (int i = 0; i < 2; ++i)
        {
            GameObject box = new GameObject("Box " + i);
            box.transform.position = new Vector3(10 * i, 0.5f, 0);
            box.AddComponent(typeof(BoxCollider));
            pushes[i] = (ConstantForce)box.AddComponent(typeof(ConstantForce));
            bodies[i] = (Rigidbody)box.GetComponent(typeof(Rigidbody));
        }
        view = (Camera)new GameObject("View").AddComponent(typeof(Camera));
        lamp = (Light)new GameObject("Lamp").AddComponent(typeof(Light));
    }

    void FixedUpdate()
    {
        ++steps;
        if (steps > 60)
            return;
        for (int i = 0; i < 2; ++i)
            pushes[i].force = i == 0 && steps == 30 ? Vector3.zero : new Vector3(nan, 0, 0);
        bodies[0].velocity = new Vector3(3e38f, 0, 0);
        if (steps == 60)
            Debug.Log("repeat done");
    }

    void Update()
    {
        ++frames;
        view.fieldOfView = frames == 10 ? 60 : nan;
        lamp.color = frames == 10 ? Color.white : new Color(1, nan, 1, 1);
    }
}
