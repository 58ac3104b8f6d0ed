using System;
using ZelvoEngine;

// Opens the on-screen keyboard and drops it: once the collector has finalized the keyboard object, the
// next frame finds the keyboard hidden.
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
            Debug.Log("keyboard collected");
        }
        else if (Time.frameCount == 4)
            Debug.Log("keyboard shown after it was collected: " + iPhoneKeyboard.visible);
    }
}
