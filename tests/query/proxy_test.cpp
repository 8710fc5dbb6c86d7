// Which proxy a connection to a host goes through: the values the environment and Internet
// Options give, their bypass lists, and the proxy config.ini names winning over them.
#include "query/proxy.h"

#include <gtest/gtest.h>

#include "query/proxy_tunnel.h"
#include "tests/support/case_name.h"

namespace quorvin {
namespace {

using Form = platform::SystemProxy::Form;

struct UrlCase {
    const char* name;
    std::string text;
    std::optional<ProxyServer> proxy;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.name;
}

class ProxyUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(ProxyUrls, GiveTheProxyOrNone) {
    EXPECT_EQ(ParseProxyUrl(GetParam().text), GetParam().proxy);
}

INSTANTIATE_TEST_SUITE_P(
    Proxy, ProxyUrls,
    ::testing::Values(UrlCase{"url", "http://p.test:3128/", ProxyServer{"p.test", 3128}},
                      UrlCase{"host_and_port", "p.test:3128", ProxyServer{"p.test", 3128}},
                      UrlCase{"no_port_is_80", "HTTP://p.test", ProxyServer{"p.test", 80}},
                      UrlCase{"user_and_password_dropped", "http://user:secret@p.test:3128/",
                              ProxyServer{"p.test", 3128}},
                      UrlCase{"blanks", " 10.0.0.1:8080 \n", ProxyServer{"10.0.0.1", 8080}},
                      UrlCase{"ipv6", "http://[::1]:3128", ProxyServer{"::1", 3128}},
                      UrlCase{"another_scheme", "socks5://p.test:1080", std::nullopt},
                      UrlCase{"https_proxy", "https://p.test:443", std::nullopt},
                      UrlCase{"path", "http://p.test:3128/x", std::nullopt},
                      UrlCase{"bad_port", "p.test:0", std::nullopt},
                      UrlCase{"empty", "", std::nullopt}),
    testing::CaseName());

struct SystemCase {
    const char* name;
    platform::SystemProxy system;
    SiteHost host;
    std::optional<ProxyServer> proxy;
};

void PrintTo(const SystemCase& c, std::ostream* os) {
    *os << c.name;
}

platform::SystemProxy Environment(std::string http, std::string https, std::string bypass = {}) {
    return {Form::Environment, std::move(http), std::move(https), std::move(bypass)};
}

platform::SystemProxy InternetOptions(std::string server, std::string bypass = {}) {
    return {Form::InternetOptions, std::move(server), {}, std::move(bypass)};
}

const SiteHost kPlain{"q.example.org", 80};
const SiteHost kTls{"q.example.org", 443, Scheme::Https};
const ProxyServer kHttpProxy{"hp.test", 3128};
const ProxyServer kHttpsProxy{"sp.test", 8080};

class SystemProxies : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemProxies, GiveTheHostsProxyOrNone) {
    const SystemCase& c = GetParam();
    EXPECT_EQ(SystemProxyFor(c.host, c.system), c.proxy);
    EXPECT_EQ(ProxyFor(c.host, std::nullopt, c.system), c.proxy);
}

const auto kBoth = Environment("http://hp.test:3128/", "sp.test:8080");

INSTANTIATE_TEST_SUITE_P(
    Proxy, SystemProxies,
    ::testing::Values(
        SystemCase{"none", Environment("", ""), kPlain, std::nullopt},
        SystemCase{"http_by_scheme", kBoth, kPlain, kHttpProxy},
        SystemCase{"https_by_scheme", kBoth, kTls, kHttpsProxy},
        SystemCase{"https_without_its_own", Environment("hp.test:3128", ""), kTls, std::nullopt},
        SystemCase{"no_proxy_domain", Environment("hp.test:3128", "", "localhost,example.org"),
                   kPlain, std::nullopt},
        SystemCase{"no_proxy_leading_dot", Environment("hp.test:3128", "", " .EXAMPLE.org "),
                   kPlain, std::nullopt},
        SystemCase{"no_proxy_the_name_itself", Environment("hp.test:3128", "", "q.example.org"),
                   kPlain, std::nullopt},
        SystemCase{"no_proxy_on_dot_boundaries_only",
                   Environment("hp.test:3128", "", "ample.org,q.example"), kPlain, kHttpProxy},
        SystemCase{"no_proxy_everything", Environment("hp.test:3128", "", "*"), kPlain,
                   std::nullopt},
        SystemCase{"no_proxy_its_port", Environment("", "sp.test:8080", "example.org:443"), kTls,
                   std::nullopt},
        SystemCase{"no_proxy_another_port", Environment("", "sp.test:8080", "example.org:80"), kTls,
                   kHttpsProxy},
        SystemCase{"no_proxy_ipv6", Environment("hp.test:3128", "", "::1,[::2]:80"),
                   SiteHost{"::2", 80}, std::nullopt},
        SystemCase{"unparsable_value", Environment("not a proxy", ""), kPlain, std::nullopt},
        SystemCase{"options_one_for_every_scheme", InternetOptions("hp.test:3128"), kTls,
                   kHttpProxy},
        SystemCase{"options_per_scheme", InternetOptions("http=hp.test:3128;https=sp.test:8080"),
                   kTls, kHttpsProxy},
        SystemCase{"options_per_scheme_http", InternetOptions("HTTP=hp.test:3128; ftp=f.test:21"),
                   kPlain, kHttpProxy},
        SystemCase{"options_no_entry_for_the_scheme", InternetOptions("http=hp.test:3128"), kTls,
                   std::nullopt},
        SystemCase{"options_bypass_wildcard", InternetOptions("hp.test:3128", "*.example.org"),
                   kPlain, std::nullopt},
        SystemCase{"options_bypass_wildcard_is_no_suffix",
                   InternetOptions("hp.test:3128", "*.example.org"), SiteHost{"example.org", 80},
                   kHttpProxy},
        SystemCase{"options_bypass_with_port", InternetOptions("hp.test:3128", "q.*:443"), kTls,
                   std::nullopt},
        SystemCase{"options_bypass_list", InternetOptions("hp.test:3128", "a.test; Q.EXAMPLE.ORG"),
                   kPlain, std::nullopt},
        SystemCase{"options_local", InternetOptions("hp.test:3128", "<local>"),
                   SiteHost{"intranet", 80}, std::nullopt},
        SystemCase{"options_local_is_no_dotted_name", InternetOptions("hp.test:3128", "<local>"),
                   kPlain, kHttpProxy}),
    testing::CaseName());

TEST(Proxy, TheOneConfigIniNamesWinsWhateverTheSystemSays) {
    const ProxyServer configured{"c.test", 8000};
    EXPECT_EQ(ProxyFor(kTls, configured, kBoth), configured);
    EXPECT_EQ(ProxyFor(kPlain, configured, Environment("", "", "*")), configured);
}

TEST(ProxyTunnel, AsksForTheHost) {
    EXPECT_EQ(ConnectRequest("q.test:443"),
              "CONNECT q.test:443 HTTP/1.1\r\nHost: q.test:443\r\n\r\n");
}

}  // namespace
}  // namespace quorvin
