// The site's host names from config.ini's [Site] section: what counts as a host name, what is
// read where keys are missing or refused, and that the names read go into the requests' bytes.
#include "settings/site_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "query/query_engine.h"
#include "tests/support/case_name.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"
#include "tests/support/temporary_folder.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

const SiteHosts kBuiltIn;

struct NameCase {
    const char* name;
    std::string host;
    bool valid;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class HostNameCase : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostNameCase, IsTakenOnlyWhenItIsAHostName) {
    EXPECT_EQ(IsHostName(GetParam().host), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    SiteHosts, HostNameCase,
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

class SiteHostsTest : public ::testing::Test {
protected:
    fs::path Config(std::string_view bytes) {
        const fs::path file = m_folder.Path() / "config.ini";
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    testing::TemporaryFolder m_folder;
};

struct FileCase {
    const char* name;
    std::optional<std::string> file;  // no config.ini when empty
    std::string portal;
    std::string query;
    std::vector<std::string> refused;  // "key=value"
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class SiteHostsFile : public SiteHostsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SiteHostsFile, GivesTheNamedHostsAndTheBuiltInOnesElsewhere) {
    const FileCase& c = GetParam();
    const fs::path config = c.file ? Config(*c.file) : m_folder.Path() / "config.ini";
    const SiteHostSettings read = ReadSiteHostSettings(config);
    EXPECT_EQ(read.hosts.portal, c.portal.empty() ? kBuiltIn.portal : c.portal);
    EXPECT_EQ(read.hosts.query, c.query.empty() ? kBuiltIn.query : c.query);
    std::vector<std::string> refused;
    for (const RefusedHostName& r : read.refused) {
        refused.push_back(r.key + "=" + r.value);
    }
    EXPECT_EQ(refused, c.refused);
}

const std::string kTooLong(254, 'q');

INSTANTIATE_TEST_SUITE_P(
    SiteHosts, SiteHostsFile,
    ::testing::Values(
        FileCase{"no_file", std::nullopt, "", "", {}},
        FileCase{"no_site_section", "[Car]\r\nCarCode=A12345\r\n", "", "", {}},
        FileCase{"both_keys",
                 "[Site]\r\nPortalHost=p.test\r\nQueryHost=203.0.113.7\r\n",
                 "p.test",
                 "203.0.113.7",
                 {}},
        FileCase{"portal_alone", "[Site]\r\nPortalHost=p.test\r\n", "p.test", "", {}},
        FileCase{"query_alone", "[Site]\nQueryHost=q.test\n", "", "q.test", {}},
        FileCase{"any_case_and_blanks",
                 "[SITE]\r\n  portalhost = p.test \r\nQUERYHOST=q.test",
                 "p.test",
                 "q.test",
                 {}},
        FileCase{"keys_of_another_section", "[Car]\r\nPortalHost=p.test\r\n[Site]\r\n", "", "", {}},
        FileCase{"blank_value",
                 "[Site]\r\nPortalHost=\r\nQueryHost=q.test\r\n",
                 "",
                 "q.test",
                 {"PortalHost="}},
        FileCase{"space_inside", "[Site]\r\nQueryHost=q host\r\n", "", "", {"QueryHost=q host"}},
        FileCase{"slash_and_colon",
                 "[Site]\r\nPortalHost=p.test/x\r\nQueryHost=q.test:80\r\n",
                 "",
                 "",
                 {"PortalHost=p.test/x", "QueryHost=q.test:80"}},
        // 查询 in code page 936.
        FileCase{"non_ascii",
                 "[Site]\r\nQueryHost=\xB2\xE9\xD1\xAF.test\r\n",
                 "",
                 "",
                 {"QueryHost=查询.test"}},
        FileCase{"too_long",
                 "[Site]\r\nQueryHost=" + kTooLong + "\r\n",
                 "",
                 "",
                 {"QueryHost=" + kTooLong}}),
    testing::CaseName());

// A query is not to go to a site the user did not name: a refused value stops it, said with its
// key and its value.
TEST_F(SiteHostsTest, ARefusedValueIsAnErrorNamingItsKeyAndValue) {
    const fs::path config = Config("[Site]\r\nQueryHost=q.test:8080\r\nPortalHost=p.test\r\n");
    try {
        ReadSiteHosts(config);
        ADD_FAILURE() << "no error";
    } catch (const SiteHostError& error) {
        EXPECT_EQ(error.what(),
                  config.string() + ": [Site] QueryHost=\"q.test:8080\" is not a host name");
    }
    EXPECT_EQ(ReadSiteHosts(Config("[Site]\r\nQueryHost=q.test\r\n")).query, "q.test");
}

TEST_F(SiteHostsTest, TheNamedHostsGoIntoEveryRequestByteForByte) {
    const fs::path config = Config(
        "[Car]\r\nCarCode=a12345\r\n[Site]\r\nPortalHost=portal.quorvin-test.example\r\n"
        "QueryHost=203.0.113.7\r\n");
    using testing::ReadFixture;
    using testing::Reply;
    testing::LoopbackServer server({
        Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        Reply{ReadFixture("pages/vehicle_unprocessed.http")},
        Reply{ReadFixture("pages/violation_list.http")},
        Reply{ReadFixture("pages/violation_detail.http")},
    });
    testing::RecordingView view;
    view.plate = "a12345";
    view.engine = "12345六";
    EngineOptions options;
    options.hosts = ReadSiteHosts(config);
    options.site = SiteAddress{"127.0.0.1", server.Port()};
    QueryEngine engine(view, options);
    engine.ResetQuery(view.Inputs());
    ASSERT_TRUE(testing::RunQuery(engine, view));
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_EQ(requests[stage],
                  ReadFixture("requests/other_hosts/request" + std::to_string(stage) + ".http"))
            << "request " << stage;
    }
}

}  // namespace
}  // namespace quorvin
