#pragma once
// Engine version strings ("2.1a1", "1.7.0f1") packed into one number that compares in release order.
#include <cstdint>
#include <string>

/// Packs major (two digits), minor, patch, release type and a three-digit build into 32 bits, most
/// significant first; "2.1a1" gives 0x02104001. An empty string gives 0. It never fails: a character where a
/// digit belongs counts by its distance from '0' (mod 10), and any character where the release type belongs
/// is taken as one (other than d, a, b, f and r it packs as 0).
std::uint32_t ParseVersionString(const std::string& version);
