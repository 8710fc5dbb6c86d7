// The pages taken apart as pure functions: markers, cuts and the values for later requests.
#include "query/scraping.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/fixtures.h"

namespace quorvin {
namespace {

using testing::FixturePage;
using testing::Replaced;

struct ExtractCase {
    const char* name;
    std::string start, end, text, expected;
};

class ExtractBetweenCases : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetweenCases, Extracts) {
    const auto& c = GetParam();
    EXPECT_EQ(ExtractBetween(c.start, c.end, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scraping, ExtractBetweenCases,
    ::testing::Values(ExtractCase{"between", "<b>", "</b>", "x<b>bold</b>y", "bold"},
                      ExtractCase{"first start, first end after it", "[", "]", "] [a] [b]", "a"},
                      ExtractCase{"right-trimmed only", "[", "]", "[  a \r\n]", "  a"},
                      ExtractCase{"end directly after start", "[", "]", "[]", ""},
                      ExtractCase{"end only before start", "[", "]", "] [", ""},
                      ExtractCase{"start missing", "[", "]", "a]", ""},
                      ExtractCase{"case-sensitive", "</TR", "x", "</tr>x", ""},
                      ExtractCase{"Chinese markers", "号码：", "。", "号码：京A1。", "京A1"}),
    testing::CaseName());

struct CookieCase {
    const char* name;
    std::string answer;
    std::string cookie;
};

class SessionCookieCases : public ::testing::TestWithParam<CookieCase> {};

TEST_P(SessionCookieCases, Scrapes) {
    const auto& c = GetParam();
    EXPECT_EQ(ScrapeSessionCookie(c.answer), c.cookie);
}

const std::string kOk = "HTTP/1.1 200 OK\r\n";

INSTANTIATE_TEST_SUITE_P(
    Scraping, SessionCookieCases,
    ::testing::Values(
        CookieCase{"one cookie", kOk + "Set-Cookie: JSESSIONID=4F2A9C; Path=/\r\n\r\n",
                   " JSESSIONID=4F2A9C"},
        CookieCase{"a balancer's cookie first",
                   kOk + "Set-Cookie: LBROUTE=node1; Path=/\r\nServer: x\r\n"
                         "Set-Cookie: JSESSIONID=4F2A9C; Path=/\r\n\r\n",
                   " LBROUTE=node1; JSESSIONID=4F2A9C"},
        CookieCase{"names in any case", kOk + "set-cookie: a=1\r\nSET-COOKIE: b=2\r\n\r\n",
                   " a=1; b=2"},
        CookieCase{"no blank after the colon", kOk + "Set-Cookie:a=1\r\nSet-Cookie:b=2\r\n\r\n",
                   "a=1; b=2"},
        CookieCase{"later ones lose their blanks",
                   kOk + "Set-Cookie:\t a=1 ;x\r\nSet-Cookie: \t b=2 \t; x\r\n\r\n", "\t a=1; b=2"},
        CookieCase{"duplicate names kept in order",
                   kOk + "Set-Cookie: a=1\r\nSet-Cookie: a=2; Path=/\r\n\r\n", " a=1; a=2"},
        CookieCase{"blank values left out",
                   kOk + "Set-Cookie: ; Path=/\r\nSet-Cookie: a=1\r\nSet-Cookie:\r\n\r\n", " a=1"},
        CookieCase{"LF-only line ends", "HTTP/1.1 200 OK\nSet-Cookie: a=1\nSet-Cookie: b=2\n\n",
                   " a=1; b=2"},
        CookieCase{"a lone CR ends the value", kOk + "Set-Cookie: a=1\rInjected: 1\r\n\r\n",
                   " a=1"},
        CookieCase{"no cookie", kOk + "Server: x\r\n\r\n", ""},
        CookieCase{"headers named alike",
                   kOk + "Set-Cookie2: a=1\r\nX-Set-Cookie: b=2\r\nSet-Cookie : c=3\r\n\r\n", ""},
        CookieCase{"Set-Cookie in the body", kOk + "\r\nSet-Cookie: a=1; Path=/\r\n", ""},
        CookieCase{"Set-Cookie in the status line", "Set-Cookie: a=1\r\n\r\n", ""}),
    testing::CaseName());

TEST(Scraping, EachPageGivesItsTextAndValues) {
    const std::string vehicle = FixturePage("vehicle_unprocessed.http");
    EXPECT_EQ(ScrapeVehicle(vehicle, "京A12345"), "小型汽车、蓝色、2027-06-30、违法未处理、");
    const HiddenFormValues hidden = ScrapeHiddenFormValues(vehicle);
    EXPECT_EQ(hidden.hpzl, "02");
    EXPECT_EQ(hidden.hphm, "A12345");
    EXPECT_EQ(hidden.fdjh, "12345六");
    EXPECT_EQ(hidden.yxqz, "2027-06-30");
    EXPECT_EQ(ScrapeSessionCookie(vehicle), " JSESSIONID=4F2A9C");

    const auto list = ScrapeViolationList(FixturePage("violation_list.http"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->violation, "1、2026-11-0208:15、南站停车场Ⅱ区、违反禁令标志指示的、未处理、");
    EXPECT_EQ(list->detailPath, "wzcx_detail.jsp?id=1");

    EXPECT_EQ(ScrapeViolationDetail(FixturePage("violation_detail.http")),
              "违法代码：13441、违法行为：违反禁令标志指示的、处罚依据：《道路交通安全法》第90条、"
              "违法积分：3、罚款金额：200、");
}

TEST(Scraping, APageWithoutItsMarkerIsNotRecognised) {
    EXPECT_FALSE(ScrapeVehicle(FixturePage("vehicle_unprocessed.http"), "京A12346"));
    EXPECT_FALSE(ScrapeViolationList(
        Replaced(FixturePage("violation_list.http"), "积 分 违 法 信 息", "积分违法信息")));
    EXPECT_FALSE(ScrapeViolationDetail(FixturePage("violation_list.http")));
    EXPECT_FALSE(ScrapeViolationDetail(""));
}

}  // namespace
}  // namespace quorvin
