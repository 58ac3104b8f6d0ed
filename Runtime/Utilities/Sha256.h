#pragma once
// SHA-256 (FIPS 180-4) of a byte string: the one-way device identifier and the check of the data folder's
// assemblies against the digests the build wrote.
#include <array>
#include <cstdint>
#include <string>

std::array<std::uint8_t, 32> Sha256(const std::string& bytes);
/// The digest as 64 lower-case hex digits, as `sha256sum` and CMake's file(SHA256) write it.
std::string Sha256Hex(const std::string& bytes);
