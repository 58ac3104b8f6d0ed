// Scripts in the player ask the physics scene what rays, spheres and capsules meet, reshape capsule, mesh
// and raycast colliders, and put physic materials to work on falling, bouncing and sliding bodies.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{
// The "query" lines of the queries fixture's two frames.
const std::vector<std::string>& QueryLines()
{
    static const std::vector<std::string> lines = []
    {
        TemporaryFolder folder;
        const RunResult result = PlayFixture(ZELVO_PLAYER_PHYSICSQUERIES_DATA, 2, folder);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return LinesStartingWith(result.output, {"query "});
    }();
    return lines;
}

std::vector<std::string> Prefixed(const std::vector<std::string>& lines, const std::vector<std::string>& keys)
{
    std::vector<std::string> wanted;
    for (const std::string& line : lines)
        for (const std::string& key : keys)
            if (line.compare(0, key.size() + 1, key + " ") == 0)
                wanted.push_back(line);
    return wanted;
}

// Boxes of size 1 on the z axis: "Unseen" at 2 on layer 2 (left out of the default raycast layers), "Near"
// at 5 on layer 0 and "Far" at 10 on layer 8; rays start at the origin.
TEST(PlayerPhysicsQueries, RaysSpheresAndCapsulesMeetTheShapesOfTheLayersAsked)
{
    const std::vector<std::string> expected = {
        "query ray True Near 4.50 (0.00, 0.00, 4.50) (0.00, 0.00, -1.00)",
        // A direction no longer than 0.00001 answers a miss without a query, with no collider in the hit.
        "query ray tiny False none",
        // A distance of 4 stops short of "Near"; the any-hit test with 4.6 reaches it, with 4.4 not.
        "query ray short False none",
        "query ray all layers True Unseen 1.50 (0.00, 0.00, 1.50) (0.00, 0.00, -1.00)",
        "query ray layer 8 True Far 9.50 (0.00, 0.00, 9.50) (0.00, 0.00, -1.00)",
        "query ray layer 9 False none",
        "query test True False",
        "query all 3 Unseen 1.50 Near 4.50 Far 9.50",
        "query all default 2 Near 4.50 Far 9.50",
        "query all layer 8 1 Far 9.50",
        "query all tiny 0",
        // Spheres about (0, 0, 7.5): radius 1 reaches neither box, 2.2 both, none on layer 9.
        "query check sphere True False True False",
        // A capsule along x at z 5 ending at x -1: radius 0.4 stops short of the box at -0.5, 0.6 reaches it.
        "query check capsule False True False",
        "query overlap 2 Far Near 1",
        // A collider's own raycast, from the near plane at z -0.7 of a camera at z -1: "Far" behind "Near",
        // 10.2 away; a ray 3 to the side misses "Near"; an inactive collider has no shape to hit.
        "query own True Far 10.20",
        "query own short False none",
        "query own aside False none",
        "query own inactive False none",
    };
    EXPECT_EQ(Prefixed(QueryLines(),
                       {"query ray", "query test", "query all", "query check", "query overlap", "query own"}),
              expected);
}

// Rays straight down from y 5 onto the collider shapes.
TEST(PlayerPhysicsQueries, CapsuleMeshAndRaycastCollidersTakeTheirShapes)
{
    const std::vector<std::string> expected = {
        // Radius 0.5, height 3 along x at (10, 0, 0): the cylinder spans x 9..11, the cap reaches 11.5; at
        // x 11.2 the cap's top is sqrt(0.5^2 - 0.2^2) = 0.46 high.
        "query capsule fields 0.50 3.00 0 (0.00, 0.00, 0.00)",
        "query capsule x True Capsule 4.50",
        "query capsule cap True Capsule 4.54",
        "query capsule past False none",
        // Turned upright: y -1.5..1.5 about x 10.
        "query capsule y False none",
        "query capsule y top True Capsule 3.50",
        // Radius 1 keeps the total height 3: caps centred at y +-0.5, so at 0.9 from the axis the top is
        // 0.5 + sqrt(1 - 0.81) = 0.94 high.
        "query capsule wide True Capsule 4.06",
        // Height 5 about the centre (0, 1, 0): the top at 3.5.
        "query capsule tall True Capsule 1.50",
        // The V-shaped mesh: y = |x| for |x| <= 1, its hull closed by the lid y = 1. "Trough" takes its
        // triangles at x -10, "Hull" its hull at x -20, "Stretched" its triangles scaled (1, 2, 1) at x -30.
        "query mesh fields Valley False True False",
        "query trough middle True Trough 5.00",
        "query trough slope True Trough 4.50",
        "query hull middle True Hull 4.00",
        "query stretched slope True Stretched 4.00",
        // The hit triangle of the mesh and its texture coordinate u = (x + 1) / 2, v = (z + 1) / 2 (the
        // second set is empty, so the first answers); a box has none.
        "query face 1 0.25 0.25 0.25 0.25",
        "query face 2 0.75 0.75",
        "query face box 0.00 0.00",
        "query hull as triangles True Hull 5.00",
        "query trough as hull True Trough 4.00",
        "query trough without mesh False none",
        "query trough mesh again True Trough 4.00",
        // A mesh of one triangle makes a shape.
        "query pad True Pad 5.00",
        // Spheres of radius 0.1 along the ray hanging from the feeler at (20, 0, 0): length 2 reaches down
        // to y -2; length 4 to -4; raised to the centre (0, 3, 0) it spans y 3..-1.
        "query feeler fields (0.00, 0.00, 0.00) 2.00",
        "query feeler False True True False False",
        "query feeler long True True False",
        "query feeler raised True True False",
        // In the next frame the destroyed mesh has left the collider without a shape until it gets another
        // mesh (the V again, 0.5 from its middle).
        "query pad mesh gone True",
        "query pad destroyed False none",
        "query pad mesh again True Pad 4.50",
    };
    EXPECT_EQ(Prefixed(QueryLines(), {"query capsule", "query mesh", "query trough", "query hull",
                                      "query stretched", "query face", "query pad", "query feeler"}),
              expected);
}

// The "motion" lines of the motion fixture, played for two seconds.
const std::vector<std::string>& MotionLines()
{
    static const std::vector<std::string> lines = []
    {
        TemporaryFolder folder;
        const RunResult result = PlayFixture(ZELVO_PLAYER_PHYSICSQUERIESMOTION_DATA, 61, folder);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        std::vector<std::string> found = LinesStartingWith(result.output, {"motion ", "Ignore collision"});
        return found;
    }();
    return lines;
}

// Materials read back: name, dynamic and static friction, bounciness, friction and bounce combine, friction
// direction 2, dynamic and static friction 2.
TEST(PlayerPhysicsQueries, PhysicMaterialsReadBackWhatWasSetAndCollidersGetTheirOwnCopies)
{
    const std::vector<std::string> expected = {
        "motion made Made 0.40 0.40 0.00 0 0 (0.00, 0.00, 0.00) 0.00 0.00",
        // The direction comes back as set, not normalised.
        "motion set Made 0.25 0.75 0.50 3 2 (0.00, 3.00, 4.00) 0.13 0.38",
        "motion shared Rubber 0.60 0.70 0.80 2 3 (0.00, 0.05, 0.00) 0.30 0.35",
        // The first read of a collider's material makes its copy, which later reads and the shared
        // material then give; the other collider on Rubber gets a copy of its own, untouched by the first.
        "motion instance Rubber (Instance) True True Rubber (Instance) 0.60 0.70 0.80 2 3 (0.00, 0.05, 0.00) "
        "0.30 0.35",
        "motion second Rubber (Instance) False 0.60 0.60",
        "motion bare True Default (Instance) 0.40 0.40 0.00 0 0 (0.00, 0.00, 0.00) 0.00 0.00 True",
        "motion cleared True",
        "Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision",
    };
    std::vector<std::string> read;
    for (const std::string& line : MotionLines())
        if (line.find("motion layer") != 0 && line.find("motion bounce") != 0 &&
            line.find("motion slide") != 0 && line.find("motion groove") != 0)
            read.push_back(line);
    EXPECT_EQ(read, expected);
}

// The numbers after "motion <kind> <name> " in the motion lines.
std::map<std::string, std::vector<float>> Measured()
{
    std::map<std::string, std::vector<float>> measured;
    for (const std::string& line : MotionLines())
    {
        std::istringstream words(line);
        std::string motion, kind, name;
        words >> motion >> kind >> name;
        float value = 0.0f;
        while (words >> value)
            measured[kind + " " + name].push_back(value);
    }
    return measured;
}

// Logged in frame 60, after 1.97 s of fixed steps of 0.02 s, with gravity 9.81. Distances are what such
// steps give: a body that slows at a = mu g from v0 = 3 stops after v0^2 / 2a - v0 * 0.01.
TEST(PlayerPhysicsQueries, MaterialsAndLayersDecideHowBodiesFallBounceAndSlide)
{
    struct Case
    {
        const char* body;
        std::vector<float> expected; // height, or distance and speed
        float tolerance;
    };
    const Case cases[] = {
        // A box on layer 3 falls through the shelf on layer 3, as does one whose pair with it is ignored:
        // 2 - 9.81 * 1.97^2 / 2 = -17; one on layer 0 rests on the shelf's top at 0.5.
        {"layer Faller3", {-17.0f}, 0.5f},
        {"layer Faller0", {1.0f}, 0.03f},
        {"layer Ignored", {-17.0f}, 0.5f},
        // Spheres of bounciness 1 dropped 2.5 onto bounciness 0: the combined restitution e lifts them back
        // to 0.5 + 2.5 e^2: average 0.5, minimum and multiply 0 (they stay at rest), maximum 1.
        {"bounce Average", {1.125f}, 0.1f},
        {"bounce Minimum", {0.5f}, 0.05f},
        {"bounce Multiply", {0.5f}, 0.05f},
        {"bounce Maximum", {3.0f}, 0.1f},
        // The default material takes the new bounciness and combine mode of the manager's material at once.
        {"bounce Default", {3.0f}, 0.1f},
        // Boxes of friction 1 pushed at 3 over friction 0: average 0.5, minimum and multiply 0 (still at
        // speed 3 after 1.97 s), maximum 1.
        {"slide Average", {0.887f, 0.0f}, 0.03f},
        {"slide Minimum", {5.9f, 3.0f}, 0.1f},
        {"slide Multiply", {5.9f, 3.0f}, 0.1f},
        {"slide Maximum", {0.429f, 0.0f}, 0.03f},
        // Boxes of a material with friction 1 and friction 0 along its direction 2, (0, 0, 2) in the box's
        // frame, combined by minimum with friction 1 below: pushed at 3 along the groove they slide
        // freely, across it they stop as at friction 1; a box turned 90 degrees about y has its groove
        // along x; a direction as short as 0.05 is none.
        {"groove GrooveAlong", {5.9f, 3.0f}, 0.1f},
        {"groove GrooveAcross", {0.429f, 0.0f}, 0.03f},
        {"groove GrooveTurned", {5.9f, 3.0f}, 0.1f},
        {"groove GrooveFaint", {0.429f, 0.0f}, 0.03f},
        // The same material loaded with (0, 0, 2) and given (4, 0, 0) by a script: its groove now runs along
        // x, so the box pushed along x slides freely and the one pushed along z stops.
        {"groove RegroovedX", {5.9f, 3.0f}, 0.1f},
        {"groove RegroovedZ", {0.429f, 0.0f}, 0.03f},
    };
    const std::map<std::string, std::vector<float>> measured = Measured();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        const auto found = measured.find(c.body);
        ASSERT_NE(found, measured.end());
        ASSERT_EQ(found->second.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(found->second[i], c.expected[i], c.tolerance);
    }
}
} // namespace
