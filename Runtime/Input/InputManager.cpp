/*
 * Turns key, mouse, joystick and shake state into named virtual axes and buttons. SetKeyState
 * records held keys and their down and up edges in bitsets indexed by key code; UpdateAxes lets
 * each InputAxis advance its value from that state, and GetAxis and GetAxisRaw look the values up
 * by name, while the button queries read the bitsets directly. Within a frame, key changes have to
 * come before UpdateAxes and ClearFrameState after the last query, since it drops the edges. Axis
 * settings are serialized with their keys stored as names.
 */
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
const int kSerializedFieldFlags = 0x800;

std::map<int, std::string> gCodeToName;
std::map<std::string, int> gNameToCode;
bool gKeyNamesBuilt = false;

// Fills both maps once. The code ranges do not overlap and no name occurs twice, so the inverse
// map built at the end loses nothing; an added key has to keep both properties.
void BuildKeyNameTable()
{
    if (gKeyNamesBuilt)
        return;
    gKeyNamesBuilt = true;
    std::map<int, std::string>& names = gCodeToName;
    const std::pair<int, const char*> kNamed[] = {
        {8, "backspace"},      {9, "tab"},          {12, "clear"},        {13, "return"},
        {19, "pause"},         {27, "escape"},      {32, "space"},        {127, "delete"},
        {266, "[.]"},          {267, "[/]"},        {268, "[*]"},         {269, "[-]"},
        {270, "[+]"},          {271, "enter"},      {272, "equals"},      {273, "up"},
        {274, "down"},         {275, "right"},      {276, "left"},        {277, "insert"},
        {278, "home"},         {279, "end"},        {280, "page up"},     {281, "page down"},
        {300, "numlock"},      {301, "caps lock"},  {302, "scroll lock"}, {303, "right shift"},
        {304, "left shift"},   {305, "right ctrl"}, {306, "left ctrl"},   {307, "right alt"},
        {308, "left alt"},     {309, "right cmd"},  {310, "left cmd"},    {311, "left super"},
        {312, "right super"},  {313, "alt gr"},     {314, "compose"},     {315, "help"},
        {316, "print screen"}, {317, "sys req"},    {318, "break"},       {319, "menu"},
        {320, "power"},        {321, "euro"},       {322, "undo"},
    };
    for (const auto& [code, name] : kNamed)
        names[code] = name;
    for (int code = 33; code <= 64; ++code)
    {
        if (code != 37)
            names[code] = std::string(1, static_cast<char>(code));
    }
    // With the next loop this covers 91 to 122. Codes 65 to 90 are left out, so a capital letter
    // is not a key name: "A" looks up as 0, "a" as 97.
    for (int code = 91; code <= 96; ++code)
        names[code] = std::string(1, static_cast<char>(code));
    for (int code = 'a'; code <= 'z'; ++code)
        names[code] = std::string(1, static_cast<char>(code));
    char buffer[64];
    for (int n = 0; n < 96; ++n)
    {
        std::snprintf(buffer, sizeof(buffer), "world %d", n);
        names[160 + n] = buffer;
    }
    for (int n = 0; n < 10; ++n)
    {
        std::snprintf(buffer, sizeof(buffer), "[%d]", n);
        names[256 + n] = buffer;
    }
    for (int n = 1; n <= 15; ++n)
    {
        std::snprintf(buffer, sizeof(buffer), "f%d", n);
        names[281 + n] = buffer;
    }
    for (int n = 0; n <= 6; ++n)
    {
        std::snprintf(buffer, sizeof(buffer), "mouse %d", n);
        names[kMouseButtonKeyCode + n] = buffer;
    }
    for (int button = 0; button < 20; ++button)
    {
        std::snprintf(buffer, sizeof(buffer), "joystick button %d", button);
        names[330 + button] = buffer;
    }
    // Twenty codes per joystick, after the block without a joystick number: joystick 1 button 0 is
    // 350 and joystick 9 button 19 is 529, the last code below kKeyCodeCount.
    for (int joystick = 1; joystick <= 9; ++joystick)
    {
        for (int button = 0; button < 20; ++button)
        {
            std::snprintf(buffer, sizeof(buffer), "joystick %d button %d", joystick, button);
            names[330 + 20 * joystick + button] = buffer;
        }
    }
    gNameToCode.clear();
    for (const auto& [code, name] : names)
        gNameToCode[name] = code;
}

// One row of the default axis table. Keys are written as names and become codes in Reset; type
// holds an InputAxis::Type number, and axis picks the component or joystick axis that Update
// reads.
struct DefaultAxis
{
    const char* name;
    int type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    int axis;
};

const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
    {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "left cmd", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
    {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
    {"Window Shake X", 3, "", "", "", "", 0, 0, 0.1f, false, false, 0},
    {"Window Shake Y", 3, "", "", "", "", 0, 0, 0.1f, false, false, 1},
    {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
    {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
    {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
};

// A key field is stored by its name; the tolerant reader finds the current name when the file has none.
template <class TransferFunction>
void TransferKey(TransferFunction& transfer, int& code, const char* name, int flags = 0)
{
    std::string keyName = KeyCodeToKeyName(code);
    transfer.Transfer(keyName, name, flags);
    // Only a read writes the code back, and a name the table lacks turns into 0, the unassigned
    // key.
    if (TransferFunction::IsReading())
        code = KeyNameToKeyCode(keyName);
}

// Keeps codes inside the bitsets. Code 0 passes too: it is what an unassigned key slot holds, so
// its bit has to stay clear, or every unassigned slot would read as pressed.
bool ValidCode(int code)
{
    return code >= 0 && code < kKeyCodeCount;
}

bool AnyBit(const DynamicBitset& bits)
{
    for (std::uint32_t word = 0; word < bits.GetWordCount(); ++word)
    {
        if (bits.GetWords()[word] != 0)
            return true;
    }
    return false;
}

void ClearBits(DynamicBitset& bits)
{
    for (std::uint32_t word = 0; word < bits.GetWordCount(); ++word)
        bits.GetWords()[word] = 0;
}
} // namespace

int KeyNameToKeyCode(const std::string& name)
{
    BuildKeyNameTable();
    const auto found = gNameToCode.find(name);
    return found != gNameToCode.end() ? found->second : 0;
}

std::string KeyCodeToKeyName(int code)
{
    BuildKeyNameTable();
    const auto found = gCodeToName.find(code);
    return found != gCodeToName.end() ? found->second : std::string();
}

InputAxis::InputAxis(const std::string& name) : m_Name(name) {}

// m_Value and m_RawValue are not transferred: they are state of the running frame, which
// CheckConsistency zeroes after a load.
template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TRANSFER(m_Name);
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, m_NegativeKey, "negativeButton", kSerializedFieldFlags);
    TransferKey(transfer, m_PositiveKey, "positiveButton", kSerializedFieldFlags);
    TransferKey(transfer, m_AltNegativeKey, "altNegativeButton");
    TransferKey(transfer, m_AltPositiveKey, "altPositiveButton");
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity", kSerializedFieldFlags);
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    transfer.Align();
    transfer.Transfer(m_Type, "type", kSerializedFieldFlags);
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoystickNumber, "joyNum");
}

// Advances the axis by one frame. Key axes move the previous m_Value by an amount that depends on
// dt, while the mouse, joystick and shake types compute it afresh from the input and ignore dt.
void InputAxis::Update(const InputManager& input, float dt)
{
    // The stored value of an inverted axis is inverted: work on the plain one.
    if (m_Invert)
        m_Value = -m_Value;
    switch (m_Type)
    {
    case kKeyOrButton:
    {
        const bool positive = input.IsKeyPressed(m_PositiveKey) || input.IsKeyPressed(m_AltPositiveKey);
        const bool negative = input.IsKeyPressed(m_NegativeKey) || input.IsKeyPressed(m_AltNegativeKey);
        m_RawValue = 0.0f;
        // Opposite keys cancel: the raw value is 0 and m_Value stays where it was, without falling
        // back. The break leaves only the switch, so the inversion below still runs.
        if (positive && negative)
            break;
        if (positive)
        {
            if (m_Snap && m_Value < 0.0f)
                m_Value = 0.0f;
            else
            {
                // At sensitivity 3 and dt 0.02 a press adds 0.06 a frame and takes 17 frames from
                // 0 to 1. If the value is still negative after that, gravity 3 adds another 0.06,
                // so without snap -0.5 becomes -0.38.
                m_Value += dt * m_Sensitivity;
                if (m_Value < 0.0f)
                    m_Value += dt * m_Gravity;
            }
            m_Value = std::min(m_Value, 1.0f);
            m_RawValue = 1.0f;
        }
        else if (negative)
        {
            if (m_Snap && m_Value > 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value -= dt * m_Sensitivity;
                if (m_Value > 0.0f)
                    m_Value -= dt * m_Gravity;
            }
            m_Value = std::max(m_Value, -1.0f);
            m_RawValue = -1.0f;
        }
        else if (m_Gravity != 0.0f)
        {
            // Back toward rest, never past it.
            const float step = m_Gravity * dt;
            if (m_Value > 0.0f)
                m_Value = std::max(m_Value - step, 0.0f);
            else if (m_Value < 0.0f)
                m_Value = std::min(m_Value + step, 0.0f);
        }
        break;
    }
    // The delta is already the movement of a frame, so dt plays no part, and nothing clamps the
    // result: a delta of 20 at sensitivity 0.1 gives 2.
    case kMouseMovement:
    {
        const Vector3f& delta = input.GetMouseDelta();
        const float source = m_Axis == 0 ? delta.x : (m_Axis == 1 ? delta.y : delta.z);
        m_RawValue = source;
        m_Value = source * m_Sensitivity;
        break;
    }
    case kJoystickAxis:
    {
        float v = input.GetJoystickAxis(m_JoystickNumber, m_Axis);
        m_RawValue = v;
        // Sensitivity comes first, so the clamp and the dead zone act on the scaled value. The
        // range beyond the dead zone is stretched to run from 0 to 1: with dead 0.19, 0.1 gives 0,
        // 0.595 gives 0.405 / 0.81 = 0.5, and 1 gives 1.
        v *= m_Sensitivity;
        if (v > 1.0f)
            m_Value = 1.0f;
        else if (v < -1.0f)
            m_Value = -1.0f;
        else if (v > -m_Dead && v < m_Dead)
            m_Value = 0.0f;
        else
            m_Value = (v > 0.0f ? 1.0f : -1.0f) * (std::fabs(v) - m_Dead) / (1.0f - m_Dead);
        break;
    }
    case kWindowShake:
    {
        const Vector2f& shake = input.GetWindowShake();
        const float source = m_Axis != 0 ? shake.y : shake.x;
        m_RawValue = source;
        m_Value = source * m_Sensitivity;
        break;
    }
    default:
        break;
    }
    // Both values are stored inverted, which is why the next Update turns m_Value back before
    // moving it; dropping either step would flip a key axis from frame to frame.
    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

InputManager::InputManager(int mode) : Super(mode)
{
    BuildKeyNameTable();
    Reset();
    m_HeldKeys.Init(kKeyCodeCount);
    m_DownKeys.Init(kKeyCodeCount);
    m_UpKeys.Init(kKeyCodeCount);
    m_JoystickAxes.assign(kJoystickCount, std::vector<float>(kJoystickAxisCount, 0.0f));
}

InputManager::~InputManager() = default;

void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    for (const DefaultAxis& entry : kDefaultAxes)
    {
        InputAxis axis(entry.name);
        axis.m_Type = entry.type;
        axis.m_PositiveKey = KeyNameToKeyCode(entry.positive);
        axis.m_NegativeKey = KeyNameToKeyCode(entry.negative);
        axis.m_AltPositiveKey = KeyNameToKeyCode(entry.altPositive);
        axis.m_AltNegativeKey = KeyNameToKeyCode(entry.altNegative);
        axis.m_Gravity = entry.gravity;
        axis.m_Dead = entry.dead;
        axis.m_Sensitivity = entry.sensitivity;
        axis.m_Snap = entry.snap;
        axis.m_Invert = entry.invert;
        axis.m_Axis = entry.axis;
        m_Axes.push_back(axis);
    }
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Axes, "m_Axes", kSerializedFieldFlags);
}

// Held keys are dropped without an up edge: a key down across a load gives no IsKeyUp when it is
// let go, since SetKeyState no longer sees it as held. The mouse position is kept.
void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    for (InputAxis& axis : m_Axes)
        axis.m_Value = axis.m_RawValue = 0.0f;
    ClearBits(m_HeldKeys);
    ClearBits(m_DownKeys);
    ClearBits(m_UpKeys);
    for (std::vector<float>& joystick : m_JoystickAxes)
        std::fill(joystick.begin(), joystick.end(), 0.0f);
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
    m_WindowShake = Vector2f();
}

// Without a TimeManager dt is 0: key axes stop gliding, while raw values, mouse and joystick axes
// still follow the input.
void InputManager::UpdateAxes()
{
    const TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

// Held keys stay set, so a key kept down still reads as pressed next frame but no longer as having
// gone down. The down bits must be cleared because IsKeyPressed counts them too.
void InputManager::ClearFrameState()
{
    ClearBits(m_DownKeys);
    ClearBits(m_UpKeys);
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
    m_WindowShake = Vector2f();
    m_InputString.clear();
}

// Records an edge only when the state changes, so repeated reports of a held key give no second
// down. A press and release within one frame leave both the down and the up bit set.
void InputManager::SetKeyState(int code, bool pressed)
{
    if (!ValidCode(code))
        return;
    const bool held = m_HeldKeys.Test(code);
    if (pressed && !held)
        m_DownKeys.Set(code);
    else if (!pressed && held)
        m_UpKeys.Set(code);
    m_HeldKeys[code] = pressed;
}

// The down bit is included so that a tap that began and ended within the frame still counts as
// pressed until ClearFrameState.
bool InputManager::IsKeyPressed(int code) const
{
    return ValidCode(code) && (m_HeldKeys.Test(code) || m_DownKeys.Test(code));
}

bool InputManager::IsKeyDown(int code) const
{
    return ValidCode(code) && m_DownKeys.Test(code);
}

bool InputManager::IsKeyUp(int code) const
{
    return ValidCode(code) && m_UpKeys.Test(code);
}

bool InputManager::IsAnyKeyPressed() const
{
    return AnyBit(m_HeldKeys) || AnyBit(m_DownKeys);
}

bool InputManager::IsAnyKeyDown() const
{
    return AnyBit(m_DownKeys);
}

// Of the axes with this name the value furthest from 0 wins: 0.3 from the keys and -0.8 from the
// stick give -0.8. On a tie the earlier axis wins, and an unknown name gives 0.
float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && std::fabs(axis.m_Value) > std::fabs(result))
            result = axis.m_Value;
    }
    return result;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name != name)
            continue;
        // Key axes report their raw -1, 0 or 1; the other types return the scaled value, as
        // GetAxis does.
        const float value = axis.m_Type == InputAxis::kKeyOrButton ? axis.m_RawValue : axis.m_Value;
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

// Reads the key bits, so it does not depend on UpdateAxes. Any of the four keys counts, the
// negative ones too, and unlike in the down and up queries the axis type does not matter.
bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name &&
            (IsKeyPressed(axis.m_PositiveKey) || IsKeyPressed(axis.m_NegativeKey) ||
             IsKeyPressed(axis.m_AltPositiveKey) || IsKeyPressed(axis.m_AltNegativeKey)))
            return true;
    }
    return false;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && axis.m_Type == InputAxis::kKeyOrButton &&
            (IsKeyDown(axis.m_PositiveKey) || IsKeyDown(axis.m_NegativeKey) ||
             IsKeyDown(axis.m_AltPositiveKey) || IsKeyDown(axis.m_AltNegativeKey)))
            return true;
    }
    return false;
}

// One key going up is enough, even while another key of the same axis is held: letting go of
// "mouse 0" reports Fire1 up with "left ctrl" still down.
bool InputManager::GetButtonUp(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && axis.m_Type == InputAxis::kKeyOrButton &&
            (IsKeyUp(axis.m_PositiveKey) || IsKeyUp(axis.m_NegativeKey) || IsKeyUp(axis.m_AltPositiveKey) ||
             IsKeyUp(axis.m_AltNegativeKey)))
            return true;
    }
    return false;
}

// Joysticks or axes out of range read as 0, so an axis loaded with such a number stays at rest.
float InputManager::GetJoystickAxis(int joystick, int axis) const
{
    if (joystick < 0 || joystick >= static_cast<int>(m_JoystickAxes.size()))
        return 0.0f;
    const std::vector<float>& values = m_JoystickAxes[joystick];
    return axis >= 0 && axis < static_cast<int>(values.size()) ? values[axis] : 0.0f;
}

// The cast is unchecked and relies on the slot holding nothing but an InputManager.
InputManager* GetInputManager()
{
    return static_cast<InputManager*>(GetManagerFromTable(kInputManagerSlot));
}

IMPLEMENT_OBJECT_CLASS(InputManager);
IMPLEMENT_OBJECT_SERIALIZE(InputManager)
