// Hosts and ports as people write them, and as Host lines carry them.
#include "base/host_port.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace quorvin {
namespace {

// `valid` is the answer expected from IsHostName for the whole of `host`; nothing is trimmed or
// corrected first.
struct NameCase {
    const char* name;
    std::string host;
    bool valid;
};

class HostNameCase : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostNameCase, IsTakenOnlyWhenItIsAHostName) {
    EXPECT_EQ(IsHostName(GetParam().host), GetParam().valid);
}

// The longest host taken has 253 characters and 254 are refused; the 253 here hold no dot, so no
// shorter limit applies to a single label. A dotted IPv4 address passes as a host name, while a
// colon never does, so a port has to be split off beforehand. CR and LF must be refused because a
// host written into a Host line could otherwise begin another header line.
INSTANTIATE_TEST_SUITE_P(
    HostPort, HostNameCase,
    ::testing::Values(NameCase{"dotted_name", "portal.traffic-authority.example", true},
                      NameCase{"one_letter", "a", true},
                      NameCase{"upper_case_and_digits", "Query2.EXAMPLE", true},
                      NameCase{"dotted_ipv4", "203.0.113.7", true},
                      NameCase{"punycode", "xn--fiqs8s.example", true},
                      NameCase{"253_characters", std::string(253, 'a'), true},
                      NameCase{"blank", "", false}, NameCase{"only_spaces", "   ", false},
                      NameCase{"space_inside", "query host.example", false},
                      NameCase{"tab_inside", "query\thost", false},
                      NameCase{"cr_lf", "query.example\r\nX-Injected: 1", false},
                      NameCase{"lone_lf", "query.example\nhost", false},
                      NameCase{"slash", "query.example/path", false},
                      NameCase{"url", "http://query.example", false},
                      NameCase{"colon_and_port", "query.example:8080", false},
                      NameCase{"non_ascii", "查询.example", false},
                      NameCase{"latin1_letter", "caf\xC3\xA9.example", false},
                      NameCase{"underscore", "query_host.example", false},
                      NameCase{"254_characters", std::string(254, 'a'), false}),
    testing::CaseName());

// `parsed` is empty where the text must be refused. Inside a parsed value, an empty port means
// that the text named none.
struct HostPortCase {
    const char* name;
    const char* text;
    std::optional<HostPort> parsed;
};

class HostPortCases : public ::testing::TestWithParam<HostPortCase> {};

TEST_P(HostPortCases, Parse) {
    const std::optional<HostPort> parsed = ParseHostPort(GetParam().text);
    // This check has to stop the test when it fails: the lines below read the expected value
    // whenever the parsed one is there.
    ASSERT_EQ(parsed.has_value(), GetParam().parsed.has_value());
    if (parsed) {
        EXPECT_EQ(parsed->host, GetParam().parsed->host);
        EXPECT_EQ(parsed->port, GetParam().parsed->port);
    }
}

// Ports run from 1 to 65535, so 65536 is refused and not wrapped round to 0. The brackets round an
// IPv6 address are dropped from the host, and they are required: in a bare ::1 the last colon
// could equally begin a port. Brackets hold nothing but an IPv6 address, and only a port may
// follow them.
INSTANTIATE_TEST_SUITE_P(
    HostPort, HostPortCases,
    ::testing::Values(
        HostPortCase{"name", "q.example", HostPort{"q.example", std::nullopt}},
        HostPortCase{"name_and_port", "q.example:8080", HostPort{"q.example", 8080}},
        HostPortCase{"ipv4_and_port", "127.0.0.1:80", HostPort{"127.0.0.1", 80}},
        HostPortCase{"ipv6", "[::1]", HostPort{"::1", std::nullopt}},
        HostPortCase{"ipv6_and_port", "[2001:db8::7]:65535", HostPort{"2001:db8::7", 65535}},
        HostPortCase{"ipv4_mapped_ipv6", "[::ffff:127.0.0.1]:1", HostPort{"::ffff:127.0.0.1", 1}},
        HostPortCase{"bare_ipv6", "::1", std::nullopt},
        HostPortCase{"port_zero", "q.example:0", std::nullopt},
        HostPortCase{"port_too_large", "q.example:65536", std::nullopt},
        HostPortCase{"port_signed", "q.example:+80", std::nullopt},
        HostPortCase{"port_empty", "q.example:", std::nullopt},
        HostPortCase{"port_not_digits", "q.example:http", std::nullopt},
        HostPortCase{"two_ports", "q.example:80:81", std::nullopt},
        HostPortCase{"open_bracket", "[::1", std::nullopt},
        HostPortCase{"name_in_brackets", "[q.example]:80", std::nullopt},
        HostPortCase{"text_after_brackets", "[::1]x", std::nullopt},
        HostPortCase{"scheme", "http://q.example", std::nullopt},
        HostPortCase{"empty", "", std::nullopt}),
    testing::CaseName());

// The third argument is the default port, and a port equal to it is left out: 80 against 80 gives
// q.example, 8080 against 80 gives q.example:8080. IPv6 keeps its brackets even without a port,
// since ParseHostPort refuses the bare form.
TEST(HostPort, AuthorityBracketsIpv6AndLeavesTheDefaultPortOut) {
    EXPECT_EQ(Authority("q.example", 80, 80), "q.example");
    EXPECT_EQ(Authority("q.example", 8080, 80), "q.example:8080");
    EXPECT_EQ(Authority("::1", 80, 80), "[::1]");
    EXPECT_EQ(Authority("::1", 8443, 80), "[::1]:8443");
}

}  // namespace
}  // namespace quorvin
