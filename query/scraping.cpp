#include "query/scraping.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text.h"
#include "query/http_answer.h"
#include "query/result_tables.h"

namespace quorvin {
namespace {

using Replacement = std::pair<std::string_view, std::string_view>;

// Each step shortens the text or keeps its length, so a page's long part is cleaned in one copy.
template <size_t N>
std::string Clean(std::string_view text, const std::array<Replacement, N>& steps) {
    std::string cleaned(text);
    for (const auto& [from, to] : steps) {
        ReplaceAllIgnoreCaseInPlace(cleaned, from, to);
    }
    return cleaned;
}

// ExtractBetween as a view into `text`: the cuts of a long page are not copied before cleaning.
std::string_view Between(std::string_view start, std::string_view end, std::string_view text) {
    const size_t p = text.find(start);
    if (p == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = text.substr(p + start.size());
    const size_t q = rest.find(end);
    if (q == std::string_view::npos) {
        return {};
    }
    return TrimRight(rest.substr(0, q));
}

// Markers of the violation list.
constexpr std::string_view kViolationRowStart =  // M1
    R"(style="BACKGROUND-COLOR: #FFFFFF" onmouseout="this.style.backgroundColor=)";
constexpr std::string_view kViolationTailStart =  // M2
    R"(style="text-decoration: underline;color:#800080;" >)";
// The first cell of the detail table (M3).
constexpr std::string_view kDetailStart = R"(<td width="200" height="30" align="center">)";

// "</a></td>" has to go before "</td>" becomes a separator: a cell that closes this way then adds
// no separator, whereas the other order would leave "</a>、" in the text.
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

// For example "<td>A 1</td><td>B</td>" loses its blank, becomes "<td>A1、<td>B、" and ends as
// "A1、B、". The closing separator stays, so the row's tail can be appended directly as the next
// field.
constexpr std::array<Replacement, 7> kViolationRowSteps = {{
    {R"(<td  align="center">)", ""},
    {R"(<td align="center"  >)", ""},
    {"\r\n", ""},
    {"\t", ""},
    {" ", ""},
    {"</td>", kFieldSeparator},
    {"<td>", ""},
}};

// Unlike in the vehicle steps, "</a>" is removed on its own after "</td>" was replaced, so a
// linked cell still ends its field: "X</a></td><td>Y</td>" gives "X、Y、".
constexpr std::array<Replacement, 6> kViolationTailSteps = {{
    {"\r\n", ""},
    {"\t", ""},
    {" ", ""},
    {"</td>", kFieldSeparator},
    {"<td>", ""},
    {"</a>", ""},
}};

// "</span></td>" closes a value cell and becomes the separator; the plain "</td>" of a label cell
// is dropped afterwards, which joins label and value into one field. A label cell "违法代码：" followed
// by a value cell "1039" gives "违法代码：1039、", the form ShowViolationDetail splits at the colon.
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
    std::string text = Clean(Between(">", "<td title=", row), kViolationRowSteps);
    text += Clean(Between(kViolationTailStart, "</tr", around), kViolationTailSteps);
    return {std::move(text), OneLine(Between("MM_openBrWindow('", "',", around))};
}

// A Set-Cookie field's cookie: `text` is its value up to the first ";" or line break,
// right-trimmed, with whatever was sent before its name; `name` is what comes before its "="
// (trimmed), nothing when there is no "=".
struct SetCookie {
    std::string_view text;
    std::optional<std::string_view> name;
    bool deletes = false;  // a Max-Age of zero or less: the cookie of its name is gone
};

// Whether a Max-Age value asks for the cookie to expire at once: an integer (digits after an
// optional "-") of zero or less. Any other value is no Max-Age at all.
std::optional<bool> ExpiresAtOnce(std::string_view value) {
    const std::string_view digits = value.starts_with('-') ? value.substr(1) : value;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return value.starts_with('-') || digits.find_first_not_of('0') == std::string_view::npos;
}

// Expires is not read: a past date is rare in practice and its formats are many, so only
// Max-Age deletes. Of several valid Max-Age attributes the last one counts.
SetCookie ReadSetCookie(std::string_view value) {
    std::string_view line = FirstLine(value);
    const size_t semicolon = std::min(line.find(';'), line.size());
    SetCookie cookie;
    cookie.text = TrimRight(line.substr(0, semicolon));
    const size_t equals = cookie.text.find('=');
    if (equals != std::string_view::npos) {
        cookie.name = Trim(cookie.text.substr(0, equals));
    }
    line.remove_prefix(semicolon);
    while (!line.empty()) {
        line.remove_prefix(1);  // the ";"
        const std::string_view attribute = line.substr(0, line.find(';'));
        line.remove_prefix(attribute.size());
        const size_t is = attribute.find('=');
        if (is != std::string_view::npos &&
            AsciiLower(Trim(attribute.substr(0, is))) == "max-age") {
            cookie.deletes = ExpiresAtOnce(Trim(attribute.substr(is + 1))).value_or(cookie.deletes);
        }
    }
    return cookie;
}

}  // namespace

std::string ExtractBetween(std::string_view start, std::string_view end, std::string_view text) {
    return std::string(Between(start, end, text));
}

std::optional<std::string> ScrapeVehicle(std::string_view page, std::string_view plateText) {
    const size_t plate = page.find(plateText);
    if (plate == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view table = Between(plateText, "</table></td>", page.substr(plate));
    return Clean(Between("</script>", "</TR", table), kVehicleSteps);
}

HiddenFormValues ScrapeHiddenFormValues(std::string_view page) {
    auto hidden = [page](std::string_view name) {
        // For "hpzl" the marker is document.form1.hpzl.value=" and the value runs up to the next
        // quote. A value that is not found stays empty.
        const std::string marker = "document.form1." + std::string(name) + ".value=\"";
        return OneLine(ExtractBetween(marker, "\"", page));
    };
    // The braces fill HiddenFormValues by position, so this order has to follow its declaration.
    return {hidden("hpzl"), hidden("hphm"), hidden("fdjh"), hidden("yxqz")};
}

std::string ScrapeSessionCookie(std::string_view page) {
    const std::vector<std::string> values = HeaderValues(page, "Set-Cookie");
    // One per name, in the order each name was first set; a deleted one stays as a gap. A page
    // may hold a million Set-Cookie lines: each is found by its name at once.
    std::vector<std::optional<SetCookie>> jar;
    std::unordered_map<std::string_view, std::size_t> byName;  // where each name's cookie is
    for (const std::string& value : values) {
        SetCookie cookie = ReadSetCookie(value);
        if (Trim(cookie.text).empty()) {
            continue;
        }
        if (!cookie.name) {  // sent as it came, whatever its attributes
            jar.emplace_back(cookie);
            continue;
        }
        const auto same = byName.find(*cookie.name);
        if (same != byName.end() && jar[same->second]) {
            if (cookie.deletes) {
                jar[same->second].reset();
            } else {
                jar[same->second]->text = cookie.text;  // its place in the order stays
            }
        } else if (!cookie.deletes) {
            byName[*cookie.name] = jar.size();
            jar.emplace_back(cookie);
        }
    }
    std::string cookies;
    for (const std::optional<SetCookie>& kept : jar) {
        if (!kept) {
            continue;
        }
        const SetCookie& cookie = *kept;
        if (cookies.empty()) {
            cookies = cookie.text;
        } else {
            cookies.append("; ").append(Trim(cookie.text));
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
        ListedRow(Between(kViolationRowStart, "</table></td>", page), page)};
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
    return Clean(Between(kDetailStart, "</table>", page), kDetailSteps);
}

namespace {

// Where an answer that redirects (status 3xx) says the page has gone; empty for any other.
std::string RedirectTarget(std::string_view answer) {
    if (const std::optional<int> status = StatusCode(answer); !status || *status / 100 != 3) {
        return {};
    }
    const std::vector<std::string> locations = HeaderValues(answer, "Location");
    return locations.empty() ? std::string() : std::string(Trim(locations.front()));
}

}  // namespace

ScrapedAnswer ScrapeAnswer(Stage kind, std::string answer, std::string_view plateText) {
    const std::string_view page = TrimRight(answer);
    ScrapedAnswer scraped;
    scraped.kind = kind;
    scraped.statusLine = std::string(FirstLine(page));
    scraped.location = RedirectTarget(page);
    switch (kind) {
        case Stage::Vehicle:
            scraped.vehicle = ScrapeVehicle(page, plateText);
            if (scraped.vehicle) {
                scraped.hidden = ScrapeHiddenFormValues(page);
                scraped.cookie = ScrapeSessionCookie(page);
            }
            break;
        case Stage::ViolationList:
            scraped.violations = ScrapeViolationList(page);
            break;
        case Stage::ViolationDetail:
            scraped.detail = ScrapeViolationDetail(page);
            break;
        case Stage::Portal:
        case Stage::None:
        case Stage::Done:
            break;
    }
    answer = std::string();  // what was cut from it is all that is needed now
    if (scraped.vehicle) {
        scraped.vehicleFields = SplitFields(*scraped.vehicle);
    }
    if (scraped.violations) {
        for (const ListedViolation& row : *scraped.violations) {
            scraped.violationFields.push_back(SplitFields(row.violation));
        }
    }
    if (scraped.detail) {
        scraped.detailRow = DetailRow(SplitFields(*scraped.detail));
    }
    return scraped;
}

}  // namespace quorvin
