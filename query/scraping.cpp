#include "query/scraping.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/text.h"
#include "query/http_answer.h"
#include "query/result_tables.h"

namespace quorvin {
namespace {

using Replacement = std::pair<std::string_view, std::string_view>;

template <size_t N>
std::string Clean(std::string_view text, const std::array<Replacement, N>& steps) {
    std::string cleaned(text);
    for (const auto& [from, to] : steps) {
        cleaned = ReplaceAllIgnoreCase(cleaned, from, to);
    }
    return cleaned;
}

// Markers of the violation list.
constexpr std::string_view kViolationRowStart =  // M1
    R"(style="BACKGROUND-COLOR: #FFFFFF" onmouseout="this.style.backgroundColor=)";
constexpr std::string_view kViolationTailStart =  // M2
    R"(style="text-decoration: underline;color:#800080;" >)";
// The first cell of the detail table (M3).
constexpr std::string_view kDetailStart = R"(<td width="200" height="30" align="center">)";

constexpr std::array<Replacement, 10> kVehicleSteps = {{
    {"</a></td>", ""},
    {"\t", ""},
    {R"(<td width="20%" height="25" align=center class=font121>)", ""},
    {"<!-- 若不为正常则显示红色字体 -->", ""},
    {"\r\n", ""},
    {" ", ""},
    {"</td>", kFieldSeparator},
    {"</TR>", ""},
    {"<fontcolor=red>", ""},  // the blank has gone with step 6
    {"</font>", ""},
}};

constexpr std::array<Replacement, 7> kViolationRowSteps = {{
    {R"(<td  align="center">)", ""},
    {R"(<td align="center"  >)", ""},
    {"\r\n", ""},
    {"\t", ""},
    {" ", ""},
    {"</td>", kFieldSeparator},
    {"<td>", ""},
}};

constexpr std::array<Replacement, 6> kViolationTailSteps = {{
    {"\r\n", ""},
    {"\t", ""},
    {" ", ""},
    {"</td>", kFieldSeparator},
    {"<td>", ""},
    {"</a>", ""},
}};

constexpr std::array<Replacement, 11> kDetailSteps = {{
    {kDetailStart, ""},
    // A value cell's opening markup, in three variants: one, no or two blanks before "style=".
    {R"(<td width="500" height="30" onMouseOver="this.style.backgroundColor='ff9900'" style="BACKGROUND-COLOR:'#F5FDFF'" onMouseOut="this.style.backgroundColor='#F5FDFF'"><span class="font121">&nbsp;)",
     ""},
    {R"(<td width="500" height="30" onMouseOver="this.style.backgroundColor='ff9900'"style="BACKGROUND-COLOR:'#F5FDFF'" onMouseOut="this.style.backgroundColor='#F5FDFF'"><span class="font121">&nbsp;)",
     ""},
    {R"(<td width="500" height="30" onMouseOver="this.style.backgroundColor='ff9900'"  style="BACKGROUND-COLOR:'#F5FDFF'" onMouseOut="this.style.backgroundColor='#F5FDFF'"><span class="font121">&nbsp;)",
     ""},
    {"\r\n", ""},
    {"\t", ""},
    {" ", ""},
    {"</span></td>", kFieldSeparator},
    {"</td>", ""},
    {"</tr>", ""},
    {"<tr>", ""},
}};

// A value taken from a page for a later request ends at its first line break, so that it can
// never add lines to that request.
std::string OneLine(std::string_view value) {
    return std::string(FirstLine(value));
}

bool Contains(std::string_view text, std::string_view marker) {
    return text.find(marker) != std::string_view::npos;
}

// A violation row of the list: its cells are cut from `row` (the text after the row's marker),
// its tail and detail path from `around` (the part of the page that holds the row).
ListedViolation ListedRow(std::string_view row, std::string_view around) {
    const std::string cells = ExtractBetween(">", "<td title=", row);
    const std::string tail = ExtractBetween(kViolationTailStart, "</tr", around);
    return {Clean(cells, kViolationRowSteps) + Clean(tail, kViolationTailSteps),
            OneLine(ExtractBetween("MM_openBrWindow('", "',", around))};
}

}  // namespace

std::string ExtractBetween(std::string_view start, std::string_view end, std::string_view text) {
    const size_t p = text.find(start);
    if (p == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = text.substr(p + start.size());
    const size_t q = rest.find(end);
    if (q == std::string_view::npos) {
        return {};
    }
    return std::string(TrimRight(rest.substr(0, q)));
}

std::optional<std::string> ScrapeVehicle(std::string_view page, std::string_view plateText) {
    const size_t plate = page.find(plateText);
    if (plate == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string table = ExtractBetween(plateText, "</table></td>", page.substr(plate));
    return Clean(ExtractBetween("</script>", "</TR", table), kVehicleSteps);
}

HiddenFormValues ScrapeHiddenFormValues(std::string_view page) {
    auto hidden = [page](std::string_view name) {
        const std::string marker = "document.form1." + std::string(name) + ".value=\"";
        return OneLine(ExtractBetween(marker, "\"", page));
    };
    return {hidden("hpzl"), hidden("hphm"), hidden("fdjh"), hidden("yxqz")};
}

std::string ScrapeSessionCookie(std::string_view page) {
    std::string cookies;
    for (const std::string_view value : HeaderValues(page, "Set-Cookie")) {
        const std::string_view cookie = TrimRight(FirstLine(value.substr(0, value.find(';'))));
        if (Trim(cookie).empty()) {
            continue;
        }
        if (cookies.empty()) {
            cookies = cookie;
        } else {
            cookies.append("; ").append(Trim(cookie));
        }
    }
    return cookies;
}

std::optional<std::vector<ListedViolation>> ScrapeViolationList(std::string_view page) {
    if (!Contains(page, "积 分 违 法 信 息")) {
        return std::nullopt;
    }
    // The first row, cut from the whole page as it always was.
    std::vector<ListedViolation> rows{
        ListedRow(ExtractBetween(kViolationRowStart, "</table></td>", page), page)};
    // Each later row from its own part of the page.
    size_t at = page.find(kViolationRowStart);
    while (at != std::string_view::npos) {
        at = page.find(kViolationRowStart, at + kViolationRowStart.size());
        if (at == std::string_view::npos) {
            break;
        }
        const size_t from = at + kViolationRowStart.size();
        const size_t end = std::min(
            {page.find(kViolationRowStart, from), page.find("</table></td>", from), page.size()});
        const std::string_view own = page.substr(from, end - from);
        rows.push_back(ListedRow(own, own));
    }
    return rows;
}

std::optional<std::string> ScrapeViolationDetail(std::string_view page) {
    if (!Contains(page, "违 法 行 为 详 细 信 息")) {
        return std::nullopt;
    }
    return Clean(ExtractBetween(kDetailStart, "</table>", page), kDetailSteps);
}

namespace {

// Where an answer that redirects (status 3xx) says the page has gone; empty for any other.
std::string RedirectTarget(std::string_view answer) {
    const std::string_view status = FirstLine(answer);
    const std::size_t code = status.find(' ');
    if (!status.starts_with("HTTP/") || code == std::string_view::npos ||
        status.substr(code + 1, 1) != "3") {
        return {};
    }
    const std::vector<std::string_view> locations = HeaderValues(answer, "Location");
    return locations.empty() ? std::string() : std::string(Trim(locations.front()));
}

}  // namespace

ScrapedAnswer ScrapeAnswer(Stage kind, std::string_view answer, std::string_view plateText) {
    answer = TrimRight(answer);
    ScrapedAnswer scraped;
    scraped.kind = kind;
    scraped.statusLine = std::string(FirstLine(answer));
    scraped.location = RedirectTarget(answer);
    switch (kind) {
        case Stage::Vehicle:
            scraped.vehicle = ScrapeVehicle(answer, plateText);
            if (scraped.vehicle) {
                scraped.vehicleFields = SplitFields(*scraped.vehicle);
                scraped.hidden = ScrapeHiddenFormValues(answer);
                scraped.cookie = ScrapeSessionCookie(answer);
            }
            break;
        case Stage::ViolationList:
            scraped.violations = ScrapeViolationList(answer);
            if (scraped.violations) {
                for (const ListedViolation& row : *scraped.violations) {
                    scraped.violationFields.push_back(SplitFields(row.violation));
                }
            }
            break;
        case Stage::ViolationDetail:
            scraped.detail = ScrapeViolationDetail(answer);
            if (scraped.detail) {
                scraped.detailFields = SplitFields(*scraped.detail);
            }
            break;
        case Stage::Portal:
        case Stage::None:
        case Stage::Done:
            break;
    }
    return scraped;
}

}  // namespace quorvin
