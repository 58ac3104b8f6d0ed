// Values a script gives one box that the physics cannot take (no finite number, or a vector whose squared
// length overflows), by the setters of bodies, colliders, materials and joints and through the Transform:
// each is refused with a line, and the box beneath it and the box joined to it rest exactly as the control's
// do.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

namespace
{
std::string Refused(const std::string& setting, const char* value)
{
    return "Setting " + setting + " to " + value + " is refused: the value must be a finite number.";
}

std::string Overflows(const std::string& setting, const char* value)
{
    return "Setting " + setting + " to " + value + " is refused: its squared length must be a finite number.";
}

// GateProbe.cs gives each value in the first fixed step to a box B resting on a box A and to a box JB held by
// a fixed joint to a box JA beside it (or to JB's joint), and reads A and JA after a hundred steps.
TEST(PlayerBodyGate, AValueThePhysicsCannotTakeIsRefusedAndNoNeighbourMoves)
{
    TemporaryFolder folder;
    // A hundred fixed steps of 0.02 s take 67 frames of 1/30 s.
    const RunResult result = PlayFixture(ZELVO_PLAYER_BODYGATE_DATA, 70, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> bodySettings = {
        "Rigidbody.drag",
        "Rigidbody.angularDrag",
        "Rigidbody.inertiaTensor",
        "Rigidbody.inertiaTensorRotation",
        "Rigidbody.centerOfMass",
        "Rigidbody.position",
        "Rigidbody.rotation",
        "Rigidbody.MovePosition",
        "Rigidbody.MoveRotation",
        "Rigidbody.position from its Transform",
        "Rigidbody.mass",
        "Rigidbody.maxAngularVelocity",
        "Rigidbody.sleepVelocity",
        "BoxCollider.center",
        "PhysicMaterial.dynamicFriction",
    };
    // B's refusal, then JB's.
    std::vector<std::string> expected;
    for (const std::string& setting : bodySettings)
        expected.insert(expected.end(), 2, Refused(setting, "NaN"));
    // The squares of 3e38 and 1e38 overflow a float.
    expected.insert(expected.end(), 2, Overflows("Rigidbody.velocity", "(3e+38, 0, 0)"));
    expected.insert(expected.end(), 2, Overflows("the force of Rigidbody.AddForce", "(1e+38, 0, 0)"));
    expected.insert(expected.end(), 2, Overflows("the torque of Rigidbody.AddTorque", "(0, 1e+38, 0)"));
    for (const char* setting : {"Joint.anchor", "Joint.axis", "Joint.breakForce"})
        expected.push_back(Refused(setting, "NaN"));
    // Each refused setting of JB and its joint reads back as it was before (a refused force or torque leaves
    // the velocity it would have changed).
    const char* const refusedCases[] = {"drag",
                                        "angularDrag",
                                        "inertiaTensor",
                                        "inertiaTensorRotation",
                                        "centerOfMass",
                                        "position",
                                        "rotation",
                                        "MovePosition",
                                        "MoveRotation",
                                        "transform.position",
                                        "mass",
                                        "maxAngularVelocity",
                                        "sleepVelocity",
                                        "BoxCollider.center",
                                        "PhysicMaterial.dynamicFriction",
                                        "velocity 3e38",
                                        "AddForce 1e38",
                                        "AddTorque 1e38",
                                        "Joint.anchor",
                                        "Joint.axis",
                                        "Joint.breakForce"};
    for (const char* name : refusedCases)
        expected.push_back(std::string("gate read ") + name + " kept");
    // A unit box resting on the ground, and one held by a fixed joint to another resting there, stay where
    // they were put: (0, 0, 0) from their start to the centimetre, as the control's.
    const char* rests = " beneath (0.00, 0.00, 0.00) joined (0.00, 0.00, 0.00)";
    for (const char* name : {"control",
                             "drag",
                             "angularDrag",
                             "inertiaTensor",
                             "inertiaTensorRotation",
                             "centerOfMass",
                             "position",
                             "rotation",
                             "MovePosition",
                             "MoveRotation",
                             "transform.position",
                             "mass",
                             "maxAngularVelocity",
                             "sleepVelocity",
                             "BoxCollider.center",
                             "PhysicMaterial.dynamicFriction",
                             "velocity 3e38",
                             "AddForce 1e38",
                             "AddTorque 1e38",
                             "Joint.anchor",
                             "Joint.axis",
                             "Joint.breakForce"})
        expected.push_back(std::string("gate ") + name + rests);
    EXPECT_EQ(LinesStartingWith(result.output, {"Setting ", "gate "}), expected) << result.output;
    // Nothing went past the gate for the kit to hold or put back.
    EXPECT_EQ(CountOf(result.output, "too fast to simulate"), 0u) << result.output;
    EXPECT_EQ(CountOf(result.output, "is put back where its last step began"), 0u) << result.output;
}

// RepeatProbe.cs hands the same refused values every fixed step or frame for sixty steps: each refusal is
// said once for the object and setting, and again only after the object took a sound value for that setting.
TEST(PlayerBodyGate, ARefusalHandedAgainAndAgainIsSaidOnceUntilASoundValueIsTaken)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_REPEATEDREFUSALS_DATA, 45, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(CountOf(result.output, "repeat done"), 1u) << result.output;
    struct Row
    {
        std::string line;
        size_t count;
    };
    const Row rows[] = {
        // Two boxes, the first given a sound force at the thirtieth step.
        {Refused("ConstantForce.force", "NaN"), 3},
        // Never a sound one.
        {Overflows("Rigidbody.velocity", "(3e+38, 0, 0)"), 1},
        // A single number, and a colour whose first channel is sound, each taken once at the tenth frame.
        {Refused("Camera.fieldOfView", "NaN"), 2},
        {Refused("Light.color", "NaN"), 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CountOf(result.output, row.line), row.count) << row.line << "\n" << result.output;
    EXPECT_EQ(CountOf(result.output, "Setting "), 8u) << result.output;
}
} // namespace

namespace
{
// CapProbe.cs hands a box B resting on a box A, or the hinge holding a box JB to a box JA (break limits
// +Infinity), or A, what no body should pass on: torques and forces every step, constant forces, a hinge
// motor or spring, a bounciness, a wheel's motor torque, and masses the physics cannot simulate. After a
// hundred steps every A and JA rests as the control's do (JA turned by its hinge stays near), every hinge
// holds, and B neither rose nor sank.
TEST(PlayerBodyGate, ForcesTorquesMotorsBouncesAndMassesPastTheCapsMoveNoNeighbour)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_CAPPEDFORCES_DATA, 70, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    struct Row
    {
        const char* name;
        const char* joined; // where JA is
        const char* above;  // how far B rose, or "level"
        const char* masses; // A's and B's, read back
    };
    // The turns are capped at the body's own limit of 7 radians a second with the step's torque in them, and
    // a body sped past what the world simulates by the step's force is held still (its one line below).
    // The box bounced at restitution 1e30 goes up again, and the box whose wheel drives it leaves its ground.
    const Row rows[] = {
        {"control", "rests", "level", "1 1"},
        {"AddTorque 1e6", "rests", "level", "1 1"},
        {"AddTorque 1e10", "rests", "level", "1 1"},
        {"AddTorque 1e18", "rests", "level", "1 1"},
        {"ConstantForce.relativeTorque 1e18", "rests", "level", "1 1"},
        {"ConstantForce.force 1e18", "rests", "level", "1 1"},
        {"hinge motor 1e30", "near", "level", "1 1"},
        {"hinge spring 1e30", "near", "level", "1 1"},
        {"bounciness 1e30", "rests", nullptr, "1 1"},
        {"wheel motorTorque 1e30", "rests", nullptr, "1 1"},
        // A mass of 0 or less is refused, the earlier one kept; one the physics cannot simulate is clamped.
        {"mass 0", "rests", "level", "1 1"},
        {"mass -1", "rests", "level", "1 1"},
        {"mass 1e25 beneath", "rests", "level", "1E+07 1"},
        {"mass 1e8 beneath", "rests", "level", "1E+07 1"},
        // A heavy box on a light one rests as the control's pair does: the light one is not squeezed out.
        {"mass 1e3 above", "rests", "level", "1 1E+03"},
        {"mass 1e5 above", "rests", "level", "1 1E+05"},
        {"mass 1e7 above", "rests", "level", "1 1E+07"},
    };
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"cap "});
    ASSERT_EQ(lines.size(), std::size(rows)) << result.output;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const Row& row = rows[i];
        const std::string start =
            std::string("cap ") + row.name + " beneath rests joined " + row.joined + " hinge holds above ";
        EXPECT_EQ(lines[i].substr(0, start.size()), start) << lines[i];
        if (row.above != nullptr)
            EXPECT_EQ(lines[i], start + row.above + " masses " + row.masses);
        else
            EXPECT_TRUE(lines[i].size() > start.size() &&
                        lines[i].substr(lines[i].size() - std::string(row.masses).size()) == row.masses)
                << lines[i];
    }
    const std::pair<const char*, size_t> counts[] = {
        {"Setting Rigidbody.mass to 0 is refused: the mass must be above 0.", 1},
        {"Setting Rigidbody.mass to -1 is refused: the mass must be above 0.", 1},
        {"Setting Rigidbody.mass to 1e+25 is clamped to 1e+07: the physics cannot simulate a heavier body.",
         1},
        {"Setting Rigidbody.mass to 1e+08 is clamped to 1e+07: the physics cannot simulate a heavier body.",
         1},
        {"too fast to simulate", 1},
        {"is put back where its last step began", 0},
    };
    for (const auto& [line, count] : counts)
        EXPECT_EQ(CountOf(result.output, line), count) << line << "\n" << result.output;
}
} // namespace
