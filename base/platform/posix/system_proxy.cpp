// The system's proxy on POSIX: the environment, as curl and most tools read it.
#include "base/platform/system_proxy.h"

#include <cstdlib>

namespace quorvin::platform {
namespace {

// The variable's value, the lower-case name winning over the upper-case one where both are set.
std::string Variable(const char* lower, const char* upper) {
    for (const char* name : {lower, upper}) {
        if (const char* value = std::getenv(name); value != nullptr) {
            return value;
        }
    }
    return {};
}

}  // namespace

SystemProxy ReadSystemProxy() {
    SystemProxy proxy;
    proxy.form = SystemProxy::Form::Environment;
    proxy.http = Variable("http_proxy", "HTTP_PROXY");
    proxy.https = Variable("https_proxy", "HTTPS_PROXY");
    proxy.bypass = Variable("no_proxy", "NO_PROXY");
    return proxy;
}

}  // namespace quorvin::platform
