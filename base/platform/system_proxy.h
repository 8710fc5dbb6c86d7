// The proxy the user set for every program, as the system keeps it. Read only; what it says for
// one host is decided over it, in query/proxy.h.
#pragma once

#include <string>

namespace quorvin::platform {

struct SystemProxy {
    enum class Form {
        // POSIX: the environment, as curl and most tools read it. `http` is http_proxy (or
        // HTTP_PROXY), `https` https_proxy (or HTTPS_PROXY), `bypass` no_proxy (or NO_PROXY);
        // the lower-case name wins where both are set. Each value as it stands, such as
        // "http://proxy.example:3128/".
        Environment,
        // Windows: Internet Options' fixed proxy, for the user (HKCU ... Internet Settings),
        // when it is switched on. `http` holds its ProxyServer value as it stands ("host:port"
        // for every scheme, or "http=host:port;https=host:port"), `bypass` its ProxyOverride
        // (";" between entries, "*" as a wildcard, "<local>" for names without a dot). An
        // automatic configuration script is not read.
        InternetOptions,
    };
    Form form = Form::Environment;
    std::string http;
    std::string https;
    std::string bypass;
};

SystemProxy ReadSystemProxy();

}  // namespace quorvin::platform
