// A file of sound alone opens without pictures and hands out all of its sound, across a change of its rate
// and channels.
#include "External/MovieDecoder/MovieDecoder.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The file (TestData.cmake): two AAC streams in ADTS, whose frames keep the encoder's first (priming) frame
// and its padded last: 0.3 s of mono at 22,050 Hz in 8 frames of 1024 samples, then 0.3 s of stereo at 48 kHz
// in 16. The resampler made again for the second once dropped what it still held of the first (32 samples).
TEST(MovieSound, AloneAndChangingItsRateComesOutWhole)
{
    MovieDecoder decoder;
    decoder.SetSoundWanted(true);
    std::string error;
    ASSERT_TRUE(decoder.Open(ZELVO_CHANGING_SOUND, false, error)) << error;
    EXPECT_FALSE(decoder.HasVideo());
    ASSERT_TRUE(decoder.HasSound());
    std::vector<std::uint8_t> rgba;
    double seconds = 0.0;
    EXPECT_FALSE(decoder.NextFrame(rgba, seconds, error));
    EXPECT_EQ(error, "");
    size_t frames = 0;
    for (bool more = true; more;)
    {
        more = decoder.NextSound(error);
        std::vector<std::int16_t> samples;
        double start = 0.0;
        if (decoder.TakeSound(samples, start))
            frames += samples.size() / kMovieSoundChannels;
    }
    EXPECT_EQ(error, "");
    // 8192 samples at 22,050 Hz and 16384 at 48 kHz: 16384 + 15052.8 at 44,100 Hz.
    EXPECT_NEAR(static_cast<double>(frames), 31436.8, 1.0);
    EXPECT_NEAR(decoder.GetSoundEnd(), 8192.0 / 22050 + 16384.0 / 48000, 0.0001);
}
