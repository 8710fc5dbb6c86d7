/*
 * Builds each page by filling templates from the inside out: cells and rows become strings first,
 * those go into the body's slots, and the body is joined to the shared head. Nothing is kept
 * between calls, so a page depends only on the vehicle, violation or message given. Text stays
 * UTF-8 with bare line feeds throughout, and ToWire is the last step, applied to a finished page.
 */
#include "tools/standin-site/pages.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "base/text.h"
#include "query/site.h"
#include "tools/standin-site/page_templates.h"

namespace quorvin::standin {
namespace {

using Slot = std::pair<std::string_view, std::string_view>;

// Copies `tmpl` with every "{{name}}" replaced by the value of that slot; a name without a
// slot is kept as it is.
std::string Fill(std::string_view tmpl, std::initializer_list<Slot> slots) {
    // One pass over the template: text before a slot is copied, the slot is replaced, and the rest
    // is handled the same way. Inserted values are not scanned again, so a "{{" inside a value
    // goes out as it is, and markup passed as a value must already be filled.
    std::string out;
    out.reserve(tmpl.size() + 256);
    while (true) {
        const size_t open = tmpl.find("{{");
        // When no opening is found, this search starts at npos and finds nothing either, so the
        // check below covers both cases.
        const size_t close = tmpl.find("}}", open);
        if (open == std::string_view::npos || close == std::string_view::npos) {
            out.append(tmpl);
            return out;
        }
        out.append(tmpl.substr(0, open));
        // For "a{{gap}}b" the opening is at 1 and the closing at 6, so the name is the 3
        // characters from 3, and dropping 8 characters leaves "b".
        const std::string_view name = tmpl.substr(open + 2, close - open - 2);
        const Slot* slot = std::find_if(slots.begin(), slots.end(),
                                        [name](const Slot& s) { return s.first == name; });
        out.append(slot == slots.end() ? tmpl.substr(open, close + 2 - open) : slot->second);
        tmpl.remove_prefix(close + 2);
    }
}

// Only the head is filled here; the body is appended unscanned and must come complete.
std::string Page(std::string_view title, std::string_view body) {
    return Fill(templates::kHead, {{"title", title}}) + std::string(body);
}

// Returns finished markup for the vehicle template's status slot: the normal status as plain text,
// any other wrapped in the red font.
std::string StatusCell(std::string_view status) {
    return status == kStatusNormal ? std::string(status)
                                   : Fill(templates::kUnprocessedStatus, {{"status", status}});
}

std::string ViolationRow(const Violation& violation, size_t number) {
    // Slots hold views, not copies, so the strings behind them have to live until Fill returns.
    const std::string numberText = std::to_string(number);
    const std::string detailPath = DetailPath(violation);
    return Fill(templates::kViolationRow, {{"number", numberText},
                                           {"time", violation.time},
                                           {"place", violation.place},
                                           {"act", violation.act},
                                           {"detailPath", detailPath},
                                           {"state", violation.state}});
}

enum class Field { Code, Act, Basis, Points, Fine };

// One cell of a detail layout: which field, and the blanks before the value cell's "style=".
struct DetailCell {
    // Selects both the label and the value through LabelAndValue, so reordering a layout cannot
    // separate the two.
    Field field;
    std::string_view gap;
};

constexpr std::array<DetailCell, 5> kUsualCells = {{
    {Field::Code, " "},
    {Field::Act, " "},
    {Field::Basis, " "},
    {Field::Points, " "},
    {Field::Fine, " "},
}};
// Differs from the usual layout in order and in spacing: with an empty gap the "style=" follows
// the previous attribute's closing quote directly, and elsewhere one or two blanks stand between
// them.
constexpr std::array<DetailCell, 5> kShuffledCells = {{
    {Field::Act, " "},
    {Field::Code, ""},
    {Field::Fine, "  "},
    {Field::Basis, " "},
    {Field::Points, ""},
}};

// The value is a view into the violation's data and must be used while that data lives.
std::pair<std::string_view, std::string_view> LabelAndValue(const Violation& v, Field field) {
    switch (field) {
        case Field::Code:
            return {"违法代码", v.code};
        case Field::Act:
            return {"违法行为", v.act};
        case Field::Basis:
            return {"处罚依据", v.basis};
        case Field::Points:
            return {"违法积分", v.points};
        case Field::Fine:
            return {"罚款金额", v.fine};
    }
    // Reached only for a value outside the enumerators; label and value are then both empty.
    return {};
}

std::string DetailRow(const Violation& violation, const DetailCell& cell) {
    const auto [label, value] = LabelAndValue(violation, cell.field);
    // The cell's opening is filled on its own first, because the gap slot inside it would be left
    // unfilled if the raw template were inserted as a value.
    const std::string valueCell = Fill(templates::kValueCell, {{"gap", cell.gap}});
    return Fill(templates::kDetailRow,
                {{"label", label}, {"valueCell", valueCell}, {"value", value}});
}

std::string MessagePage(std::string_view message) {
    return Page("机动车违法查询", Fill(templates::kMessage, {{"message", message}}));
}

}  // namespace

std::string PortalPage() {
    return Page("机动车违法查询", Fill(templates::kPortal, {{"queryHost", site::kQueryHost}}));
}

std::string VehiclePage(const Vehicle& vehicle) {
    // The visible cell shows province and plate joined, while the "hphm" slot below gets the plate
    // alone.
    const std::string plateText = std::string(vehicle.province) + std::string(vehicle.plate);
    const std::string statusCell = StatusCell(vehicle.status);
    return Page("机动车信息",
                Fill(templates::kVehicle, {{"plateText", plateText},
                                           {"plateTypeName", vehicle.plateTypeName},
                                           {"colour", vehicle.colour},
                                           {"validUntil", vehicle.validUntil},
                                           {"statusCell", statusCell},
                                           {"provinceCode", ProvinceCode(vehicle.province)},
                                           {"hpzl", vehicle.plateType},
                                           {"hphm", vehicle.plate},
                                           {"fdjh", vehicle.engine},
                                           {"yxqz", vehicle.validUntil}}));
}

std::string ViolationListPage(const Vehicle& vehicle) {
    std::string rows;
    for (size_t i = 0; i < vehicle.violations.size(); ++i) {
        // Rows are numbered from 1. A vehicle without violations gives no rows, and the page then
        // shows just the header row and a count of 0.
        rows += ViolationRow(vehicle.violations[i], i + 1);
    }
    const std::string count = std::to_string(vehicle.violations.size());
    return Page("积分违法信息",
                Fill(templates::kViolationList, {{"rows", rows}, {"count", count}}));
}

std::string DetailPage(const Violation& violation) {
    // Any layout other than the usual one gets the shuffled cells; both arrays have the same type,
    // so one reference can name either.
    const auto& cells =
        violation.detailLayout == DetailLayout::Usual ? kUsualCells : kShuffledCells;
    std::string rows;
    for (const DetailCell& cell : cells) {
        rows += DetailRow(violation, cell);
    }
    return Page("违法行为详细信息", Fill(templates::kDetail, {{"rows", rows}}));
}

std::string NotFoundPage() {
    return MessagePage("没有找到符合条件的机动车信息，请核对号牌号码和发动机号后重新查询。");
}

std::string SessionExpiredPage() {
    return MessagePage("会话已过期，请重新查询。");
}

// The list rows link here, so the path carries no directory and resolves beside the list page; an
// id of "7" gives "wzcx_detail.jsp?id=7".
std::string DetailPath(const Violation& violation) {
    return std::string(kDetailPageName) + "?id=" + std::string(violation.id);
}

std::string ToWire(std::string_view page) {
    std::string crlf;
    // Leaves room for one added byte per 16, so 1600 bytes reserve 1700; a page with more line
    // ends still works, as the string grows.
    crlf.reserve(page.size() + page.size() / 16);
    for (const char c : page) {
        // Looking at single bytes is enough, since a line feed byte never occurs inside a
        // multi-byte UTF-8 character. A line end that already has its carriage return would get a
        // second one, so this must run once, on text with bare line feeds.
        if (c == '\n') {
            crlf.push_back('\r');
        }
        crlf.push_back(c);
    }
    return EncodeCp936(crlf);
}

}  // namespace quorvin::standin
