using System;
using System.Reflection;
using ZelvoEngine;

// Each frame from 2 to 12, what the input calls read from the mouse the touches emulate: buttons 0 and 1
// (down this frame, held, up this frame), the same for the key "mouse 0" by name and by code, any key, the
// mouse position, the "Fire1" button and axis (its alternative key is mouse 0), the mouse axes and the typed
// text. Frame 4 resets the axes, which changes nothing. Frame 2 also asks for keys that do not exist.
public class MouseProbe : MonoBehaviour
{
    static string B(bool value)
    {
        return value ? "1" : "0";
    }

    // The key calls by code have no public form; they are reached as the engine's own classes would.
    static bool ByCode(string call, int code)
    {
        MethodInfo method = typeof(Input).GetMethod(call, BindingFlags.NonPublic | BindingFlags.Static);
        return (bool)method.Invoke(null, new object[] {code});
    }

    static void Attempt(string what, Func<bool> call)
    {
        try
        {
            Debug.Log("mouse probe " + what + ": " + B(call()));
        }
        catch (TargetInvocationException e)
        {
            Debug.Log("mouse probe " + what + ": " + e.InnerException.GetType().Name + " '" + e.InnerException.Message +
                      "'");
        }
        catch (ZelvoException e)
        {
            Debug.Log("mouse probe " + what + ": ZelvoException '" + e.Message + "'");
        }
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == 2)
        {
            Attempt("code 0", () => ByCode("INTERNAL_CALL_GetKeyInt", 0));
            Attempt("code 530", () => ByCode("INTERNAL_CALL_GetKeyDownInt", 530));
            Attempt("code -1 up", () => ByCode("INTERNAL_CALL_GetKeyUpInt", -1));
            Attempt("name 'no key'", () => Input.GetKey("no key"));
            Attempt("button -400", () => Input.GetMouseButton(-400));
        }
        if (frame < 2 || frame > 12)
            return;
        if (frame == 4)
            Input.ResetInputAxes();
        Vector3 mouse = Input.mousePosition;
        Debug.Log("mouse " + frame + ":" +
                  " b0 " + B(Input.GetMouseButtonDown(0)) + B(Input.GetMouseButton(0)) + B(Input.GetMouseButtonUp(0)) +
                  " b1 " + B(Input.GetMouseButtonDown(1)) + B(Input.GetMouseButton(1)) + B(Input.GetMouseButtonUp(1)) +
                  " name " + B(Input.GetKeyDown("mouse 0")) + B(Input.GetKey("mouse 0")) + B(Input.GetKeyUp("mouse 0")) +
                  " code " + B(ByCode("INTERNAL_CALL_GetKeyDownInt", 323)) + B(ByCode("INTERNAL_CALL_GetKeyInt", 323)) +
                  B(ByCode("INTERNAL_CALL_GetKeyUpInt", 323)) +
                  " any " + B(Input.anyKeyDown) + B(Input.anyKey) +
                  " at " + mouse.x + "," + mouse.y + "," + mouse.z +
                  " Fire1 " + B(Input.GetButtonDown("Fire1")) + B(Input.GetButton("Fire1")) + B(Input.GetButtonUp("Fire1")) +
                  " " + Input.GetAxis("Fire1") + " " + Input.GetAxisRaw("Fire1") +
                  " mouse axes " + Input.GetAxis("Mouse X") + "," + Input.GetAxisRaw("Mouse Y") +
                  " text '" + Input.inputString + "'");
    }
}
