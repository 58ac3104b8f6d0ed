#pragma once

#include <functional>
#include <string>

/// Reads a variable of the environment: null when it is not set.
using MovieEnvironment = std::function<const char*(const char*)>;

/// The proxy a movie at the address goes through, chosen from the environment by the rules the downloads'
/// transfer library follows, so that a movie and a download of the same address take the same way: for http
/// only `http_proxy`; for https `https_proxy`, then `HTTPS_PROXY`; else `all_proxy`, then `ALL_PROXY`; an
/// address `no_proxy` (else `NO_PROXY`) names goes direct. `proxy` is left empty for none, or the proxy's
/// address as an http:// one. False, with the reason (naming the proxy without its credentials), when the
/// movie cannot take the way chosen: a proxy it cannot speak to (socks, https), or one the movie reader's
/// own reading of `no_proxy` would go past.
bool ChooseMovieProxy(const std::string& address, const MovieEnvironment& environment, std::string& proxy,
                      std::string& reason);

/// The same, from the process's environment.
bool ChooseMovieProxy(const std::string& address, std::string& proxy, std::string& reason);
