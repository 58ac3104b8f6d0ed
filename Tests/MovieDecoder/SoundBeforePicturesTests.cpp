// A movie's sound may start before its first picture, at a negative time: it keeps that time, each take of
// it follows on from the one before, the decoder's sound end is where what it handed out ends, and all of it
// comes out.
#include "External/MovieDecoder/MovieDecoder.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The movie (TestData.cmake): pictures from 0 s, and sound in blocks of 0.128 s from -0.25 s, so that its
// blocks start at -0.25, -0.122 and 0.006 s. The decoder once took each block starting before 0 for the
// first, and handed out the first take as starting at -0.122 s with its sound end at "none yet".
TEST(MovieSound, StartingBeforeThePicturesKeepsItsTime)
{
    MovieDecoder decoder;
    decoder.SetSoundWanted(true);
    std::string error;
    ASSERT_TRUE(decoder.Open(ZELVO_EARLY_SOUND_MOVIE, false, error)) << error;
    ASSERT_TRUE(decoder.HasSound());
    std::vector<std::uint8_t> rgba;
    double seconds = 0.0;
    int takes = 0;
    double first = 0.0;
    double end = 0.0;
    size_t frames = 0;
    // The sound decoded as the file ends is taken after the last frame.
    for (bool more = true; more;)
    {
        more = decoder.NextFrame(rgba, seconds, error);
        std::vector<std::int16_t> samples;
        double start = 0.0;
        if (!decoder.TakeSound(samples, start))
            continue;
        if (takes++ == 0)
            first = start;
        else
            EXPECT_NEAR(start, end, 1e-9) << "take " << takes;
        end = start + static_cast<double>(samples.size() / kMovieSoundChannels) / kMovieSoundRate;
        EXPECT_NEAR(decoder.GetSoundEnd(), end, 1e-9) << "take " << takes;
        frames += samples.size() / kMovieSoundChannels;
    }
    EXPECT_EQ(error, "");
    ASSERT_GT(takes, 0);
    // Matroska keeps times to the millisecond.
    EXPECT_NEAR(first, -0.25, 0.001);
    // Three blocks of 0.128 s, 16934.4 samples at 44100 Hz, the resampler's tail included (it once held back
    // its last 30).
    EXPECT_NEAR(static_cast<double>(frames), 0.384 * kMovieSoundRate, 1.0);
}
