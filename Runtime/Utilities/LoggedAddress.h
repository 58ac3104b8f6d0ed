#pragma once
// Network addresses as the log names them.
#include <string>

/// The address without the user name and password of its authority ("scheme://user:password@host/..." is
/// told as "scheme://host/..."; an address without a scheme is read from its start, as the downloads read
/// it). Whatever names an address in the log passes it through this; the request itself keeps them.
std::string LoggedAddress(const std::string& address);
