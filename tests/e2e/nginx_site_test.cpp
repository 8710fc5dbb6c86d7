// The engine through nginx from Debian, started by the test on loopback as a reverse proxy in
// front of the stand-in site (sending its pages chunked): nginx passes each page on chunked, in
// pieces of its own, and every query shows what it shows against the site directly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "base/text.h"
#include "query/http_answer.h"
#include "query/http_exchange.h"
#include "query/requests.h"
#include "query/site.h"
#include "tests/e2e/site_query.h"
#include "tests/support/answer_shapes.h"
#include "tests/support/nginx_process.h"
#include "tests/support/site_process.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using testing::BodyOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::NginxProcess;
using testing::SiteProcess;
using ::testing::StartsWith;
using Row = testing::RecordingView::Row;

// The sizes of the chunks of a chunked body, as sent, the last one's (0) included.
std::vector<size_t> ChunkSizes(std::string_view body) {
    std::vector<size_t> sizes;
    for (size_t lf = body.find("\r\n"); lf != std::string_view::npos; lf = body.find("\r\n")) {
        sizes.push_back(std::stoul(std::string(body.substr(0, lf)), nullptr, 16));
        if (sizes.back() == 0) {
            break;
        }
        body.remove_prefix(std::min(body.size(), lf + 2 + sizes.back() + 2));
    }
    return sizes;
}

class EngineThroughNginx : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(QUORVIN_NGINX)) {
            GTEST_SKIP() << "no nginx (" << QUORVIN_NGINX
                         << "): scripts/bootstrap test installs it";
        }
        m_plain = std::make_unique<SiteProcess>(QUORVIN_STANDIN_SITE);
        m_chunked = std::make_unique<SiteProcess>(QUORVIN_STANDIN_SITE, 120,
                                                  std::vector<std::string>{"--chunked"});
        m_nginx = std::make_unique<NginxProcess>(QUORVIN_NGINX, m_chunked->Port());
    }

    // The vehicle lookup, framed and encoded as the engine sends it.
    static std::string VehicleLookUp() {
        const std::string body = VehicleBody("11", "A12345", "123456");
        return EncodeCp936(FrameRequest(
            site::kPreviewPage, VehicleHeaders(SiteHosts{}, EncodeCp936(body).size()), body));
    }

    // Declared in the order they start; they stop in the other, nginx first.
    std::unique_ptr<SiteProcess> m_plain;
    std::unique_ptr<SiteProcess> m_chunked;
    std::unique_ptr<NginxProcess> m_nginx;
};

TEST_F(EngineThroughNginx, NginxSendsThePageChunkedInPiecesOfItsOwn) {
    const TransferBounds bounds{5s, 10s};
    const std::string raw =
        Transfer({"127.0.0.1", m_nginx->Port()}, VehicleLookUp(), bounds).answer;
    const std::string direct =
        Transfer({"127.0.0.1", m_plain->Port()}, VehicleLookUp(), bounds).answer;
    const std::string head(raw.substr(0, raw.find("\r\n\r\n")));
    ASSERT_THAT(HeaderValues(raw, "Server"), ElementsAre(StartsWith(" nginx"))) << head;
    EXPECT_THAT(HeaderValues(raw, "Transfer-Encoding"), ElementsAre(" chunked")) << head;
    EXPECT_THAT(HeaderValues(raw, "Content-Length"), IsEmpty()) << head;
    EXPECT_TRUE(SaysChunked(raw));

    const std::vector<size_t> sizes = ChunkSizes(BodyOf(raw));
    ASSERT_GT(sizes.size(), 3u);
    EXPECT_EQ(sizes.back(), 0u);
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 512u);
    EXPECT_NE(BodyOf(raw), BodyOf(direct));
    EXPECT_EQ(BodyOf(DechunkAnswer(raw)), BodyOf(direct));
    EXPECT_THAT(HeaderValues(raw, "Set-Cookie"), ElementsAre(StartsWith(" JSESSIONID=")));
}

TEST_F(EngineThroughNginx, EveryVehicleShowsWhatItShowsDirectly) {
    for (const auto& input : testing::kSampleInputs) {
        SCOPED_TRACE(input.name);
        const testing::SampleQueryResult outcome = RunSampleQuery(m_nginx->Port(), input);
        testing::ExpectSameRowsAndLog(outcome, RunSampleQuery(m_plain->Port(), input));
        EXPECT_EQ(outcome.stage, Stage::Done);
    }
    const testing::SampleQueryResult first =
        RunSampleQuery(m_nginx->Port(), testing::kSampleInputs[0]);
    EXPECT_THAT(first.tables.at(ResultTable::Vehicle),
                ElementsAre(Row{"京A12345", "小型汽车", "蓝色", "2027-06-30", "违法未处理"}));
    EXPECT_THAT(
        first.tables.at(ResultTable::ViolationDetail),
        ElementsAre(Row{"13441", "违反禁令标志指示的", "《道路交通安全法》第90条", "3", "200"}));
    EXPECT_THAT(first.cookie, ::testing::MatchesRegex(" JSESSIONID=[0-9A-F]{32}"));
    EXPECT_THAT(m_nginx->ErrorLog(), ::testing::Not(::testing::HasSubstr("[error]")));
}

}  // namespace
}  // namespace quorvin
