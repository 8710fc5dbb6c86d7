// The engine through tinyproxy from Debian, started by the test on loopback, to the stand-in site
// over http and over https (the tests' certificate, which names 127.0.0.1): the proxy named by
// config.ini, or by http_proxy and https_proxy, carries every request (a plain one with its
// whole URL, an https one through a CONNECT tunnel), and no_proxy keeps a host off it. Every
// query shows what it shows against the site directly. Without tinyproxy these tests are
// skipped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/e2e/site_query.h"
#include "tests/support/case_name.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/site_process.h"
#include "tests/support/test_certificates.h"
#include "tests/support/tinyproxy_process.h"

namespace quorvin {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ScopedEnvironment;
using testing::SiteProcess;
using testing::TinyproxyProcess;

enum class Given { Config, Environment, EnvironmentBypassed };

struct ProxyCase {
    const char* name;
    Scheme scheme;
    Given given;
};

void PrintTo(const ProxyCase& c, std::ostream* os) {
    *os << c.name;
}

class EngineThroughTinyproxy : public ::testing::TestWithParam<ProxyCase> {
protected:
    static void SetUpTestSuite() {
        if (!std::filesystem::exists(QUORVIN_TINYPROXY)) {
            return;
        }
        s_plain = new SiteProcess(QUORVIN_STANDIN_SITE);
        s_tls = new SiteProcess(QUORVIN_STANDIN_SITE, 120,
                                {"--tls-certificate", testing::TestCertificate("server").string(),
                                 "--tls-key", testing::TestKey().string()});
    }
    static void TearDownTestSuite() {
        delete s_plain;
        delete s_tls;
        s_plain = s_tls = nullptr;
    }
    void SetUp() override {
        if (!std::filesystem::exists(QUORVIN_TINYPROXY)) {
            GTEST_SKIP() << "no tinyproxy (" << QUORVIN_TINYPROXY
                         << "): scripts/bootstrap test installs it";
        }
        m_proxy = std::make_unique<TinyproxyProcess>(QUORVIN_TINYPROXY);
    }

    // The site's hosts as 127.0.0.1 and the site's port (a proxy looks them up), no
    // QUORVIN_SITE, and the proxy as the case gives it.
    EngineOptions Options(const ProxyCase& c) const {
        const bool tls = c.scheme == Scheme::Https;
        const SiteHost site{"127.0.0.1", (tls ? s_tls : s_plain)->Port(), c.scheme};
        EngineOptions options = testing::SampleOptions(0);
        options.site.reset();
        options.hosts.portal = options.hosts.query = site;
        options.hosts.caFile = testing::TestCaFile();
        if (c.given == Given::Config) {
            options.hosts.proxy = ProxyServer{"127.0.0.1", m_proxy->Port()};
        }
        return options;
    }

    // The environment of the case: the proxy in http_proxy and https_proxy, or none.
    ScopedEnvironment::Changes Environment(const ProxyCase& c) const {
        const std::string url = "http://127.0.0.1:" + std::to_string(m_proxy->Port()) + "/";
        const bool set = c.given != Given::Config;
        return {{"http_proxy", set ? std::optional(url) : std::nullopt},
                {"https_proxy", set ? std::optional(url) : std::nullopt},
                {"HTTP_PROXY", std::nullopt},
                {"HTTPS_PROXY", std::nullopt},
                {"no_proxy", c.given == Given::EnvironmentBypassed
                                 ? std::optional<std::string>("localhost, 127.0.0.1")
                                 : std::nullopt},
                {"NO_PROXY", std::nullopt}};
    }

    static inline SiteProcess* s_plain = nullptr;
    static inline SiteProcess* s_tls = nullptr;
    std::unique_ptr<TinyproxyProcess> m_proxy;
};

TEST_P(EngineThroughTinyproxy, EveryVehicleShowsWhatItShowsDirectly) {
    const ProxyCase& c = GetParam();
    const ScopedEnvironment environment(Environment(c));
    const EngineOptions options = Options(c);
    for (const auto& input : testing::kSampleInputs) {
        SCOPED_TRACE(input.name);
        const testing::SampleQueryResult outcome = RunSampleQuery(options, input);
        testing::ExpectSameRowsAndLog(outcome, RunSampleQuery(s_plain->Port(), input));
        EXPECT_EQ(outcome.stage, Stage::Done);
    }
    const SiteHost& site = options.hosts.query;
    const std::string asked = c.scheme == Scheme::Https
                                  ? "CONNECT 127.0.0.1:" + std::to_string(site.port) + " HTTP/1.1"
                                  : "POST http://127.0.0.1:" + std::to_string(site.port) +
                                        "/jgjww/wzcx/wzcx_preview.jsp HTTP/1.1";
    // tinyproxy logs each request it takes as "Request (file descriptor N): " and its line.
    if (c.given == Given::EnvironmentBypassed) {
        EXPECT_THAT(m_proxy->Log(), Not(HasSubstr("Request (file descriptor")));
    } else {
        EXPECT_THAT(m_proxy->Log(), HasSubstr("): " + asked));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Proxies, EngineThroughTinyproxy,
    ::testing::Values(ProxyCase{"http_config", Scheme::Http, Given::Config},
                      ProxyCase{"https_config", Scheme::Https, Given::Config},
                      ProxyCase{"http_environment", Scheme::Http, Given::Environment},
                      ProxyCase{"https_environment", Scheme::Https, Given::Environment},
                      ProxyCase{"http_no_proxy", Scheme::Http, Given::EnvironmentBypassed},
                      ProxyCase{"https_no_proxy", Scheme::Https, Given::EnvironmentBypassed}),
    testing::CaseName());

}  // namespace
}  // namespace quorvin
