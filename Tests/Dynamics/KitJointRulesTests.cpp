// The rules the kit holds a D6 joint's description to: a limited twist within half a turn each way, a
// limited swing from 0 to half a turn (a quarter while the other swing is free), and the slerp drive only
// with every angular motion unlocked. A refused description makes no joint and leaves a live one as it was.

#include "External/Tumble/Tumble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// 180, 90, 100, 190 and 200 degrees as the engine hands them over: (d / 360 + d / 360) x 3.14159274.
const float kHalfTurn = 3.14159274f;
// Worked for 90: 0.25 + 0.25 = 0.5, times 3.14159274 gives 1.57079637. As floats this and
// kHalfTurn lie a hair above the true pi/2 and pi, yet the cases that use them as limits expect a
// joint.
const float kQuarterTurn = 1.57079637f;
const float k100Degrees = 1.74532938f;
const float k190Degrees = 3.31612563f;
const float k200Degrees = 3.49065852f;

// The tests compare these texts whole with what the kit reports, so a change of wording on either
// side fails them.
const char* const kTwistRule = "D6 joint descriptor is invalid: a limited twist's limits lie in [-pi, pi]";
const char* const kSwingRule = "D6 joint descriptor is invalid: a limited swing's limit lies in [0, pi]";
const char* const kFreeSwingRule = "D6 joint descriptor is invalid: a limited swing's limit is at most pi/2 "
                                   "while the other swing is free";
const char* const kSlerpRule =
    "D6 joint descriptor is invalid: the slerp drive needs all three angular motions unlocked";

// Keeps the text of each report and drops the other arguments. The text is copied into a string,
// so it outlives the call.
struct Messages : tumble::OutputStream
{
    std::vector<std::string> lines;
    void ReportError(int, const char* message, const char*, int) override { lines.push_back(message); }
};

// A change laid over a base description: the first test starts from Locked(), the second from its
// live joint's own. A refused case therefore has to break its rule from either base, whatever
// fields it leaves alone.
struct Case
{
    const char* name;
    void (*set)(tumble::JointDesc&);
    const char* refusal; // null: made
};

const Case kCases[] = {
    {"twist limited from -180 to 180",
     [](tumble::JointDesc& d)
     {
         // Both ends lie exactly on the bound, which makes the range inclusive.
         d.twistMotion = tumble::kD6Limited;
         d.twistLimit.low.value = -kHalfTurn;
         d.twistLimit.high.value = kHalfTurn;
     },
     nullptr},
    {"twist limited from -200 to 40",
     [](tumble::JointDesc& d)
     {
         // The high end, 0.7 or about 40 degrees, is in range, so the low end alone earns the
         // refusal.
         d.twistMotion = tumble::kD6Limited;
         d.twistLimit.low.value = -k200Degrees;
         d.twistLimit.high.value = 0.7f;
     },
     kTwistRule},
    {"twist limited from 0 to 190",
     [](tumble::JointDesc& d)
     {
         d.twistMotion = tumble::kD6Limited;
         d.twistLimit.high.value = k190Degrees;
     },
     kTwistRule},
    {"twist limited from no number to 0",
     [](tumble::JointDesc& d)
     {
         d.twistMotion = tumble::kD6Limited;
         // Ordered comparisons with NaN are false, so a check that only asked whether the value is
         // below -pi or above pi would let this one through.
         d.twistLimit.low.value = std::nanf("");
     },
     kTwistRule},
    {"twist free from -200 to 200, which the free twist never reads",
     [](tumble::JointDesc& d)
     {
         d.twistLimit.low.value = -k200Degrees;
         d.twistLimit.high.value = k200Degrees;
     },
     nullptr},
    {"swing 1 limited to 180 with swing 2 limited",
     [](tumble::JointDesc& d)
     {
         // Limiting swing 2 as well keeps the quarter-turn rule out of play, leaving only the
         // half-turn bound to judge swing 1.
         d.swing1Motion = d.swing2Motion = tumble::kD6Limited;
         d.swing1Limit.value = kHalfTurn;
     },
     nullptr},
    {"swing 1 limited to 190 with swing 2 limited",
     [](tumble::JointDesc& d)
     {
         d.swing1Motion = d.swing2Motion = tumble::kD6Limited;
         d.swing1Limit.value = k190Degrees;
     },
     kSwingRule},
    {"swing 2 limited to below 0",
     [](tumble::JointDesc& d)
     {
         d.swing2Motion = tumble::kD6Limited;
         d.swing2Limit.value = -0.1f;
     },
     kSwingRule},
    {"swing 1 limited to 90 with swing 2 free",
     [](tumble::JointDesc& d)
     {
         // The quarter-turn bound is inclusive too: exactly 90 degrees still makes a joint.
         d.swing1Motion = tumble::kD6Limited;
         d.swing2Motion = tumble::kD6Free;
         d.swing1Limit.value = kQuarterTurn;
     },
     nullptr},
    {"swing 1 limited to 100 with swing 2 free",
     [](tumble::JointDesc& d)
     {
         // 1.745 is below pi but above pi/2, so only the rule about the free swing can refuse it.
         d.swing1Motion = tumble::kD6Limited;
         d.swing2Motion = tumble::kD6Free;
         d.swing1Limit.value = k100Degrees;
     },
     kFreeSwingRule},
    {"swing 2 limited to 100 with swing 1 free",
     [](tumble::JointDesc& d)
     {
         // The mirror of the case before: the rule holds whichever of the two swings is the free
         // one.
         d.swing2Motion = tumble::kD6Limited;
         d.swing1Motion = tumble::kD6Free;
         d.swing2Limit.value = k100Degrees;
     },
     kFreeSwingRule},
    {"swing 1 limited to 100 with swing 2 locked",
     [](tumble::JointDesc& d)
     {
         // Swing 2 stays locked from Locked(). A locked swing is not a free one, so 100 degrees is
         // allowed here.
         d.swing1Motion = tumble::kD6Limited;
         d.swing1Limit.value = k100Degrees;
     },
     nullptr},
    {"slerp drive with every angular motion limited or free",
     [](tumble::JointDesc& d)
     {
         d.d6Flags = tumble::kD6SlerpDrive;
         d.twistMotion = d.swing1Motion = tumble::kD6Limited;
         d.swing2Motion = tumble::kD6Free;
     },
     nullptr},
    {"slerp drive with every motion locked",
     [](tumble::JointDesc& d)
     {
         d.d6Flags = tumble::kD6SlerpDrive;
         d.twistMotion = d.swing1Motion = d.swing2Motion = tumble::kD6Locked;
     },
     kSlerpRule},
    {"slerp drive with only the twist locked",
     [](tumble::JointDesc& d)
     {
         // One locked angular motion is enough for a refusal, even with both swings free.
         d.d6Flags = tumble::kD6SlerpDrive;
         d.twistMotion = tumble::kD6Locked;
         d.swing1Motion = d.swing2Motion = tumble::kD6Free;
     },
     kSlerpRule},
};

// Gives each test a scene of its own whose reports land in m_Messages, so a test can check both
// the result of a call and the exact lines it caused.
class KitJointRules : public testing::Test
{
protected:
    KitJointRules() : m_Scene(tumble::SceneDesc{}) { m_Scene.SetOutputStream(&m_Messages); }

    /// A unit box of mass 1 at the origin.
    tumble::Actor* Box()
    {
        tumble::BodyDesc body;
        body.mass = 1.0f;
        // A solid cube of side 1 and mass 1 has the inertia m s^2 / 6 = 1/6 about each axis; the
        // shape's dimensions of 0.5 are half extents.
        body.massSpaceInertia = tumble::Vec3{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
        tumble::ActorDesc desc;
        desc.body = &body;
        tumble::ShapeDesc shape;
        shape.dimensions = tumble::Vec3{0.5f, 0.5f, 0.5f};
        desc.shapes.push_back(shape);
        return m_Scene.CreateActor(desc);
    }

    /// A D6 joint of the box to the world with every motion locked.
    static tumble::JointDesc Locked(tumble::Actor* box)
    {
        // The second actor is left unset, which stands for the world. With no motion limited or
        // free and no drive flag, none of the rules applies, so a refusal comes from the case's
        // own change.
        tumble::JointDesc desc;
        desc.type = tumble::kJointD6;
        desc.actors[0] = box;
        desc.xMotion = desc.yMotion = desc.zMotion = tumble::kD6Locked;
        desc.twistMotion = desc.swing1Motion = desc.swing2Motion = tumble::kD6Locked;
        return desc;
    }

    // Declared before the scene, and so destroyed after it: the scene holds a pointer to this
    // stream for its whole life.
    Messages m_Messages;
    tumble::Scene m_Scene;
};
} // namespace

TEST_F(KitJointRules, D6DescriptionIsMadeOrRefusedWithTheRuleItBreaks)
{
    tumble::Actor* box = Box();
    ASSERT_NE(box, nullptr);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        tumble::JointDesc desc = Locked(box);
        c.set(desc);
        // Lines of an earlier case would otherwise count against this one, as the checks below
        // compare the whole list.
        m_Messages.lines.clear();
        tumble::Joint* joint = m_Scene.CreateJoint(desc);
        if (c.refusal == nullptr)
        {
            EXPECT_NE(joint, nullptr);
            EXPECT_TRUE(m_Messages.lines.empty());
            // Released at once so that the next case meets the box without joints and the final
            // count of 0 can hold.
            if (joint != nullptr)
                m_Scene.ReleaseJoint(*joint);
            continue;
        }
        EXPECT_EQ(joint, nullptr);
        // Exactly one line is expected: a refusal names one rule and is reported once.
        EXPECT_EQ(m_Messages.lines, std::vector<std::string>{c.refusal});
    }
    EXPECT_EQ(m_Scene.GetJointCount(), 0);
}

TEST_F(KitJointRules, LiveD6JointGivenARefusedDescriptionKeepsItsOwn)
{
    tumble::Actor* box = Box();
    ASSERT_NE(box, nullptr);
    // Twist limited to +-10 degrees, swing 1 to 20 with swing 2 free: a description every case changes.
    tumble::JointDesc own = Locked(box);
    // The base has to pass the rules itself: swing 1 at 20 degrees is well under the quarter turn
    // that the free swing 2 imposes.
    own.twistMotion = own.swing1Motion = tumble::kD6Limited;
    own.swing2Motion = tumble::kD6Free;
    own.twistLimit.low.value = -0.17453294f;
    own.twistLimit.high.value = 0.17453294f;
    own.swing1Limit.value = 0.34906587f;
    tumble::Joint* joint = m_Scene.CreateJoint(own);
    ASSERT_NE(joint, nullptr);
    for (const Case& c : kCases)
    {
        // A case that is accepted would load and replace the joint's settings, which the later
        // checks need unchanged.
        if (c.refusal == nullptr)
            continue;
        SCOPED_TRACE(c.name);
        // Each case starts afresh from the joint's own description, so changes do not pile up from
        // case to case.
        tumble::JointDesc changed = own;
        c.set(changed);
        m_Messages.lines.clear();
        EXPECT_FALSE(joint->LoadFromDesc(changed));
        EXPECT_EQ(m_Messages.lines, std::vector<std::string>{c.refusal});
        tumble::JointDesc kept;
        joint->SaveToDesc(kept);
        EXPECT_EQ(kept.twistMotion, tumble::kD6Limited);
        EXPECT_EQ(kept.swing1Motion, tumble::kD6Limited);
        EXPECT_EQ(kept.swing2Motion, tumble::kD6Free);
        // Compared exactly, not within a tolerance: the limits have to come back as the very
        // floats that were given.
        EXPECT_EQ(kept.twistLimit.low.value, -0.17453294f);
        EXPECT_EQ(kept.twistLimit.high.value, 0.17453294f);
        EXPECT_EQ(kept.swing1Limit.value, 0.34906587f);
        // Never set in the base, so it reads 0; the cases that set swing 2 to -0.1 or 100 degrees
        // would show here if part of a refused description got through. The flags below do the
        // same for the slerp cases.
        EXPECT_EQ(kept.swing2Limit.value, 0.0f);
        EXPECT_EQ(kept.d6Flags, 0u);
        EXPECT_EQ(joint->GetState(), tumble::kJointSimulating);
    }
}
