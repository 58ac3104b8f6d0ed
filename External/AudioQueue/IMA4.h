#pragma once
// IMA4 ADPCM: packets of 64 frames, each channel a 34-byte block (a 2-byte big-endian header with the
// predictor's top 9 bits and the 7-bit step index, then 32 bytes of 4-bit codes, low nibble first).

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kIMA4FramesPerPacket = 64;
constexpr int kIMA4BytesPerChannelBlock = 34;

/// Encodes interleaved 16-bit samples; the last packet is padded with silence.
std::vector<std::uint8_t> EncodeIMA4(const std::int16_t* samples, std::size_t frames, int channels);

/// Decodes one packet (channels blocks) into 64 interleaved frames at output.
void DecodeIMA4Packet(const std::uint8_t* packet, int channels, std::int16_t* output);
