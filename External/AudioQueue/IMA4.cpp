/*
 * Converts interleaved 16-bit samples to IMA4 packets and back. Both directions keep a predictor
 * and a step index per channel and move them through ApplyCode, so the encoder measures each
 * sample against the value the decoder will have reached and rounding errors do not pile up. The
 * encoder carries its channel states from packet to packet, while the decoder rebuilds them from
 * each block's header and so can take packets in any order.
 */
#include "External/AudioQueue/IMA4.h"

#include <algorithm>

namespace
{
// Neighbouring steps differ by roughly a tenth, so moving the index scales the step rather than
// adding to it.
const int kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by a code without its sign bit: magnitudes 0 to 3 narrow the step by one entry, 4 to 7
// widen it by two to eight.
const int kIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct ChannelState
{
    int predictor = 0;
    int index = 0;
};

// One code applied to the state; the encoder runs the same step so that both sides stay in lockstep.
int ApplyCode(ChannelState& state, int code)
{
    const int step = kStepTable[state.index];
    // Added even for code 0, this eighth lands the result mid-range of what ChooseCode rounds
    // down: with step 16, code 0 stands for differences 0 to 3 and moves the predictor by 2.
    int difference = step >> 3;
    if (code & 4)
        difference += step;
    if (code & 2)
        difference += step >> 1;
    if (code & 1)
        difference += step >> 2;
    state.predictor += (code & 8) ? -difference : difference;
    // Keeps the predictor within 16 bits, which the decoder's narrowing casts rely on.
    state.predictor = std::clamp(state.predictor, -32768, 32767);
    state.index = std::clamp(state.index + kIndexTable[code & 7], 0, 88);
    return state.predictor;
}

// Takes off a whole, a half and a quarter step in turn, with bit 3 as the sign. From predictor 0
// and index 0 (step 7), sample 10 gives 4, then 2, so code 6; ApplyCode then adds 0 + 7 + 3 and
// reaches 10.
int ChooseCode(const ChannelState& state, int sample)
{
    const int step = kStepTable[state.index];
    int difference = sample - state.predictor;
    int code = 0;
    if (difference < 0)
    {
        code = 8;
        difference = -difference;
    }
    if (difference >= step)
    {
        code |= 4;
        difference -= step;
    }
    if (difference >= step >> 1)
    {
        code |= 2;
        difference -= step >> 1;
    }
    if (difference >= step >> 2)
        code |= 1;
    return code;
}
} // namespace

std::vector<std::uint8_t> EncodeIMA4(const std::int16_t* samples, std::size_t frames, int channels)
{
    std::vector<std::uint8_t> out;
    if (channels < 1 || (frames > 0 && samples == nullptr))
        return out;
    // Rounds up, so 65 frames take two packets and 0 frames none.
    const std::size_t packets = (frames + kIMA4FramesPerPacket - 1) / kIMA4FramesPerPacket;
    out.reserve(packets * kIMA4BytesPerChannelBlock * channels);
    std::vector<ChannelState> states(static_cast<std::size_t>(channels));
    for (std::size_t packet = 0; packet < packets; ++packet)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            ChannelState& state = states[channel];
            // The header keeps only the predictor's top 9 bits; the block starts from what the decoder sees.
            const int header = (state.predictor & 0xFF80) | state.index;
            out.push_back(static_cast<std::uint8_t>((header >> 8) & 0xFF));
            out.push_back(static_cast<std::uint8_t>(header & 0xFF));
            // A predictor of -200 goes on as -256, the cast restoring the sign that the mask cut
            // off.
            state.predictor = static_cast<std::int16_t>(header & 0xFF80);
            for (int pair = 0; pair < kIMA4FramesPerPacket / 2; ++pair)
            {
                int codes[2];
                for (int half = 0; half < 2; ++half)
                {
                    const std::size_t frame = packet * kIMA4FramesPerPacket + pair * 2 + half;
                    const int sample = frame < frames ? samples[frame * channels + channel] : 0;
                    codes[half] = ChooseCode(state, sample);
                    ApplyCode(state, codes[half]);
                }
                out.push_back(static_cast<std::uint8_t>(codes[0] | (codes[1] << 4)));
            }
        }
    }
    return out;
}

// The packet must hold a block for each channel. Blocks lie one after another while the output is
// interleaved: in stereo the second block starts at byte 34 and fills output 1, 3, 5 and so on.
void DecodeIMA4Packet(const std::uint8_t* packet, int channels, std::int16_t* output)
{
    for (int channel = 0; channel < channels; ++channel)
    {
        const std::uint8_t* block = packet + channel * kIMA4BytesPerChannelBlock;
        const int header = (block[0] << 8) | block[1];
        ChannelState state;
        state.predictor = static_cast<std::int16_t>(header & 0xFF80);
        // Seven bits can hold up to 127, but the step table ends at 88.
        state.index = std::min(header & 0x7F, 88);
        for (int pair = 0; pair < kIMA4FramesPerPacket / 2; ++pair)
        {
            const std::uint8_t codes = block[2 + pair];
            output[(pair * 2) * channels + channel] =
                static_cast<std::int16_t>(ApplyCode(state, codes & 0x0F));
            output[(pair * 2 + 1) * channels + channel] =
                static_cast<std::int16_t>(ApplyCode(state, codes >> 4));
        }
    }
}
