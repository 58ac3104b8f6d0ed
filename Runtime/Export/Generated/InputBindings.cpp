// Internal calls of ZelvoEngine.Input: keys, mouse buttons, axes and the mouse, read from the input
// manager. Without an input manager every key reads released and every axis 0.

#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Answers the script side's input queries by turning each one into a call on the input manager.
// Key queries first become a key code, taken from a number, a name or a mouse button, and then
// pass through ReadKey, which pairs the code with Held, WentDown or WentUp. Named axes and buttons
// go through ReadAxis instead. Code 0 stands for no key, so a conversion that fails ends as a
// released key. No state is kept here; the table at the end ties the Input_ functions to their
// managed names.
const int kLastKeyCode = 529;

// The code of a script's key number; raises for one outside the key table's range.
int CheckedKeyCode(int code)
{
    // Both ends of the range are valid: 1 and 529 pass, 0 and 530 raise.
    if (code < 1 || code > kLastKeyCode)
    {
        RaiseZelvoException("Invalid KeyCode enum.");
        // If the raise returns, 0 makes ReadKey answer false without asking the manager.
        return 0;
    }
    return code;
}

// The code of a script's key name; raises for a name the key table does not have.
int KeyCodeOfName(MonoString* name)
{
    const std::string text = MonoStringToStdString(name);
    const int code = KeyNameToKeyCode(text);
    // The lookup reports an unknown name as 0, which is also what the caller then gets back. The
    // message is a temporary that lives until the call ends, so the pointer from c_str() holds
    // throughout the raise.
    if (code == 0)
        RaiseZelvoException(("Input Key named: " + text + " is unknown").c_str());
    return code;
}

// Shared tail of the key and mouse button queries. The tests run left to right: code 0 and a
// missing manager both stop before read, so read may take a valid reference and a nonzero code for
// granted.
template <class Read>
ScriptingBool ReadKey(int code, Read read)
{
    const InputManager* input = GetInputManager();
    return code != 0 && input != nullptr && read(*input, code);
}

bool Held(const InputManager& input, int code)
{
    return input.IsKeyPressed(code);
}
bool WentDown(const InputManager& input, int code)
{
    return input.IsKeyDown(code);
}
bool WentUp(const InputManager& input, int code)
{
    return input.IsKeyUp(code);
}

ScriptingBool Input_GetKeyInt(int code)
{
    // The code is checked while the argument is evaluated, before ReadKey looks for a manager, so
    // a bad number raises even when there is no input manager.
    return ReadKey(CheckedKeyCode(code), Held);
}
ScriptingBool Input_GetKeyDownInt(int code)
{
    return ReadKey(CheckedKeyCode(code), WentDown);
}
ScriptingBool Input_GetKeyUpInt(int code)
{
    return ReadKey(CheckedKeyCode(code), WentUp);
}
ScriptingBool Input_GetKeyString(MonoString* name)
{
    return ReadKey(KeyCodeOfName(name), Held);
}
ScriptingBool Input_GetKeyDownString(MonoString* name)
{
    return ReadKey(KeyCodeOfName(name), WentDown);
}
ScriptingBool Input_GetKeyUpString(MonoString* name)
{
    return ReadKey(KeyCodeOfName(name), WentUp);
}

// A button whose code leaves the key table reads as not pressed.
int MouseButtonCode(int button)
{
    // The button is an offset from the first mouse button's code. A sum of 529 is still read,
    // while 530 becomes 0 and so false; unlike CheckedKeyCode, this raises nothing.
    const long code = static_cast<long>(kMouseButtonKeyCode) + button;
    return code >= 1 && code <= kLastKeyCode ? static_cast<int>(code) : 0;
}
ScriptingBool Input_GetMouseButton(int button)
{
    return ReadKey(MouseButtonCode(button), Held);
}
ScriptingBool Input_GetMouseButtonDown(int button)
{
    return ReadKey(MouseButtonCode(button), WentDown);
}
ScriptingBool Input_GetMouseButtonUp(int button)
{
    return ReadKey(MouseButtonCode(button), WentUp);
}

ScriptingBool Input_get_anyKey()
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->IsAnyKeyPressed();
}

ScriptingBool Input_get_anyKeyDown()
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->IsAnyKeyDown();
}

// Value is named by the caller and Read is deduced from the lambda. The name is converted only
// when a manager exists; otherwise Value() gives 0 or false.
template <class Value, class Read>
Value ReadAxis(MonoString* name, Read read)
{
    const InputManager* input = GetInputManager();
    return input != nullptr ? read(*input, MonoStringToStdString(name)) : Value();
}

float Input_GetAxis(MonoString* name)
{
    return ReadAxis<float>(name, [](const InputManager& i, const std::string& n) { return i.GetAxis(n); });
}
float Input_GetAxisRaw(MonoString* name)
{
    return ReadAxis<float>(name, [](const InputManager& i, const std::string& n) { return i.GetAxisRaw(n); });
}
ScriptingBool Input_GetButton(MonoString* name)
{
    return ReadAxis<bool>(name, [](const InputManager& i, const std::string& n) { return i.GetButton(n); });
}
ScriptingBool Input_GetButtonDown(MonoString* name)
{
    return ReadAxis<bool>(name,
                          [](const InputManager& i, const std::string& n) { return i.GetButtonDown(n); });
}
ScriptingBool Input_GetButtonUp(MonoString* name)
{
    return ReadAxis<bool>(name, [](const InputManager& i, const std::string& n) { return i.GetButtonUp(n); });
}

Vector3f Input_get_mousePosition()
{
    const InputManager* input = GetInputManager();
    if (input == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector2f& position = input->GetMousePosition();
    return Vector3f(position.x, position.y, 0.0f);
}

MonoString* Input_get_inputString()
{
    const InputManager* input = GetInputManager();
    // Without a manager the script gets an empty string, not null.
    return CreateMonoStringFromStdString(input != nullptr ? input->GetInputString() : std::string());
}

void Input_ResetInputAxes()
{
    if (InputManager* input = GetInputManager())
        input->ResetInputAxes();
}

// The ZELVO_ICALL_RAW entries are functions that neither raise nor handle managed strings; those
// that do either use ZELVO_ICALL. Keep to that split when adding an entry.
const InternalCallEntry kInputBindings[] = {
    ZELVO_ICALL("Input::INTERNAL_CALL_GetKeyInt", Input_GetKeyInt),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetKeyString", Input_GetKeyString),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetKeyUpInt", Input_GetKeyUpInt),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetKeyUpString", Input_GetKeyUpString),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetKeyDownInt", Input_GetKeyDownInt),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetKeyDownString", Input_GetKeyDownString),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetAxis", Input_GetAxis),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetAxisRaw", Input_GetAxisRaw),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetButton", Input_GetButton),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetButtonDown", Input_GetButtonDown),
    ZELVO_ICALL("Input::INTERNAL_CALL_GetButtonUp", Input_GetButtonUp),
    ZELVO_ICALL_RAW("Input::INTERNAL_CALL_GetMouseButton", Input_GetMouseButton),
    ZELVO_ICALL_RAW("Input::INTERNAL_CALL_GetMouseButtonDown", Input_GetMouseButtonDown),
    ZELVO_ICALL_RAW("Input::INTERNAL_CALL_GetMouseButtonUp", Input_GetMouseButtonUp),
    ZELVO_ICALL_RAW("Input::INTERNAL_CALL_ResetInputAxes", Input_ResetInputAxes),
    ZELVO_ICALL_RAW("Input::get_mousePosition", Input_get_mousePosition),
    ZELVO_ICALL_RAW("Input::get_anyKey", Input_get_anyKey),
    ZELVO_ICALL_RAW("Input::get_anyKeyDown", Input_get_anyKeyDown),
    ZELVO_ICALL("Input::get_inputString", Input_get_inputString),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kInputBindings);
