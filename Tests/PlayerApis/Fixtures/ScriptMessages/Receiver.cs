using ZelvoEngine;

// Answers the probe's messages with its game object's name.
public class Receiver : MonoBehaviour
{
    void Hear(string how)
    {
        Debug.Log("heard by " + gameObject.name + ": " + (how == null ? "nothing" : how));
    }

    void Count(int value)
    {
        Debug.Log("count on " + gameObject.name + ": " + value);
    }
}
