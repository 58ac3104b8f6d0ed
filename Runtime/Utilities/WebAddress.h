#pragma once
// The scheme of a network address, read as schemes are (RFC 3986): without case, so that "HTTPS://host/" is
// the https address "https://host/" is. Whatever asks whether an address is an http or https one asks this.
#include <string>
#include <string_view>

enum class WebScheme
{
    None,
    Http,
    Https
};

/// Whether the address begins "http://" or "https://", its scheme's letters in any case.
WebScheme WebAddressScheme(std::string_view address);

/// The address with an http or https scheme written in lower case, the rest as it is; any other address
/// unchanged. Readers that take a scheme only in lower case (FFmpeg's playlist reader) are given this.
std::string WithLowerCaseScheme(std::string_view address);
