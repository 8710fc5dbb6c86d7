// The stand-in site over loopback, its pages read the way the client scrapes them.
#include "tools/standin-site/standin_site.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <thread>

#include "base/text.h"
#include "query/scraping.h"
#include "tests/support/case_name.h"
#include "tests/support/gbt2260.h"
#include "tools/standin-site/huge_cells.h"
#include "tools/standin-site/sample_vehicles.h"

namespace quorvin::standin {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPreview = "/jgjww/wzcx/wzcx_preview.jsp";
constexpr const char* kResult = "/jgjww/wzcx/wzcx_result.jsp";

// Keeps the body twice: line breaks are checked on the bytes as sent, while the scrapers read the
// decoded page.
struct Answer {
    int status = 0;
    std::string contentType;
    std::string setCookie;  // the first Set-Cookie header
    std::string bytes;      // the body as sent
    std::string page;       // the body decoded to UTF-8
};

// Every line break is CR LF.
bool OnlyCrLf(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A line feed at the very start has no CR before it and fails; testing i first also avoids
        // reading before the first byte. A CR on its own is not looked for.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            return false;
        }
    }
    return true;
}

// Gives each test a fresh site on its own port and thread, and helpers that send requests as the
// client does.
class StandinSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The site is built here and not in the constructor because Options is virtual: during
        // base construction a derived override would not be called yet. That is also why m_site is
        // an optional.
        m_site.emplace(m_log, Options());
        m_port = m_site->Bind(0);
        // Bind gives -1 when it fails. A fatal failure here skips the test body, but TearDown
        // still runs, with m_thread not started.
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_site->Serve(); });
        ASSERT_TRUE(m_site->WaitUntilServing(10s));
    }
    // How the site answers.
    virtual SiteOptions Options() const { return {}; }
    void TearDown() override { StopSite(); }

    // May run twice, since a test can stop the site early and TearDown stops it again. The
    // joinable check covers that second call and a SetUp that ended before the thread started.
    void StopSite() {
        m_site->Stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // A GET when `body` is empty, else a POST of a form; `session` goes out as the client
    // sends it, "Cookie:" and two blanks before the name.
    Answer Send(const std::string& path, const std::string& body = "",
                const std::string& session = "") {
        httplib::Client client("127.0.0.1", m_port);
        client.set_connection_timeout(5s);
        client.set_read_timeout(5s);
        httplib::Headers headers;
        if (!session.empty()) {
            // The blank at the start of the value joins the one the library writes after the
            // colon, which makes the two blanks.
            headers.emplace("Cookie", " JSESSIONID=" + session);
        }
        const auto result =
            body.empty() ? client.Get(path, headers)
                         : client.Post(path, headers, body, "application/x-www-form-urlencoded");
        // Records the failure without ending the test; the caller goes on with an empty Answer
        // whose status is 0.
        if (!result) {
            ADD_FAILURE() << "no answer to " << path;
            return {};
        }
        return Answer{result->status, result->get_header_value("Content-Type"),
                      result->get_header_value("Set-Cookie"), result->body,
                      DecodeCp936(result->body)};
    }

    // The values go into the form as they are, without percent-encoding, so a test can pass raw
    // CP936 bytes.
    Answer LookUp(const std::string& sf, const std::string& carno, const std::string& fdjh) {
        return Send(kPreview, "sf=" + sf + "&carno=" + carno + "&fdjh=" + fdjh);
    }

    // The session id of a vehicle page's cookie.
    static std::string SessionOf(const Answer& vehicle) {
        // The added semicolon closes the id even when the cookie has no attributes after it.
        return ExtractBetween("JSESSIONID=", ";", vehicle.setCookie + ";");
    }

    std::ostringstream m_log;
    std::optional<StandinSite> m_site;
    int m_port = 0;
    std::thread m_thread;
};

// Expected texts are the scrapers' output, in which 、 follows each cell. The defaults from
// violation on fit a vehicle of normal status, whose row stops after the vehicle text.
struct SampleCase {
    const char* name;
    const char* sf;
    const char* carno;  // as typed, case and all
    const char* fdjh;
    const char* plateText;
    const char* vehicle;         // the cleaned vehicle row
    const char* violation = "";  // the cleaned first violation; empty when the status is normal
    const char* detailPath = "";
    const char* detail = "";  // the cleaned detail cells
    size_t violations = 0;    // rows of the list
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.name;
}

// StandinSiteTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SampleVehicleTest : public StandinSiteTest,
                          public ::testing::WithParamInterface<SampleCase> {};

// Walks the client's path: look up the vehicle, post its hidden values for the list, then fetch
// the first violation's detail. Each step uses what an earlier answer supplied, and the session
// from the first page goes with both later requests.
TEST_P(SampleVehicleTest, ServesEveryPageTheClientScrapes) {
    const SampleCase& c = GetParam();
    const Answer vehicle = LookUp(c.sf, c.carno, c.fdjh);
    EXPECT_EQ(vehicle.status, 200);
    EXPECT_EQ(vehicle.contentType, "text/html; charset=GBK");
    EXPECT_TRUE(OnlyCrLf(vehicle.bytes));
    EXPECT_GT(vehicle.page.find(c.plateText), vehicle.page.find("<TR>"));
    EXPECT_EQ(ScrapeVehicle(vehicle.page, c.plateText), c.vehicle);
    const HiddenFormValues hidden = ScrapeHiddenFormValues(vehicle.page);
    // The page must give the plate in upper case however it was typed: c24680 comes back as
    // C24680.
    EXPECT_EQ(hidden.hphm, AsciiUpper(c.carno));
    EXPECT_EQ(hidden.fdjh, c.fdjh);
    EXPECT_TRUE(vehicle.setCookie.starts_with("JSESSIONID=")) << vehicle.setCookie;
    EXPECT_TRUE(vehicle.setCookie.ends_with("; Path=/")) << vehicle.setCookie;
    // A vehicle of normal status has no list or detail to follow, so its case ends here.
    if (*c.violation == '\0') {
        return;
    }
    const std::string session = SessionOf(vehicle);
    // Apart from sf, the fields come from the scraped page and not from the row, so a wrong hidden
    // value would also break the list request.
    const std::string form = std::string("sf=") + c.sf + "&fdjh=" + hidden.fdjh +
                             "&hpzl=" + hidden.hpzl + "&hphm=" + hidden.hphm +
                             "&yxqz=" + hidden.yxqz;
    const Answer list = Send(kResult, form, session);
    EXPECT_TRUE(OnlyCrLf(list.bytes));
    const auto violations = ScrapeViolationList(list.page);
    ASSERT_TRUE(violations);
    EXPECT_EQ(violations->size(), c.violations);
    EXPECT_EQ(violations->front().violation, c.violation);
    EXPECT_EQ(violations->front().detailPath, c.detailPath);

    // The scraped path is relative to the directory of the other pages, hence the prefix.
    const Answer detail = Send(std::string("/jgjww/wzcx/") + c.detailPath, "", session);
    EXPECT_TRUE(OnlyCrLf(detail.bytes));
    EXPECT_EQ(ScrapeViolationDetail(detail.page), c.detail);
}

// Cleaning runs date and time together, so 2026-11-02 and 08:15 read 2026-11-0208:15. The third
// row also has its detail cells in another order, starting with the behaviour and not the code,
// and its list has two rows of which the first is compared.
INSTANTIATE_TEST_SUITE_P(
    StandinSite, SampleVehicleTest,
    ::testing::Values(
        SampleCase{
            "unprocessed", "11", "A12345", "123456", "京A12345",
            "小型汽车、蓝色、2027-06-30、违法未处理、",
            "1、2026-11-0208:15、长安街与府右街交叉口、违反禁令标志指示的、未处理、",
            "wzcx_detail.jsp?id=110001",
            "违法代码：13441、违法行为：违反禁令标志指示的、处罚依据：《道路交通安全法》第90条、"
            "违法积分：3、罚款金额：200、",
            1},
        SampleCase{"normal_status", "31", "B67890", "654321", "沪B67890",
                   "小型汽车、白色、2026-12-31、正常、"},
        SampleCase{
            "detail_cells_reordered_plate_in_lower_case", "44", "c24680", "135790", "粤C24680",
            "小型汽车、黑色、2028-03-31、违法未处理、",
            "1、2026-10-2114:32、珠海大道与九洲大道交叉口、驾驶机动车违反道路交通信号灯通行的、"
            "未处理、",
            "wzcx_detail.jsp?id=440001",
            "违法行为：驾驶机动车违反道路交通信号灯通行的、违法代码：16250、罚款金额：200、"
            "处罚依据：《道路交通安全法》第90条、违法积分：6、",
            2},
        SampleCase{
            "five_violations", "32", "E13579", "975310", "苏E13579",
            "大型汽车、黄色、2027-09-30、违法未处理、",
            "1、2026-11-2807:50、中山北路与湖南路交叉口、机动车不按规定车道行驶的、未处理、",
            "wzcx_detail.jsp?id=320001",
            "违法代码：12080、违法行为：机动车不按规定车道行驶的、处罚依据：《道路交通安全法》"
            "第90条、违法积分：2、罚款金额：100、",
            5}),
    quorvin::testing::CaseName());

struct UnknownCase {
    const char* name;
    const char* body;
};

void PrintTo(const UnknownCase& c, std::ostream* os) {
    *os << c.name;
}

class UnknownVehicleTest : public StandinSiteTest,
                           public ::testing::WithParamInterface<UnknownCase> {};

// Not finding a vehicle is an ordinary page with status 200, told apart by its text. It must
// neither start a session nor repeat the plate.
TEST_P(UnknownVehicleTest, GetsTheNotFoundPageWithoutThePlate) {
    const Answer answer = Send(kPreview, GetParam().body);
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.page.find("没有找到"), std::string::npos);
    // Upper-casing the page first also catches the plate echoed in lower case.
    EXPECT_EQ(AsciiUpper(answer.page).find("A12345"), std::string::npos);
    EXPECT_EQ(answer.setCookie, "");
}

// The rows vary one field at a time from a request that would succeed. In the last, %35 is the
// code for 5, so decoding it would give the known plate A12345; the expected miss shows that the
// site must take the characters literally.
INSTANTIATE_TEST_SUITE_P(
    StandinSite, UnknownVehicleTest,
    ::testing::Values(UnknownCase{"wrong_engine", "sf=11&carno=A12345&fdjh=123457"},
                      UnknownCase{"province_of_another_plate", "sf=31&carno=A12345&fdjh=123456"},
                      UnknownCase{"no_province", "sf=&carno=A12345&fdjh=123456"},
                      UnknownCase{"unknown_plate", "sf=11&carno=A12346&fdjh=123456"},
                      UnknownCase{"percent_encoded_plate", "sf=11&carno=A1234%35&fdjh=123456"}),
    quorvin::testing::CaseName());

TEST_F(StandinSiteTest, ServesListAndDetailOnlyWithinTheVehiclesSession) {
    const std::string form = "sf=11&fdjh=123456&hpzl=02&hphm=A12345&yxqz=2027-06-30";
    const std::string session = SessionOf(LookUp("11", "A12345", "123456"));
    const std::string other = SessionOf(LookUp("44", "C24680", "135790"));
    ASSERT_NE(session, other);
    // Shows that this form works with the right session, so the refusals below come from the
    // session or the id and not from the form.
    ASSERT_TRUE(ScrapeViolationList(Send(kResult, form, session).page));

    // For the list: no cookie, an id not handed out here, and another vehicle's session. For the
    // detail: no cookie, another vehicle's session, and a valid session asking for the other
    // vehicle's violation.
    const std::vector<Answer> refused = {
        Send(kResult, form),
        Send(kResult, form, "0123456789ABCDEF0123456789ABCDEF"),
        Send(kResult, form, other),
        Send("/jgjww/wzcx/wzcx_detail.jsp?id=110001"),
        Send("/jgjww/wzcx/wzcx_detail.jsp?id=110001", "", other),
        Send("/jgjww/wzcx/wzcx_detail.jsp?id=440001", "", session),
    };
    // Neither scraper may find anything in a refusal, whichever page was asked for.
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_FALSE(ScrapeViolationList(refused[i].page)) << "answer " << i;
        EXPECT_FALSE(ScrapeViolationDetail(refused[i].page)) << "answer " << i;
    }
    // The first refusal, sent without a cookie, must also show the message that the session has
    // expired.
    EXPECT_NE(refused[0].page.find("会话已过期，请重新查询。"), std::string::npos);
}

// With --cell-bytes, two cells of each page are each their own text repeated up to that many
// bytes on the page: the vehicle's plate type and colour, the violation's place and handling
// state, its detail's code and legal basis.
class HugeCellSiteTest : public StandinSiteTest {
protected:
    static constexpr std::size_t kCellBytes = 1000;
    // SetUp calls this before building the site, so the inherited tests' helpers talk to a site
    // with long cells.
    SiteOptions Options() const override { return {.cellBytes = kCellBytes}; }
};

TEST_F(HugeCellSiteTest, MakesTheLongCellsThatLong) {
    const Answer vehicle = LookUp("11", "A12345", "123456");
    // Just the first two cells grow; the date and the status keep their usual text.
    EXPECT_EQ(ScrapeVehicle(vehicle.page, "京A12345"), Repeated("小型汽车", kCellBytes) + "、" +
                                                           Repeated("蓝色", kCellBytes) +
                                                           "、2027-06-30、违法未处理、");
    // The limit counts CP936 bytes. 小型汽车 takes 8, so 125 copies fill 1000 exactly; in UTF-8 the
    // same copies would take 1500.
    EXPECT_EQ(EncodeCp936(Repeated("小型汽车", kCellBytes)).size(), kCellBytes);
    // The fields stand in another order than in the session test's form, and the list must come
    // back all the same.
    const auto list = ScrapeViolationList(
        Send(kResult, "sf=11&hpzl=02&hphm=A12345&fdjh=123456&yxqz=2027-06-30", SessionOf(vehicle))
            .page);
    ASSERT_TRUE(list && list->size() == 1u);
    EXPECT_EQ(list->front().violation,
              "1、2026-11-0208:15、" + Repeated("长安街与府右街交叉口", kCellBytes) +
                  "、违反禁令标志指示的、" + Repeated("未处理", kCellBytes) + "、");
    // Follows the path scraped from the list, which also shows that the long cells before it did
    // not disturb the link.
    const auto detail = ScrapeViolationDetail(
        Send("/jgjww/wzcx/" + list->front().detailPath, "", SessionOf(vehicle)).page);
    ASSERT_TRUE(detail);
    EXPECT_EQ(*detail, "违法代码：" + Repeated("13441", kCellBytes) +
                           "、违法行为：违反禁令标志指示的、处罚依据：" +
                           Repeated("《道路交通安全法》第90条", kCellBytes) +
                           "、违法积分：3、罚款金额：200、");
}

TEST(StandinProvinces, EveryAbbreviationHasItsRegionCode) {
    for (const auto& province : quorvin::testing::kGbt2260Provinces) {
        EXPECT_EQ(ProvinceCode(province.abbreviation), province.code) << province.name;
    }
    // A text that is no province abbreviation gives an empty code.
    EXPECT_EQ(ProvinceCode("A"), "");
}

// The fixture's site still holds m_port, so a second site has to report the failure through Bind's
// result.
TEST_F(StandinSiteTest, RefusesAPortInUse) {
    std::ostringstream log;
    StandinSite second(log);
    EXPECT_EQ(second.Bind(m_port), -1);
}

// The three variants differ in the blanks between the closing quote and style: none, one and two.
// This vehicle's detail page must contain them all, so that scraping it exercises each.
TEST_F(StandinSiteTest, ReorderedDetailUsesEveryValueCellVariant) {
    const std::string session = SessionOf(LookUp("44", "C24680", "135790"));
    const std::string page = Send("/jgjww/wzcx/wzcx_detail.jsp?id=440001", "", session).page;
    for (const char* gap : {"'ff9900'\"style=", "'ff9900'\" style=", "'ff9900'\"  style="}) {
        EXPECT_NE(page.find(gap), std::string::npos) << gap;
    }
}

TEST_F(StandinSiteTest, LogsEachRequestWithItsDecodedForm) {
    EXPECT_EQ(Send("/portals/0/weifachaxun/wfchaxun.htm").status, 200);
    // The two bytes are 京 in CP936, and the log must show it decoded to UTF-8. The literal is
    // split because a hex escape takes every hex digit that follows, so the 1 and 2 would become
    // part of it. No such vehicle is needed, as the request is logged either way.
    LookUp("11", "A12345",
           "\xBE\xA9"
           "12");
    // Joins the serving thread before the log is read, so that both entries are complete and
    // nothing writes to the stream meanwhile.
    StopSite();
    const std::string log = m_log.str();
    EXPECT_NE(log.find("GET /portals/0/weifachaxun/wfchaxun.htm"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /jgjww/wzcx/wzcx_preview.jsp sf=11&carno=A12345&fdjh=京12"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace quorvin::standin
