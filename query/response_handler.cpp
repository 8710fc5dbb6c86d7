/*
 * Takes answers apart by fixed text markers and moves the query to its next stage. HandleResponse
 * picks a handler by RequestKind; the handler cuts pieces out with ExtractBetween, has a Clean
 * function reduce their markup to a list of fields, then logs and shows the result. The vehicle
 * page also yields the form values and cookie for later requests, and the list page the detail
 * path. A handler that misses its page's marker returns with Busy and QueryStage as they were.
 */
#include "response_handler.h"

#include <array>
#include <utility>

#include "query_engine.h"
#include "result_tables.h"
#include "text.h"

namespace quorvin {
namespace {

using Replacement = std::pair<std::string_view, std::string_view>;

// Applies the steps in order, each to what the one before left, so a step's text must be written
// as it looks after the earlier steps.
template <size_t N>
std::string Clean(std::string_view text, const std::array<Replacement, N>& steps) {
    std::string cleaned(text);
    for (const auto& [from, to] : steps) {
        cleaned = ReplaceAllIgnoreCase(cleaned, from, to);
    }
    return cleaned;
}

// Put where a cell ends, so "A</td>B</td>" becomes "A、B、".
constexpr std::string_view kFieldEnd = "、";

// Markers of the violation list.
constexpr std::string_view kViolationRowStart =  // M1
    R"(style="BACKGROUND-COLOR: #FFFFFF" onmouseout="this.style.backgroundColor=)";
constexpr std::string_view kViolationTailStart =  // M2
    R"(style="text-decoration: underline;color:#800080;" >)";
// The first cell of the detail table (M3).
constexpr std::string_view kDetailStart = R"(<td width="200" height="30" align="center">)";

// Markup that contains blanks has to go before the step that removes blanks, or it would no longer
// match. "</a></td>" goes before "</td>" is turned into a field end, so a cell closed that way
// runs into the next: "a</a></td>b</td>" gives "ab、".
constexpr std::array<Replacement, 10> kVehicleSteps = {{
    {"</a></td>", ""},
    {"\t", ""},
    {R"(<td width="20%" height="25" align=center class=font121>)", ""},
    {"<!-- 若不为正常则显示红色字体 -->", ""},
    {"\r\n", ""},
    {" ", ""},
    {"</td>", kFieldEnd},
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
    {"</td>", kFieldEnd},
    {"<td>", ""},
}};

// Here "</td>" is replaced before "</a>" is dropped, so a link's cell stays a field of its own:
// "x</a></td>" gives "x、".
constexpr std::array<Replacement, 6> kViolationTailSteps = {{
    {"\r\n", ""},
    {"\t", ""},
    {" ", ""},
    {"</td>", kFieldEnd},
    {"<td>", ""},
    {"</a>", ""},
}};

// "</span></td>" must become the field end before the bare "</td>" is dropped. A label cell thus
// joins the value after it: label L and value V give "LV、". In the other order no field ends would
// be left.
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
    {"</span></td>", kFieldEnd},
    {"</td>", ""},
    {"</tr>", ""},
    {"<tr>", ""},
}};

// A value taken from a page for a later request ends at its first line break, so that it can
// never add lines to that request.
std::string FirstLine(std::string value) {
    // Without a line break find_first_of gives npos, and the minimum then keeps the whole value.
    value.resize(std::min(value.find_first_of("\r\n"), value.size()));
    return value;
}

bool Contains(std::string_view text, std::string_view marker) {
    return text.find(marker) != std::string_view::npos;
}

}  // namespace

// Cuts from the first start marker to the first end marker after it, matching case exactly. A
// missing marker gives an empty string, which callers can't tell from an empty piece. Blanks at
// the front are kept.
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

std::string CleanVehicle(std::string_view text) {
    return Clean(text, kVehicleSteps);
}
std::string CleanViolationRow(std::string_view text) {
    return Clean(text, kViolationRowSteps);
}
std::string CleanViolationTail(std::string_view text) {
    return Clean(text, kViolationTailSteps);
}
std::string CleanViolationDetail(std::string_view text) {
    return Clean(text, kDetailSteps);
}

// The engine's side: which page an answer holds, what is taken from it, where the query goes.

void QueryEngine::HandleResponse(std::string_view answer) {
    answer = TrimRight(answer);
    switch (m_state.RequestKind) {
        case Stage::Portal:
            m_state.Busy = false;
            m_state.QueryStage = Stage::Vehicle;
            return;
        case Stage::Vehicle:
            return HandleVehiclePage(answer);
        case Stage::ViolationList:
            return HandleViolationList(answer);
        case Stage::ViolationDetail:
            return HandleViolationDetail(answer);
        case Stage::None:
        case Stage::Done:
            return;
    }
}

void QueryEngine::HandleVehiclePage(std::string_view answer) {
    // The plate is looked for as it was sent: trimmed, and upper-cased as the site prints it.
    m_state.PlateText = m_view.ProvinceText() + AsciiUpper(Trim(m_view.PlateText()));
    const size_t plate = answer.find(m_state.PlateText);
    if (plate == std::string_view::npos) {
        return;
    }
    // The outer cut narrows the page to what follows the plate, so the "</script>" and "</TR"
    // looked for next can't be found in an earlier part of the page.
    const std::string table =
        ExtractBetween(m_state.PlateText, "</table></td>", answer.substr(plate));
    const std::string vehicle = CleanVehicle(ExtractBetween("</script>", "</TR", table));
    const bool unprocessed = ShowVehicle(m_view, m_state.PlateText, vehicle);
    m_view.AppendLogLine(Stamp() + "，系统提示：" + vehicle);
    // A false result from ShowVehicle ends the query here, with no list request.
    if (!unprocessed) {
        EndQuery();
        return;
    }
    // Reads a value from the page's script: document.form1.hpzl.value="X" gives X. A name not
    // found gives an empty value.
    auto hidden = [answer](std::string_view name) {
        const std::string marker = "document.form1." + std::string(name) + ".value=\"";
        return FirstLine(ExtractBetween(marker, "\"", answer));
    };
    m_state.VehicleFormFields = {hidden("hpzl"), hidden("hphm"), hidden("fdjh"), hidden("yxqz")};
    // "Set-Cookie: a=1; path=/" gives " a=1"; the first such line in the answer is the one used.
    m_state.SessionCookie =
        std::string(TrimRight(FirstLine(ExtractBetween("Set-Cookie:", ";", answer))));
    // Comes last, once the form values and cookie for the next request are stored. If ShowVehicle
    // throws, this is not reached and Busy stays on.
    m_state.Busy = false;
    m_state.QueryStage = Stage::ViolationList;
}

void QueryEngine::HandleViolationList(std::string_view answer) {
    // The heading has blanks between its characters, so it is looked for in the raw answer, before
    // any cleaning.
    if (!Contains(answer, "积 分 违 法 信 息")) {
        return;
    }
    // The inner cut starts inside a row's opening tag, so the outer one skips to that tag's ">"
    // and takes the cells up to the titled one.
    const std::string row = ExtractBetween(
        ">", "<td title=", ExtractBetween(kViolationRowStart, "</table></td>", answer));
    m_state.DetailPath = FirstLine(ExtractBetween("MM_openBrWindow('", "',", answer));
    const std::string tail = ExtractBetween(kViolationTailStart, "</tr", answer);
    const std::string violation = CleanViolationRow(row) + CleanViolationTail(tail);
    m_view.AppendLogLine(Stamp() + "，系统提示：" + violation);
    ShowViolation(m_view, violation);
    m_state.Busy = false;
    m_state.QueryStage = Stage::ViolationDetail;
}

void QueryEngine::HandleViolationDetail(std::string_view answer) {
    if (!Contains(answer, "违 法 行 为 详 细 信 息")) {
        return;
    }
    // The cut removes the first label cell's opening tag; the first step of kDetailSteps removes
    // the same tag from later cells.
    const std::string detail =
        CleanViolationDetail(ExtractBetween(kDetailStart, "</table>", answer));
    m_view.AppendLogLine(Stamp() + "，系统提示：" + detail);
    ShowViolationDetail(m_view, detail);
    EndQuery();
}

// The query is over: nothing is left for the tick to do, so it stops.
void QueryEngine::EndQuery() {
    m_state.Busy = false;
    m_state.QueryStage = Stage::Done;
    m_view.StopQueryTick();
}

}  // namespace quorvin
