// The system's proxy on POSIX: the environment's variables, each value as it stands, the
// lower-case name winning where both are set.
#include "base/platform/system_proxy.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"

namespace quorvin {
namespace {

using testing::ScopedEnvironment;
using Form = platform::SystemProxy::Form;

// Each pair shows a different rule: both names set, only the upper-case one set, and the
// lower-case one set but empty. The last still wins over NO_PROXY, so being set is what counts,
// not having a value.
TEST(SystemProxy, ComesFromTheEnvironmentTheLowerCaseNameWinning) {
    const ScopedEnvironment environment({{"http_proxy", "http://user:pw@p.test:3128/"},
                                         {"HTTP_PROXY", "upper.test:1"},
                                         {"https_proxy", std::nullopt},
                                         {"HTTPS_PROXY", "s.test:8443"},
                                         {"no_proxy", ""},
                                         {"NO_PROXY", "upper.test"}});
    const platform::SystemProxy proxy = platform::ReadSystemProxy();
    EXPECT_EQ(proxy.form, Form::Environment);
    // The value is handed on whole, with its scheme, user, password and final slash; taking it
    // apart is left to the caller.
    EXPECT_EQ(proxy.http, "http://user:pw@p.test:3128/");
    EXPECT_EQ(proxy.https, "s.test:8443");
    EXPECT_EQ(proxy.bypass, "");  // set, though empty
}

TEST(SystemProxy, IsEmptyWithoutTheVariables) {
    // All six names are cleared, so that a proxy set on the machine running the tests cannot show
    // through.
    const ScopedEnvironment environment({{"http_proxy", std::nullopt},
                                         {"HTTP_PROXY", std::nullopt},
                                         {"https_proxy", std::nullopt},
                                         {"HTTPS_PROXY", std::nullopt},
                                         {"no_proxy", std::nullopt},
                                         {"NO_PROXY", std::nullopt}});
    const platform::SystemProxy proxy = platform::ReadSystemProxy();
    EXPECT_EQ(proxy.http, "");
    EXPECT_EQ(proxy.https, "");
    // A variable that is not set reads as an empty string, so the result does not tell it from one
    // set to nothing.
    EXPECT_EQ(proxy.bypass, "");
}

}  // namespace
}  // namespace quorvin
