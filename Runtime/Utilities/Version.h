#pragma once
// Engine version strings ("2.1a1", "1.7.0f1") packed into one number that compares in release order.
#include <cstdint>
#include <string>

/// Packs major (two digits), minor, patch, release type and a three-digit build into 32 bits, most
/// significant first; "2.1a1" gives 0x02104001. An empty string gives 0; a malformed one (a non-digit
/// where a number belongs, or a release type that is not a letter) logs an error and gives 0.
std::uint32_t ParseVersionString(const std::string& version);
