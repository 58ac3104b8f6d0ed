using System.Collections;
using ZelvoEngine;

// Timed calls on its own behaviour and messages through the hierarchy Root > (Left > Leaf, Right), each
// call it receives logged with the frame it came in, so the player's log shows what reached whom and when.
public class MessageProbe : MonoBehaviour
{
    int ticks;

    static void Say(string text)
    {
        Debug.Log("probe " + Time.frameCount + ": " + text);
    }

    void Start()
    {
        // Invoke with time 0 runs at the next pass, not now; a repeat rate of 0 is one call.
        Invoke("Once", 0);
        InvokeRepeating("Tick", 0.1f, 0.1f);
        InvokeRepeating("Single", 0.05f, 0);
        Invoke("Cancelled", 0.2f);
        Invoke("Missing", 0);
        Say("invoking " + IsInvoking() + " " + IsInvoking("Cancelled") + " " + IsInvoking("Nothing"));
        CancelInvoke("Cancelled");
        Say("after cancel " + IsInvoking("Cancelled") + " " + IsInvoking("Tick"));
        try
        {
            InvokeRepeating("Tick", 1, 0.000005f);
        }
        catch (ZelvoException e)
        {
            Say("refused: " + e.Message);
        }
        StartCoroutine(Waiting());
        Say("started");
    }

    void Once()
    {
        Say("Once");
    }

    void Single()
    {
        Say("Single");
    }

    void Cancelled()
    {
        Say("Cancelled ran");
    }

    void Tick()
    {
        ++ticks;
        Say("Tick " + ticks);
        if (ticks == 3)
        {
            // Cancelling every Invoke leaves the coroutine running.
            CancelInvoke();
            Say("all cancelled " + IsInvoking());
            enabled = false;
            Invoke("WhileDisabled", 0);
        }
    }

    void WhileDisabled()
    {
        Say("WhileDisabled");
        Send();
    }

    IEnumerator Waiting()
    {
        yield return new WaitForSeconds(0.5f);
        Say("coroutine resumed");
    }

    void Send()
    {
        GameObject root = GameObject.Find("Root");
        GameObject leaf = GameObject.Find("Root/Left/Leaf");
        Say("broadcast");
        root.BroadcastMessage("Hear", "down");
        Say("upwards");
        leaf.SendMessageUpwards("Hear", "up");
        Say("to the leaf");
        leaf.SendMessage("Hear");
        leaf.GetComponent(typeof(Receiver)).SendMessage("Count", 2.75f);
        leaf.SendMessage("Count", "seven");
        leaf.SendMessage("Nobody", 1);
        Say("nobody answered");
        transform.SendMessage("Hear", "from a component");
        Say("done");
    }
}
