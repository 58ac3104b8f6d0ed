#pragma once
// Keyboard-style input: the configurable virtual axes, the per-frame state of every key code, the mouse
// (which on the device is the touch emulation), the joystick values and the frame's typed text. Key codes
// run from 1 to 529 and are named by a fixed table ("left ctrl", "mouse 0", ...); mouse button n is key
// code 323 + n. The player loop updates the axes early in each frame and clears the frame's state last.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/DynamicBitset.h"

enum
{
    kKeyCodeCount = 530,
    kMouseButtonKeyCode = 323,
    kJoystickCount = 10,
    kJoystickAxisCount = 20,
};

/// The code of a key name, 0 when the name is unknown.
int KeyNameToKeyCode(const std::string& name);
/// The name of a key code, "" when the code has none.
std::string KeyCodeToKeyName(int code);

class InputManager;

class InputAxis
{
public:
    enum Type
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
        kWindowShake = 3,
    };

    explicit InputAxis(const std::string& name = std::string());
    virtual ~InputAxis() = default;

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    /// The axis's step of the frame, dt seconds after the previous one, from the manager's keys and mouse.
    virtual void Update(const InputManager& input, float dt);

    std::string m_Name;
    std::string m_DescriptiveName;
    std::string m_DescriptiveNegativeName;
    int m_PositiveKey = 0;
    int m_NegativeKey = 0;
    int m_AltPositiveKey = 0;
    int m_AltNegativeKey = 0;
    int m_JoystickNumber = 0;
    int m_Type = kKeyOrButton;
    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
    int m_Axis = 0;
    float m_Gravity = 0.0f;
    float m_Dead = 0.001f;
    float m_Sensitivity = 0.1f;
    bool m_Snap = false;
    bool m_Invert = false;
};

class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(InputManager)

public:
    explicit InputManager(int mode);
    ~InputManager() override;

    /// Zeroes the transient state after loading; the loaded axis settings stay.
    void CheckConsistency() override;
    /// The default axes in place of the current ones.
    void Reset() override;

    /// Every axis's step, in order (early in each frame).
    void UpdateAxes();
    /// The end-of-frame reset: the went-down and went-up keys, the mouse delta, the window shake and the
    /// typed text.
    void ClearFrameState();
    /// Does nothing on the device; kept for scripts and scene loads that ask for it.
    void ResetInputAxes() {}

    void SetKeyState(int code, bool pressed);
    /// Held, or went down this frame. Codes outside 0..529 read as not pressed.
    bool IsKeyPressed(int code) const;
    bool IsKeyDown(int code) const;
    bool IsKeyUp(int code) const;
    bool IsAnyKeyPressed() const;
    bool IsAnyKeyDown() const;

    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    float GetJoystickAxis(int joystick, int axis) const;

    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetWindowShake() const { return m_WindowShake; }
    const std::string& GetInputString() const { return m_InputString; }
    bool GetQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

private:
    std::vector<InputAxis> m_Axes;
    DynamicBitset m_HeldKeys;
    DynamicBitset m_DownKeys;
    DynamicBitset m_UpKeys;
    Vector3f m_MouseDelta;
    Vector2f m_MousePosition;
    Vector2f m_WindowShake;
    std::vector<std::vector<float>> m_JoystickAxes;
    std::string m_InputString;
    bool m_QuitRequested = false;
};

/// The manager in its slot of the manager table; null while none is loaded.
InputManager* GetInputManager();
