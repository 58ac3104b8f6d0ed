/*
 * Drives InputManager by hand, setting key and mouse state and stepping frames of a chosen length,
 * to pin down how axes and buttons react. State flows from the setters through InputAxis::Update
 * into each axis value, and the queries by name then read it. Raw values and key edges last until
 * ClearFrameState ends the frame, so the order within a frame matters. Key names, the stored form
 * and the reset done by CheckConsistency are tested as well.
 */
#include "Runtime/Input/InputManager.h"

#include <cmath>

#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const int kRight = 275;
const int kLeft = 276;
const int kMouse0 = 323;

// A key code and the name it must map to. An empty name marks a code that has none.
struct KeyNameCase
{
    int code;
    const char* name;
};

class KeyNames : public testing::TestWithParam<KeyNameCase>
{
};

TEST_P(KeyNames, MapBothWays)
{
    // The lookups are free functions that take no manager. They run here after one has been
    // produced and deleted, so they must not depend on a live one.
    DeleteObject(ProduceSettings<InputManager>());
    const KeyNameCase& c = GetParam();
    EXPECT_EQ(KeyCodeToKeyName(c.code), c.name);
    // The way back is lossy for codes without a name: 37 gives "", and "" gives 0, not 37.
    EXPECT_EQ(KeyNameToKeyCode(c.name), c.name[0] != '\0' ? c.code : 0);
}

// The cases sit mostly at the edges of runs of codes. The "world" names count up from 160, so 255
// is 95. Numbered joysticks take twenty codes each from 350: joystick 9, button 19 is 350 + 8 * 20
// + 19 = 529, and 530 is the first code past them.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyNames,
    testing::Values(KeyNameCase{8, "backspace"}, KeyNameCase{33, "!"}, KeyNameCase{37, ""},
                    KeyNameCase{64, "@"}, KeyNameCase{92, "\\"}, KeyNameCase{97, "a"}, KeyNameCase{122, "z"},
                    KeyNameCase{160, "world 0"}, KeyNameCase{255, "world 95"}, KeyNameCase{256, "[0]"},
                    KeyNameCase{271, "enter"}, KeyNameCase{282, "f1"}, KeyNameCase{296, "f15"},
                    KeyNameCase{297, ""}, KeyNameCase{306, "left ctrl"}, KeyNameCase{322, "undo"},
                    KeyNameCase{329, "mouse 6"}, KeyNameCase{349, "joystick button 19"},
                    KeyNameCase{350, "joystick 1 button 0"}, KeyNameCase{529, "joystick 9 button 19"},
                    KeyNameCase{530, ""}));

class InputManagerTest : public testing::Test
{
protected:
    // Every test gets a new manager, so held keys and edited axes do not carry over to the next
    // one.
    void SetUp() override { m_Input = ProduceSettings<InputManager>(); }
    void TearDown() override { DeleteObject(m_Input); }

    // One frame of dt seconds: the axes' update, then the end-of-frame reset.
    void Frame(float dt)
    {
        // Axes must update before the reset, since a key pressed and released within the frame is
        // seen only until the state is cleared.
        for (InputAxis& axis : m_Input->GetAxes())
            axis.Update(*m_Input, dt);
        m_Input->ClearFrameState();
    }
    // Returns a reference into the manager's vector, so it must not be kept across a resize of the
    // axes.
    InputAxis& Axis(int index) { return m_Input->GetAxes()[index]; }

    InputManager* m_Input = nullptr;
};

TEST_F(InputManagerTest, DefaultAxesAreTheSeventeenOfTheTable)
{
    const std::vector<InputAxis>& axes = m_Input->GetAxes();
    // Stops the test here on a wrong count, because the checks below use fixed indices up to 16.
    ASSERT_EQ(axes.size(), 17u);
    const char* const names[] = {"Horizontal",
                                 "Vertical",
                                 "Fire1",
                                 "Fire2",
                                 "Fire3",
                                 "Jump",
                                 "Mouse X",
                                 "Mouse Y",
                                 "Mouse ScrollWheel",
                                 "Window Shake X",
                                 "Window Shake Y",
                                 "Horizontal",
                                 "Vertical",
                                 "Fire1",
                                 "Fire2",
                                 "Fire3",
                                 "Jump"};
    for (size_t i = 0; i < axes.size(); ++i)
        EXPECT_EQ(axes[i].m_Name, names[i]) << i;
    EXPECT_EQ(axes[0].m_PositiveKey, kRight);
    EXPECT_EQ(axes[0].m_AltNegativeKey, 'a');
    EXPECT_TRUE(axes[0].m_Snap);
    EXPECT_EQ(axes[2].m_AltPositiveKey, kMouse0);
    EXPECT_EQ(axes[7].m_Type, 1);
    EXPECT_EQ(axes[7].m_Axis, 1);
    EXPECT_FLOAT_EQ(axes[11].m_Dead, 0.19f);
    EXPECT_TRUE(axes[12].m_Invert);
    EXPECT_EQ(axes[16].m_PositiveKey, 333);
}

TEST_F(InputManagerTest, KeyAxisRisesClampsSnapsAndFalls)
{
    m_Input->SetKeyState(kRight, true);
    // Sensitivity 3 and dt 0.05: 0.15 after the first frame; raw 1 from the start.
    Frame(0.05f);
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.15f, 1e-6f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 1.0f);
    // Six more frames make seven: 7 * 0.15 = 1.05, which must be clamped to exactly 1.
    for (int i = 0; i < 6; ++i)
        Frame(0.05f);
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 1.0f);

    // Both directions held: the value stays, the raw value is 0.
    m_Input->SetKeyState(kLeft, true);
    Frame(0.05f);
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 0.0f);

    // Snap: the other way from a positive value jumps to 0 first.
    m_Input->SetKeyState(kRight, false);
    // The snap uses up this whole frame at 0. Movement the other way starts in the next one, at -3
    // * 0.05 = -0.15.
    Frame(0.05f);
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 0.0f);
    Frame(0.05f);
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), -0.15f, 1e-6f);

    // Released: gravity 3 over 0.1 s brings 0.2 to exactly 0, never past it.
    m_Input->SetKeyState(kLeft, false);
    // Sets the value directly so that one step of 3 * 0.1 = 0.3 is larger than what is left, which
    // would end at -0.1 without the stop at 0.
    Axis(0).m_Value = 0.2f;
    Frame(0.1f);
    EXPECT_EQ(Axis(0).m_Value, 0.0f);
}

TEST_F(InputManagerTest, KeyDownAndUpBetweenFramesStillCounts)
{
    m_Input->SetKeyState(kRight, true);
    // The release comes before any frame has run. The key must still count as pressed, down and up
    // until the frame ends, or a quick tap would be lost.
    m_Input->SetKeyState(kRight, false);
    EXPECT_TRUE(m_Input->IsKeyPressed(kRight));
    EXPECT_TRUE(m_Input->IsKeyDown(kRight));
    EXPECT_TRUE(m_Input->IsKeyUp(kRight));
    EXPECT_TRUE(m_Input->GetButtonDown("Horizontal"));
    Frame(0.05f);
    // The tap moves the axis as far as a key held for the whole frame would: 3 * 0.05 = 0.15.
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.15f, 1e-6f);
    EXPECT_FALSE(m_Input->IsKeyPressed(kRight));
    EXPECT_FALSE(m_Input->IsAnyKeyPressed());
}

TEST_F(InputManagerTest, QueriesOverAxesOfOneName)
{
    // Two "Horizontal": the key axis and the joystick axis; the larger magnitude wins, the first on a tie.
    Axis(0).m_Value = 0.5f;
    // Index 11 is the second axis named "Horizontal" in the default table. Its sign is kept in the
    // result, although the choice goes by magnitude.
    Axis(11).m_Value = -0.7f;
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Horizontal"), -0.7f);
    Axis(11).m_Value = -0.5f;
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(m_Input->GetAxis("No Such Axis"), 0.0f);
    EXPECT_FALSE(m_Input->GetButton("No Such Axis"));

    // Mouse X reads its value (delta times 0.1) also as raw.
    m_Input->SetMouseDelta(Vector3f(20.0f, 0.0f, 0.0f));
    // Runs the update half of Frame without the reset, so the state set here stays in place for
    // the checks that follow. A delta of 20 times 0.1 gives 2.0, which also shows that a mouse
    // axis is not clamped to 1.
    for (InputAxis& axis : m_Input->GetAxes())
        axis.Update(*m_Input, 0.05f);
    EXPECT_FLOAT_EQ(m_Input->GetAxisRaw("Mouse X"), 2.0f);

    // Button down and up only count on key axes; GetButton on any.
    InputAxis& mouseX = Axis(6);
    // Mouse X is given the same key that Fire1 has as its alternative, so one key press shows the
    // difference between the two kinds of axis.
    mouseX.m_PositiveKey = kMouse0;
    m_Input->SetKeyState(kMouse0, true);
    EXPECT_TRUE(m_Input->GetButton("Mouse X"));
    EXPECT_FALSE(m_Input->GetButtonDown("Mouse X"));
    EXPECT_TRUE(m_Input->GetButtonDown("Fire1"));
    EXPECT_FALSE(m_Input->GetButtonUp("Fire1"));
}

TEST_F(InputManagerTest, OutOfRangeCodesAndJoystickIndicesReadNothing)
{
    // Writes outside the range must be dropped. kKeyCodeCount is the first code past the end, and
    // -1 the last one before the start.
    m_Input->SetKeyState(-1, true);
    m_Input->SetKeyState(kKeyCodeCount, true);
    EXPECT_FALSE(m_Input->IsAnyKeyPressed());
    EXPECT_FALSE(m_Input->IsKeyPressed(100000));
    // The first two calls each have one index too large, 10 for the joystick and 20 for the axis,
    // and the third has both negative. All read as 0.
    EXPECT_EQ(m_Input->GetJoystickAxis(10, 0), 0.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 20), 0.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(-1, -1), 0.0f);
}

TEST_F(InputManagerTest, StoredFormKeepsAxesAndKeyNames)
{
    TypeTree tree;
    GenerateTypeTree(*m_Input, tree);
    EXPECT_EQ(tree.m_Type, "InputManager");
    EXPECT_EQ(FieldList(tree), (std::vector<std::string>{"m_Axes:vector"}));
    // Steps through the vector's Array node to its data node, which describes a single element.
    const TypeTree* element = FindTypeTreeNodeByPath(tree, "m_Axes.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "InputAxis");
    EXPECT_EQ(element->m_Version, 3);
    EXPECT_EQ(FieldList(*element),
              (std::vector<std::string>{
                  "m_Name:string", "descriptiveName:string", "descriptiveNegativeName:string",
                  "negativeButton:string", "positiveButton:string", "altNegativeButton:string",
                  "altPositiveButton:string", "gravity:float", "dead:float", "sensitivity:float", "snap:bool",
                  "invert:bool", "type:SInt32", "axis:SInt32", "joyNum:SInt32"}));
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Axes.Array.data.positiveButton")->m_MetaFlag & 0x800, 0x800u);

    // Axis 0 stays as the default table made it and axis 1 is replaced, so the copies are checked
    // for one default and one edited axis.
    m_Input->GetAxes().resize(2);
    m_Input->GetAxes()[1] = InputAxis("Turn");
    m_Input->GetAxes()[1].m_PositiveKey = 'e';
    m_Input->GetAxes()[1].m_NegativeKey = 297; // has no name: stored as "", read back as no key
    // The same expectations hold for both ways of copying: through the plain bytes, and through
    // SafeCopyObject.
    for (const bool safe : {false, true})
    {
        InputManager* copy = ProduceSettings<InputManager>();
        if (safe)
            SafeCopyObject(*m_Input, *copy);
        else
        {
            std::vector<UInt8> bytes;
            WriteObjectToMemory(*m_Input, bytes);
            ReadObjectFromMemory(*copy, bytes);
        }
        // A new manager starts with seventeen axes, so a size of 2 shows that loading replaces the
        // default list instead of adding to it.
        ASSERT_EQ(copy->GetAxes().size(), 2u) << safe;
        EXPECT_EQ(copy->GetAxes()[0].m_PositiveKey, kRight);
        EXPECT_EQ(copy->GetAxes()[1].m_Name, "Turn");
        EXPECT_EQ(copy->GetAxes()[1].m_PositiveKey, 'e');
        EXPECT_EQ(copy->GetAxes()[1].m_NegativeKey, 0);
        DeleteObject(copy);
    }
}

// The axis value, key states and mouse delta go back to zero, while the sensitivity, which is a
// stored setting, and the mouse position are kept.
TEST_F(InputManagerTest, CheckConsistencyZeroesStateButKeepsSettings)
{
    Axis(0).m_Value = 0.5f;
    Axis(0).m_Sensitivity = 7.0f;
    m_Input->SetKeyState(kRight, true);
    m_Input->SetMouseDelta(Vector3f(1.0f, 2.0f, 0.0f));
    m_Input->SetMousePosition(Vector2f(10.0f, 20.0f));
    m_Input->CheckConsistency();
    EXPECT_EQ(Axis(0).m_Value, 0.0f);
    EXPECT_EQ(Axis(0).m_Sensitivity, 7.0f);
    EXPECT_FALSE(m_Input->IsAnyKeyPressed());
    EXPECT_EQ(m_Input->GetMouseDelta().x, 0.0f);
    EXPECT_EQ(m_Input->GetMousePosition().y, 20.0f);
}
} // namespace
