// The physics values a level file holds that are no finite number: each is named as the level loads and read
// as its default, so none reaches the physics, and the box resting on the damaged box rests as the control's.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
struct Damage
{
    float marker; // the value the fixture gives the field, found in the file by its bytes
    const char* what;
    const char* field;
    const char* fallback;
};

// A box "Damaged" on the ground with a box "Resting" on it, beside the control's pair; apart from them a
// sphere, a capsule, a ray, a wheel on a kinematic body, a character controller and a constant force. The
// test writes NaN over the floats below in the level file: every float the file rule replaces in these
// classes.
TEST(PlayerBodyFile, PhysicsValuesInTheLevelFileThatAreNoFiniteNumberAreNamedAndNoNeighbourMoves)
{
    const Damage damages[] = {
        {1.23457f, "rigidbody 'Damaged'", "m_Mass", "1"},
        {0.0123457f, "rigidbody 'Damaged'", "m_Drag", "0"},
        {0.0567891f, "rigidbody 'Damaged'", "m_AngularDrag", "0.05"},
        {1.00123f, "box collider 'Damaged'", "m_Size", "(1, 1, 1)"},
        {0.00234567f, "box collider 'Damaged'", "m_Center", "(0, 0, 0)"},
        {0.412346f, "physic material 'Damaged Material'", "dynamicFriction", "0.4"},
        {0.423457f, "physic material 'Damaged Material'", "staticFriction", "0.4"},
        {0.0134568f, "physic material 'Damaged Material'", "bouncyness", "0"},
        {0.0713567f, "physic material 'Damaged Material'", "frictionDirection2", "(0, 0, 0)"},
        {0.0724678f, "physic material 'Damaged Material'", "dynamicFriction2", "0"},
        {0.0735789f, "physic material 'Damaged Material'", "staticFriction2", "0"},
        {0.512346f, "sphere collider 'Ball'", "m_Radius", "0.5"},
        {0.0345679f, "sphere collider 'Ball'", "m_Center", "(0, 0, 0)"},
        {0.523457f, "capsule collider 'Pill'", "m_Radius", "0.5"},
        {1.13457f, "capsule collider 'Pill'", "m_Height", "1"},
        {0.0456789f, "capsule collider 'Pill'", "m_Center", "(0, 0, 0)"},
        {0.0567812f, "raycast collider 'Feeler'", "m_Center", "(0, 0, 0)"},
        {1.01234f, "raycast collider 'Feeler'", "m_Length", "1"},
        {0.0235711f, "wheel collider 'Cart'", "m_Center", "(0, 0, 0)"},
        {0.456123f, "wheel collider 'Cart'", "m_Radius", "1"},
        {0.123789f, "wheel collider 'Cart'", "m_SuspensionDistance", "0.1"},
        {5123.45f, "wheel collider 'Cart'", "m_SuspensionSpring.spring", "1"},
        {0.0246802f, "wheel collider 'Cart'", "m_SuspensionSpring.damper", "0"},
        {0.0257913f, "wheel collider 'Cart'", "m_SuspensionSpring.targetPosition", "0"},
        {1.34568f, "wheel collider 'Cart'", "m_Mass", "1"},
        {1.00357f, "wheel collider 'Cart'", "m_ForwardFriction.extremumSlip", "1"},
        {20012.3f, "wheel collider 'Cart'", "m_ForwardFriction.extremumValue", "20000"},
        {2.00468f, "wheel collider 'Cart'", "m_ForwardFriction.asymptoteSlip", "2"},
        {10012.5f, "wheel collider 'Cart'", "m_ForwardFriction.asymptoteValue", "10000"},
        {1.00579f, "wheel collider 'Cart'", "m_ForwardFriction.stiffnessFactor", "1"},
        {1.00681f, "wheel collider 'Cart'", "m_SidewaysFriction.extremumSlip", "1"},
        {20023.4f, "wheel collider 'Cart'", "m_SidewaysFriction.extremumValue", "20000"},
        {2.00792f, "wheel collider 'Cart'", "m_SidewaysFriction.asymptoteSlip", "2"},
        {10023.4f, "wheel collider 'Cart'", "m_SidewaysFriction.asymptoteValue", "10000"},
        {1.04567f, "wheel collider 'Cart'", "m_SidewaysFriction.stiffnessFactor", "1"},
        {2.01234f, "character controller 'Walker'", "m_Height", "2"},
        {0.312346f, "character controller 'Walker'", "m_Radius", "0.3"},
        {45.1234f, "character controller 'Walker'", "m_SlopeLimit", "90"},
        {0.312789f, "character controller 'Walker'", "m_StepOffset", "0.3"},
        {0.0812346f, "character controller 'Walker'", "m_SkinWidth", "0.08"},
        {0.00123457f, "character controller 'Walker'", "m_MinMoveDistance", "0"},
        {1.01357f, "character controller 'Walker'", "m_Center", "(0, 0, 0)"},
        {0.0678123f, "constant force 'Pushed'", "m_Force", "(0, 0, 0)"},
        {0.0689234f, "constant force 'Pushed'", "m_RelativeForce", "(0, 0, 0)"},
        {0.0691345f, "constant force 'Pushed'", "m_Torque", "(0, 0, 0)"},
        {0.0702456f, "constant force 'Pushed'", "m_RelativeTorque", "(0, 0, 0)"},
    };
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_NONFINITEBODYFILE_DATA, data,
                          std::filesystem::copy_options::recursive);
    std::string bytes = ReadFile((data / "mainData").string());
    std::vector<std::string> expected;
    for (const Damage& damage : damages)
    {
        char pattern[4];
        std::memcpy(pattern, &damage.marker, 4);
        const size_t at = bytes.find(std::string(pattern, 4));
        ASSERT_NE(at, std::string::npos) << damage.marker;
        ASSERT_EQ(bytes.find(std::string(pattern, 4), at + 1), std::string::npos) << damage.marker;
        const float nan = std::nanf("");
        std::memcpy(&bytes[at], &nan, 4);
        expected.push_back(std::string("The ") + damage.what + " in 'mainData' holds " + damage.field +
                           " NaN, which is no finite number: the default " + damage.fallback +
                           " takes its place.");
    }
    std::ofstream(data / "mainData", std::ios::binary | std::ios::trunc) << bytes;

    // Fifty fixed steps of 0.02 s take 30 frames of 1/30 s.
    const RunResult result = PlayFixture(data.string(), 34, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const char* line : {
             "read body: mass 1 drag 0 angular drag 0.05 size (1, 1, 1) centre (0, 0, 0)",
             "read material: dynamic 0.4 static 0.4 bounce 0",
             "read shapes: sphere 0.5 (0, 0, 0) capsule 0.5 1 (0, 0, 0) ray (0, 0, 0) 1",
             "read wheel: radius 1 travel 0.1 spring 1 mass 1 forward 20000 sideways 1",
             "read controller: height 2 radius 0.3 slope 90 step 0.3 centre (0, 0, 0)",
             "read force: (0, 0, 0)",
             // Each box rests where it was put, to the centimetre.
             "rests: control (0.00, 0.00, 0.00) neighbour (0.00, 0.00, 0.00) damaged (0.00, 0.00, 0.00)",
         })
        expected.push_back(line);
    EXPECT_EQ(LinesStartingWith(result.output, {"The ", "read ", "rests: "}), expected) << result.output;
    // Nothing reached the kit for it to hold or put back.
    EXPECT_EQ(CountOf(result.output, "too fast to simulate"), 0u) << result.output;
    EXPECT_EQ(CountOf(result.output, "is put back where its last step began"), 0u) << result.output;
}
} // namespace
