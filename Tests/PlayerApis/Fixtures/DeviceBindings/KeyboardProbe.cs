using System;
using ZelvoEngine;

// Opens the on-screen keyboard and drops it. The collector finalizes the keyboard object on its own thread,
// which leaves the keyboard alone: the main thread hides it at the start of the next frame.
public class KeyboardProbe : MonoBehaviour
{
    void Update()
    {
        if (Time.frameCount == 2)
        {
            iPhoneKeyboard.Open("typed", iPhoneKeyboardType.Default, false, false, false);
            Debug.Log("keyboard shown: " + iPhoneKeyboard.visible);
        }
        else if (Time.frameCount == 3)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Debug.Log("keyboard collected, shown: " + iPhoneKeyboard.visible);
        }
        else if (Time.frameCount == 4)
            Debug.Log("keyboard shown after it was collected: " + iPhoneKeyboard.visible);
    }
}
