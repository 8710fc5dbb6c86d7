// The site from config.ini's [Site] section: what counts as a host (with its scheme and port) and
// as a proxy, what is read where keys are missing or refused, and that the names read go into
// the requests' bytes.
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

// Default-constructed, so the expectations below follow the built-in names without spelling them
// out.
const SiteHosts kBuiltIn;

class SiteHostsTest : public ::testing::Test {
protected:
    // Each call rewrites the same config.ini, so a second call in one test replaces the first
    // content. The stream is closed on return, which puts the bytes on disk before the caller
    // reads the file. Binary mode keeps the line ends and the code page 936 bytes as given.
    fs::path Config(std::string_view bytes) {
        const fs::path file = m_folder.Path() / "config.ini";
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    testing::TemporaryFolder m_folder;
};

// One config.ini and what reading it must give. Cases fill the fields by position, so their order
// matters; the last two have defaults, so a case may stop after its refused values.
struct FileCase {
    const char* name;
    // An engaged but empty string would still make a file, of no bytes; only nullopt leaves it
    // out.
    std::optional<std::string> file;  // no config.ini when empty
    std::optional<SiteHost> portal;   // the built-in one when none
    std::optional<SiteHost> query;
    // Compared as a whole list, so order and number count too.
    std::vector<std::string> refused;  // "key=value"
    std::optional<ProxyServer> proxy = std::nullopt;
    std::string caFile = {};  // under the config's folder, when not empty
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class SiteHostsFile : public SiteHostsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SiteHostsFile, GivesTheNamedHostsAndTheBuiltInOnesElsewhere) {
    const FileCase& c = GetParam();
    // Without a file the path is the same but nothing is there, which must read as the built-in
    // hosts with nothing refused.
    const fs::path config = c.file ? Config(*c.file) : m_folder.Path() / "config.ini";
    // This reader collects refused values and goes on, where ReadSiteHosts throws.
    const SiteHostSettings read = ReadSiteHostSettings(config);
    // A refused host also falls back here: "PortalHost=p.test/x" gives the built-in portal and an
    // entry in the refused list.
    EXPECT_EQ(read.hosts.portal, c.portal.value_or(kBuiltIn.portal));
    EXPECT_EQ(read.hosts.query, c.query.value_or(kBuiltIn.query));
    std::vector<std::string> refused;
    for (const RefusedHostName& r : read.refused) {
        refused.push_back(r.key + "=" + r.value);
    }
    EXPECT_EQ(refused, c.refused);
    // A case that names no proxy demands that none is set, which covers the refused ones.
    EXPECT_EQ(read.hosts.proxy, c.proxy);
    // A relative name is taken from the config's folder, not the working directory:
    // "private-ca.pem" becomes <folder>/private-ca.pem, while "/etc/ssl/private-ca.pem" stays. A
    // blank CAFile gives an empty path and is not refused, unlike a blank PortalHost.
    EXPECT_EQ(read.hosts.caFile, c.caFile.empty()                   ? fs::path()
                                 : fs::path(c.caFile).is_absolute() ? fs::path(c.caFile)
                                                                    : m_folder.Path() / c.caFile);
}

const std::string kTooLong(254, 'q');

INSTANTIATE_TEST_SUITE_P(
    SiteHosts, SiteHostsFile,
    ::testing::Values(
        FileCase{"no_file", std::nullopt, {}, {}, {}},
        FileCase{"no_site_section", "[Car]\r\nCarCode=A12345\r\n", {}, {}, {}},
        FileCase{"both_keys",
                 "[Site]\r\nPortalHost=p.test\r\nQueryHost=203.0.113.7\r\n",
                 SiteHost{"p.test"},
                 SiteHost{"203.0.113.7"},
                 {}},
        FileCase{"portal_alone", "[Site]\r\nPortalHost=p.test\r\n", SiteHost{"p.test"}, {}, {}},
        FileCase{"query_alone", "[Site]\nQueryHost=q.test\n", {}, SiteHost{"q.test"}, {}},
        FileCase{"any_case_and_blanks",
                 "[SITE]\r\n  portalhost = p.test \r\nQUERYHOST=q.test",
                 SiteHost{"p.test"},
                 SiteHost{"q.test"},
                 {}},
        FileCase{"ports",
                 "[Site]\r\nPortalHost=p.test:8080\r\nQueryHost=[::1]:80\r\n",
                 SiteHost{"p.test", 8080},
                 SiteHost{"::1", 80},
                 {}},
        FileCase{"keys_of_another_section", "[Car]\r\nPortalHost=p.test\r\n[Site]\r\n", {}, {}, {}},
        FileCase{"blank_value",
                 "[Site]\r\nPortalHost=\r\nQueryHost=q.test\r\n",
                 {},
                 SiteHost{"q.test"},
                 {"PortalHost="}},
        FileCase{"space_inside", "[Site]\r\nQueryHost=q host\r\n", {}, {}, {"QueryHost=q host"}},
        FileCase{"slash_and_bad_port",
                 "[Site]\r\nPortalHost=p.test/x\r\nQueryHost=q.test:0\r\n",
                 {},
                 {},
                 {"PortalHost=p.test/x", "QueryHost=q.test:0"}},
        // 查询 in code page 936.
        FileCase{"non_ascii",
                 "[Site]\r\nQueryHost=\xB2\xE9\xD1\xAF.test\r\n",
                 {},
                 {},
                 {"QueryHost=查询.test"}},
        FileCase{"too_long",
                 "[Site]\r\nQueryHost=" + kTooLong + "\r\n",
                 {},
                 {},
                 {"QueryHost=" + kTooLong}},
        FileCase{"https_on_its_default_port",
                 "[Site]\r\nPortalHost=HTTPS://p.test/\r\nQueryHost=https://[::1]\r\n",
                 SiteHost{"p.test", 443, Scheme::Https},
                 SiteHost{"::1", 443, Scheme::Https},
                 {}},
        FileCase{"each_host_its_own_scheme_and_port",
                 "[Site]\r\nPortalHost=http://p.test:8080\r\nQueryHost=https://q.test:8443/\r\n",
                 SiteHost{"p.test", 8080},
                 SiteHost{"q.test", 8443, Scheme::Https},
                 {}},
        FileCase{"not_a_scheme_of_ours",
                 "[Site]\r\nPortalHost=ftp://p.test\r\nQueryHost=https://q.test//\r\n",
                 {},
                 {},
                 {"PortalHost=ftp://p.test", "QueryHost=https://q.test//"}},
        FileCase{"scheme_without_a_host",
                 "[Site]\r\nQueryHost=https://\r\n",
                 {},
                 {},
                 {"QueryHost=https://"}},
        FileCase{"proxy_and_ca_file",
                 "[Site]\r\nProxy=proxy.test:3128\r\nCAFile=private-ca.pem\r\n",
                 {},
                 {},
                 {},
                 ProxyServer{"proxy.test", 3128},
                 "private-ca.pem"},
        FileCase{"proxy_as_url_and_absolute_ca_file",
                 "[Site]\r\nproxy=HTTP://[::1]:8080/\r\ncafile=/etc/ssl/private-ca.pem\r\n",
                 {},
                 {},
                 {},
                 ProxyServer{"::1", 8080},
                 "/etc/ssl/private-ca.pem"},
        FileCase{"proxy_refused", "[Site]\r\nProxy=proxy.test\r\n", {}, {}, {"Proxy=proxy.test"}},
        FileCase{"proxy_of_another_scheme",
                 "[Site]\r\nProxy=socks5://proxy.test:1080\r\nCAFile= \r\n",
                 {},
                 {},
                 {"Proxy=socks5://proxy.test:1080"}}),
    testing::CaseName());

// A query is not to go to a site the user did not name: a refused value stops it, said with its
// key and its value.
TEST_F(SiteHostsTest, ARefusedValueIsAnErrorNamingItsKeyAndValue) {
    // The port is not a number. PortalHost is valid, yet the one refused value must fail the whole
    // read.
    const fs::path config = Config("[Site]\r\nQueryHost=q.test:http\r\nPortalHost=p.test\r\n");
    try {
        ReadSiteHosts(config);
        // Reached only when nothing was thrown; otherwise the missing error would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const SiteHostError& error) {
        EXPECT_EQ(error.what(), config.string() +
                                    "：[Site] 中的 QueryHost=\"q.test:http\" 不是主机名、"
                                    "NAME:PORT 或 https://NAME[:PORT]");
        // Key and value are also to be had apart from the message, so a caller need not parse it.
        EXPECT_EQ(error.Refused().key, "QueryHost");
        EXPECT_EQ(error.Refused().value, "q.test:http");
    }
    // The same path with a good value reads normally after the error.
    EXPECT_EQ(ReadSiteHosts(Config("[Site]\r\nQueryHost=q.test\r\n")).query, SiteHost{"q.test"});
    try {
        // The scheme is accepted for a proxy, but the port is missing. The message lists other
        // forms than a host's, without https.
        ReadSiteHosts(Config("[Site]\r\nProxy=http://proxy.test\r\n"));
        ADD_FAILURE() << "no error";
    } catch (const SiteHostError& error) {
        EXPECT_EQ(error.what(), config.string() +
                                    "：[Site] 中的 Proxy=\"http://proxy.test\" 不是 "
                                    "NAME:PORT 或 http://NAME:PORT");
    }
}

TEST_F(SiteHostsTest, TheNamedHostsGoIntoEveryRequestByteForByte) {
    const fs::path config = Config(
        "[Car]\r\nCarCode=a12345\r\n[Site]\r\nPortalHost=portal.quorvin-test.example\r\n"
        "QueryHost=203.0.113.7\r\n");
    using testing::ReadFixture;
    using testing::Reply;
    // Answers are given in the order of the query's requests: an empty one, the vehicle, the list,
    // the detail.
    testing::LoopbackServer server({
        Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        Reply{ReadFixture("pages/vehicle_unprocessed.http")},
        Reply{ReadFixture("pages/violation_list.http")},
        Reply{ReadFixture("pages/violation_detail.http")},
    });
    testing::RecordingView view;
    // A lower-case letter here and a Chinese character in the engine number make the byte
    // comparison cover how inputs are encoded.
    view.plate = "a12345";
    view.engine = "12345六";
    EngineOptions options;
    // The hosts supply the names written into the requests, while the site below is the address
    // connected to. The test therefore needs no name lookup and reaches only the loopback server.
    options.hosts = ReadSiteHosts(config);
    options.site = SiteAddress{"127.0.0.1", server.Port()};
    QueryEngine engine(view, options);
    engine.ResetQuery(view.Inputs());
    ASSERT_TRUE(testing::RunQuery(engine, view));
    const std::vector<std::string> requests = server.Requests();
    // Fatal, since the loop below indexes four requests.
    ASSERT_EQ(requests.size(), 4u);
    for (int stage = 0; stage < 4; ++stage) {
        // Whole requests are compared, so a changed header order or space fails as well. Stage 0
        // is held against request0.http, and a mismatch does not stop the later stages from being
        // checked.
        EXPECT_EQ(requests[stage],
                  ReadFixture("requests/other_hosts/request" + std::to_string(stage) + ".http"))
            << "request " << stage;
    }
}

}  // namespace
}  // namespace quorvin
