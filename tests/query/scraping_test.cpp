// The pages taken apart as pure functions: markers, cuts and the values for later requests.
#include "query/scraping.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/case_name.h"
#include "tests/support/fixtures.h"

namespace quorvin {
namespace {

using testing::FixturePage;
using testing::Replaced;

struct ExtractCase {
    const char* name;
    // `expected` is empty both when a marker is missing and when nothing stands between the two,
    // as the function gives the same result for either.
    std::string start, end, text, expected;
};

class ExtractBetweenCases : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetweenCases, Extracts) {
    const auto& c = GetParam();
    // The markers come first and the text last; all are strings, so the compiler would not notice
    // a swapped order.
    EXPECT_EQ(ExtractBetween(c.start, c.end, c.text), c.expected);
}

// The end marker is looked for only after the start marker: in "] [a] [b]" the leading bracket is
// passed over and the result is "a". Blanks and line ends are cut from the right side alone, so "[
// a \r\n]" gives "  a". Markers match with their case.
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
    // A raw answer from its status line on. Only the headers between that line and the first empty
    // line may yield cookies.
    std::string answer;
    // The values joined by "; ", each cut at its first semicolon. The first keeps the blanks that
    // followed its colon, hence the leading blank in many cases; later ones are trimmed on both
    // sides.
    std::string cookie;
};

class SessionCookieCases : public ::testing::TestWithParam<CookieCase> {};

TEST_P(SessionCookieCases, Scrapes) {
    const auto& c = GetParam();
    EXPECT_EQ(ScrapeSessionCookie(c.answer), c.cookie);
}

// Only the status line: each case adds its own headers and the empty line that ends them.
const std::string kOk = "HTTP/1.1 200 OK\r\n";

// A name set again takes over the place of the earlier value: a=1, b=2, a=3 gives " a=3; b=2".
// After a deletion the name has lost its place, so setting it once more puts it last: " b=2; a=3".
// Max-Age deletes only when it is a number not above zero, so "0x" keeps the cookie, and where the
// attribute is repeated the last one counts. Values without a name are neither replaced nor
// deleted.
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
        CookieCase{"a name set twice",
                   kOk + "Set-Cookie: JSESSIONID=stale; Path=/\r\n"
                         "Set-Cookie: JSESSIONID=8229AB; Path=/\r\n\r\n",
                   " JSESSIONID=8229AB"},
        CookieCase{"a name set twice with another between",
                   kOk + "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nSet-Cookie: a=3\r\n\r\n",
                   " a=3; b=2"},
        CookieCase{"the first set again keeps the later line's blanks",
                   kOk + "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nSet-Cookie:a=3\r\n\r\n",
                   "a=3; b=2"},
        CookieCase{"names compared with their case",
                   kOk + "Set-Cookie: a=1\r\nSet-Cookie: A=2\r\n\r\n", " a=1; A=2"},
        CookieCase{"Max-Age=0 deletes",
                   kOk + "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nSet-Cookie: a=; Max-Age=0\r\n\r\n",
                   " b=2"},
        CookieCase{"Max-Age=-1 deletes",
                   kOk + "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\n"
                         "Set-Cookie: b=2; Path=/; Max-Age=-1\r\n\r\n",
                   " a=1"},
        CookieCase{"Max-Age=0 for a name never set",
                   kOk + "Set-Cookie: a=1; Max-Age=0\r\nSet-Cookie: b=2\r\n\r\n", " b=2"},
        CookieCase{"the attribute in any case",
                   kOk + "Set-Cookie: a=1\r\nSet-Cookie: a=x; max-age = 0\r\n\r\n", ""},
        CookieCase{"a name set again after its deletion",
                   kOk + "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nSet-Cookie: a=; MAX-AGE=0\r\n"
                         "Set-Cookie: a=3\r\n\r\n",
                   " b=2; a=3"},
        CookieCase{"a Max-Age above zero or no number keeps it",
                   kOk + "Set-Cookie: a=1; Max-Age=3600\r\nSet-Cookie: b=2; Max-Age=0x\r\n"
                         "Set-Cookie: c=3; Max-Age=0; Max-Age=60\r\n\r\n",
                   " a=1; b=2; c=3"},
        CookieCase{"values without a name kept as they came",
                   kOk + "Set-Cookie: token\r\nSet-Cookie: token; Max-Age=0\r\n\r\n",
                   " token; token"},
        CookieCase{"a folded Set-Cookie", kOk + "Set-Cookie:\r\n JSESSIONID=4F2A9C; Path=/\r\n\r\n",
                   " JSESSIONID=4F2A9C"},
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

// An answer of the largest size read may hold a million Set-Cookie lines: each is kept or
// replaced by its name at once, never by a search through those before it.
TEST(Scraping, AHundredThousandCookiesAreKeptEachByItsName) {
    // With 200,000 header lines in all, a search through the earlier names for each line would
    // take about ten billion comparisons.
    constexpr int kCookies = 100'000;
    std::string answer = "HTTP/1.1 200 OK\r\n";
    std::string expected;
    for (int i = 0; i < kCookies; ++i) {
        answer += "Set-Cookie: c" + std::to_string(i) + "=x\r\n";
        // The order is that of the first round while the value y is that of the second, since a
        // replacement keeps its place. Only the first cookie has the bare leading blank.
        expected += (i == 0 ? " c" : "; c") + std::to_string(i) + "=y";
    }
    for (int i = 0; i < kCookies; ++i) {
        answer += "Set-Cookie: c" + std::to_string(i) + "=y\r\n";  // each set again
    }
    // The empty line that ends the headers is added here, after both rounds.
    EXPECT_EQ(ScrapeSessionCookie(answer + "\r\n"), expected);
}

TEST(Scraping, EachPageGivesItsTextAndValues) {
    const std::string vehicle = FixturePage("vehicle_unprocessed.http");
    // The plate with its province is the marker that identifies the page. Each field of the text
    // ends in 、, the last one included.
    EXPECT_EQ(ScrapeVehicle(vehicle, "京A12345"), "小型汽车、蓝色、2027-06-30、违法未处理、");
    const HiddenFormValues hidden = ScrapeHiddenFormValues(vehicle);
    EXPECT_EQ(hidden.hpzl, "02");
    // The hidden plate lacks the province, unlike the one the page is recognised by.
    EXPECT_EQ(hidden.hphm, "A12345");
    EXPECT_EQ(hidden.fdjh, "12345六");
    EXPECT_EQ(hidden.yxqz, "2027-06-30");
    EXPECT_EQ(ScrapeSessionCookie(vehicle), " JSESSIONID=4F2A9C");

    const auto list = ScrapeViolationList(FixturePage("violation_list.http"));
    // The list is an optional, empty for a page not recognised, so it must be checked before it is
    // dereferenced.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    // Blanks inside a field are dropped, which joins the date and the hour.
    EXPECT_EQ(list->front().violation,
              "1、2026-11-0208:15、南站停车场Ⅱ区、违反禁令标志指示的、未处理、");
    EXPECT_EQ(list->front().detailPath, "wzcx_detail.jsp?id=1");

    // Here each value keeps its label, separated by ： from it and by 、 from the next field.
    EXPECT_EQ(ScrapeViolationDetail(FixturePage("violation_detail.http")),
              "违法代码：13441、违法行为：违反禁令标志指示的、处罚依据：《道路交通安全法》第90条、"
              "违法积分：3、罚款金额：200、");
}

// A list page as the site writes it, with a row for each of `rows`: number, time, place, act,
// and the detail link's id (none: the row has no link).
struct ListRow {
    std::string number, time, place, act;
    std::optional<std::string> id;
};

std::string ListPage(const std::vector<ListRow>& rows) {
    // The title is written with blanks between its characters, and the scraper recognises the page
    // only in that form.
    std::string page =
        "HTTP/1.1 200 OK\r\n\r\n<table><tr><td>积 分 违 法 信 息</td></tr></table>\r\n"
        "<table><tr><td><table>\r\n";
    for (const ListRow& row : rows) {
        // Without an id the act stands in the cell as plain text, so the row offers neither a path
        // nor the link's markup to cut at.
        const std::string link =
            row.id ? "<a href=\"#\" onclick=\"MM_openBrWindow('wzcx_detail.jsp?id=" + *row.id +
                         "','detail','')\" style=\"text-decoration: underline;color:#800080;\" >" +
                         row.act + "</a>"
                   : row.act;
        // The act is written twice, in the cell's title and in its text, yet must appear once in
        // the scraped row. The state is the same for every row.
        page +=
            "<tr style=\"BACKGROUND-COLOR: #FFFFFF\" onmouseout=\"this.style.backgroundColor="
            "'#FFFFFF'\">\r\n<td  align=\"center\">" +
            row.number + "</td>\r\n<td  align=\"center\">" + row.time +
            "</td>\r\n<td align=\"center\"  >" + row.place + "</td>\r\n<td title=\"" + row.act +
            "\">" + link + "</td>\r\n<td>未处理</td>\r\n</tr>\r\n";
    }
    return page + "</table></td></tr></table>";
}

TEST(Scraping, EveryRowOfTheListWithItsOwnDetailPath) {
    const ListRow first{"1", "2026-11-02 08:15", "南站", "闯红灯", "1"};
    const ListRow second{"2", "2026-10-12 17:40", "长安街", "违停", "2"};
    const ListRow unlinked{"3", "2026-09-01 09:00", "北站", "超速", std::nullopt};
    const ListRow fourth{"4", "2026-08-01 10:00", "西站", "逆行", "4"};
    const ListRow fifth{"5", "2026-07-01 11:00", "东站", "压线", "5"};
    const struct {
        const char* name;
        std::vector<ListRow> rows;
        // What the scraper should return, one entry for each row. A recognised page without rows
        // is the exception: it still gives a single entry with both strings empty, not an empty
        // list.
        std::vector<ListedViolation> listed;
    } cases[] = {
        {"one row",
         {first},
         {{"1、2026-11-0208:15、南站、闯红灯、未处理、", "wzcx_detail.jsp?id=1"}}},
        {"five rows, one without a link",
         {first, second, unlinked, fourth, fifth},
         {{"1、2026-11-0208:15、南站、闯红灯、未处理、", "wzcx_detail.jsp?id=1"},
          {"2、2026-10-1217:40、长安街、违停、未处理、", "wzcx_detail.jsp?id=2"},
          {"3、2026-09-0109:00、北站、", ""},  // its act and state are in its link's tail
          {"4、2026-08-0110:00、西站、逆行、未处理、", "wzcx_detail.jsp?id=4"},
          {"5、2026-07-0111:00、东站、压线、未处理、", "wzcx_detail.jsp?id=5"}}},
        // The first row is cut from the whole page: without a link it takes the next one's tail
        // and path, as it always did.
        {"first row without a link",
         {ListRow{"1", "2026-11-02 08:15", "南站", "闯红灯", std::nullopt}, second},
         {{"1、2026-11-0208:15、南站、违停、未处理、", "wzcx_detail.jsp?id=2"},
          {"2、2026-10-1217:40、长安街、违停、未处理、", "wzcx_detail.jsp?id=2"}}},
        {"no row", {}, {{"", ""}}},
    };
    for (const auto& c : cases) {
        const auto list = ScrapeViolationList(ListPage(c.rows));
        ASSERT_TRUE(list) << c.name;
        // Equal sizes are needed before the loop indexes both lists with the same i.
        ASSERT_EQ(list->size(), c.listed.size()) << c.name;
        for (size_t i = 0; i < c.listed.size(); ++i) {
            EXPECT_EQ((*list)[i].violation, c.listed[i].violation) << c.name << " row " << i;
            // Each path is compared with its own row's, so a link taken from a neighbouring row
            // shows up even where the texts agree.
            EXPECT_EQ((*list)[i].detailPath, c.listed[i].detailPath) << c.name << " row " << i;
        }
    }
}

TEST(Scraping, APageWithoutItsMarkerIsNotRecognised) {
    // The page is a good one, but for another plate: one differing digit is enough to reject it.
    EXPECT_FALSE(ScrapeVehicle(FixturePage("vehicle_unprocessed.http"), "京A12346"));
    // The same title without its blanks no longer counts as the marker.
    EXPECT_FALSE(ScrapeViolationList(
        Replaced(FixturePage("violation_list.http"), "积 分 违 法 信 息", "积分违法信息")));
    // A page of another stage is refused as well, so an answer out of place is not taken for a
    // detail page with empty fields.
    EXPECT_FALSE(ScrapeViolationDetail(FixturePage("violation_list.http")));
    EXPECT_FALSE(ScrapeViolationDetail(""));
}

}  // namespace
}  // namespace quorvin
