using System.Collections;
using ZelvoEngine;

// Moves the scene's character controllers frame by frame and logs what their moves report: flags,
// grounding, velocities, the effect of the minimum move distance, of gravity on SimpleMove, of steps,
// slopes and pushed bodies.
public class CharacterMotionProbe : MonoBehaviour
{
    CharacterController flyer;
    bool fixedMoveDone;

    static CharacterController Find(string name)
    {
        return (CharacterController)GameObject.Find(name).GetComponent(typeof(CharacterController));
    }

    static string F(float value)
    {
        return value.ToString("F2");
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    static void Say(string text)
    {
        Debug.Log("motion " + text);
    }

    void Start()
    {
        flyer = Find("Flyer");
        StartCoroutine(Walls());
        StartCoroutine(Falling());
        StartCoroutine(Pushing());
        StartCoroutine(Steps());
        StartCoroutine(Slopes());
    }

    void FixedUpdate()
    {
        // Inside a fixed step the velocity divides by the fixed delta (0.02 s).
        if (Time.frameCount < 4 || fixedMoveDone)
            return;
        fixedMoveDone = true;
        flyer.Move(new Vector3(0.1f, 0, 0));
        Say("fixed velocity " + V(flyer.velocity));
    }

    // The frame after the first one runs on the startup delta time (0.02 s); the moves start in the one
    // after it, at 1/30 s a frame.
    static IEnumerator Settle()
    {
        yield return null;
        yield return null;
    }

    IEnumerator Walls()
    {
        yield return StartCoroutine(Settle());
        CharacterController walker = Find("Walker");
        Say("settings " + F(walker.height) + " " + F(walker.radius) + " " + F(walker.slopeLimit) + " " +
            F(walker.stepOffset) + " " + V(walker.center) + " " + walker.detectCollisions);
        CollisionFlags flags = flyer.Move(new Vector3(0.3f, 0, 0));
        Say("free " + flags + " " + flyer.isGrounded + " " + V(flyer.velocity) + " x " + F(flyer.transform.position.x));
        CharacterController careful = Find("Careful");
        careful.Move(new Vector3(0.01f, 0, 0));
        Say("short " + V(careful.velocity));
        flags = walker.Move(new Vector3(0, -1, 0));
        Say("landed " + flags + " " + walker.isGrounded + " " + walker.collisionFlags);
        for (int i = 0; i < 30 && (walker.collisionFlags & CollisionFlags.Sides) == 0; ++i)
        {
            yield return null;
            walker.Move(new Vector3(0.3f, -0.05f, 0));
        }
        float x = walker.transform.position.x;
        Say("wall " + walker.collisionFlags + " stopped before the face " + (x > 4.5f && x <= 5.0f));
        yield return null;
        walker.SimpleMove(new Vector3(-1, 0, 0));
        walker.transform.position = new Vector3(0, 10, 0);
        walker.SimpleMove(new Vector3(-2, 0, 0));
        Say("left the ground " + walker.collisionFlags);
        walker.SimpleMove(new Vector3(5, 0, 0));
        Say("airborne " + walker.collisionFlags + " velocity x " + F(walker.velocity.x));
    }

    IEnumerator Falling()
    {
        yield return StartCoroutine(Settle());
        CharacterController jumper = Find("Jumper");
        for (int i = 0; i < 3; ++i)
        {
            jumper.SimpleMove(new Vector3(3, 0, 0));
            yield return null;
        }
        Vector3 p = jumper.transform.position;
        Say("falling x " + F(p.x) + " dy " + (p.y - 20).ToString("F3") + " velocity " + V(jumper.velocity) + " " +
            jumper.isGrounded);
        jumper.transform.position = new Vector3(0, 20, 70);
        jumper.SimpleMove(new Vector3(3, 0, 0));
        Say("teleported velocity " + V(jumper.velocity));
    }

    // Both walk into a crate; only the pusher's hit handler sets the push flag.
    IEnumerator Pushing()
    {
        yield return StartCoroutine(Settle());
        CharacterController pusher = Find("Pusher"), blocker = Find("Blocker");
        for (int i = 0; i < 30; ++i)
        {
            pusher.SimpleMove(new Vector3(3, 0, 0));
            blocker.SimpleMove(new Vector3(3, 0, 0));
            yield return null;
        }
        Say("pushed crate moved " + (GameObject.Find("Pushed Crate").transform.position.x > 2.25f));
        Say("kept crate moved " + (GameObject.Find("Kept Crate").transform.position.x > 2.25f));
    }

    static IEnumerator Walk(CharacterController controller, int frames, float[] highest)
    {
        for (int i = 0; i < frames; ++i)
        {
            controller.SimpleMove(new Vector3(3, 0, 0));
            highest[0] = Mathf.Max(highest[0], controller.transform.position.y);
            yield return null;
        }
    }

    IEnumerator Steps()
    {
        yield return StartCoroutine(Settle());
        CharacterController stepper = Find("Stepper"), stumbler = Find("Stumbler");
        CharacterController shuffler = Find("Shuffler");
        shuffler.stepOffset = 0.6f;
        float[] low = {0}, high = {0}, shuffled = {0};
        StartCoroutine(Walk(stumbler, 40, high));
        StartCoroutine(Walk(shuffler, 40, shuffled));
        yield return StartCoroutine(Walk(stepper, 40, low));
        // Climbed: the capsule's bottom rose by more than half the 0.2 high step.
        Say("0.2 step with offset " + F(stepper.stepOffset) + " climbed " + (low[0] > 0.15f));
        Say("0.5 step with offset " + F(stumbler.stepOffset) + " climbed " + (high[0] > 0.15f) + " " +
            stumbler.collisionFlags);
        Say("0.5 step with offset " + F(shuffler.stepOffset) + " climbed " + (shuffled[0] > 0.4f));
    }

    IEnumerator Slopes()
    {
        yield return StartCoroutine(Settle());
        CharacterController hiker = Find("Hiker"), scrambler = Find("Scrambler");
        float[] gentle = {0}, steep = {0};
        StartCoroutine(Walk(scrambler, 50, steep));
        yield return StartCoroutine(Walk(hiker, 50, gentle));
        // Above the step offset only by walking up the ramp.
        Say("30 degree ramp climbed " + (gentle[0] > 0.5f));
        Say("60 degree ramp climbed " + (steep[0] > 0.5f));
        scrambler.slopeLimit = 90;
        yield return StartCoroutine(Walk(scrambler, 40, steep));
        Say("60 degree ramp with limit " + F(scrambler.slopeLimit) + " climbed " + (steep[0] > 0.5f));
    }
}
