#include "PlatformShell/Linux/AppController.h"

#include <gtest/gtest.h>

namespace
{
TEST(Pacing, SleepsWhatIsLeftOfAThirtiethOfASecond)
{
    struct Case
    {
        double frameSeconds;
        double expectedSleep;
    };
    const Case cases[] = {
        {0.010, 1.0 / 30.0 - 0.010},
        {0.0, 1.0 / 30.0},
        {1.0 / 30.0, 0.0},
        {0.0335, 0.0},  // late by up to 1 ms: the next request follows at once
        {0.040, 0.001}, // later than that: 1 ms
        {5.0, 0.001},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PacingSleepSeconds(c.frameSeconds), c.expectedSleep, 1e-12) << c.frameSeconds;
}
} // namespace
