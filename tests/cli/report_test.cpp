// A vehicle's result as JSON (read back by a JSON parser) and as text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/text.h"
#include "cli/json_report.h"
#include "cli/terminal_text.h"
#include "cli/text_report.h"

namespace quorvin::cli {
namespace {

using nlohmann::ordered_json;

VehicleResult Result(Outcome outcome, std::string message = {}) {
    VehicleResult result;
    result.vehicle = Vehicle{{"京", 0, "A12345", "123456"}, "A12345"};
    result.outcome = outcome;
    result.message = std::move(message);
    return result;
}

// The tables are numbered from 1 and stored from 0, so the table with value 1 is at index 0; a
// value of 0 would wrap round to a huge index. The reference points into `result` itself, so
// assigning to it replaces that table's rows.
std::vector<Row>& Rows(VehicleResult& result, ResultTable table) {
    return result.record.tables[static_cast<std::size_t>(table) - 1];
}

// A result halted at the vehicle page with three of its fields: the row as far as it was filled.
VehicleResult HaltedWithAPartRow() {
    VehicleResult result = Result(Outcome::Halted, "List index out of bounds (3)");
    // Cells belong to columns by position alone. These are four cells for five columns, so 违法未处理
    // falls under the fourth caption, 检验有效期止, and 状态 has no cell: null in the JSON, no line in the
    // text.
    Rows(result, ResultTable::Vehicle) = {{"京A12345", "小型汽车", "蓝色", "违法未处理"}};
    result.record.log = {"2026-12-15 10:00:00：机动车京A12345开始查询"};
    return result;
}

// `ordered_json` yields its items in the order they were parsed. A plain `json` object would sort
// them by key and hide a change of order.
std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

TEST(JsonReport, IsOneObjectOnOneLineWithItsKeysInOrder) {
    VehicleResult halted = HaltedWithAPartRow();
    const std::string json = JsonReport(halted);
    ASSERT_THAT(json, ::testing::EndsWith("}\n"));
    EXPECT_EQ(json.find('\n'), json.size() - 1);
    const ordered_json parsed = ordered_json::parse(json);
    EXPECT_THAT(Keys(parsed),
                ::testing::ElementsAre("schema", "province", "plate", "input", "outcome", "message",
                                       "vehicle", "violations", "totals", "log"));
    EXPECT_EQ(parsed["schema"], 1);
    EXPECT_EQ(parsed["province"], "京");
    EXPECT_EQ(parsed["plate"], "京A12345");
    EXPECT_EQ(parsed["input"], ordered_json::parse(R"({"plate": "A12345", "engine": "123456"})"));
    EXPECT_EQ(parsed["outcome"], "halted");
    EXPECT_EQ(parsed["message"], "List index out of bounds (3)");
    // The vehicle's columns: the row stopped before its fifth cell.
    EXPECT_EQ(parsed["vehicle"], ordered_json::parse(R"({"plate": "京A12345",
        "plate_type": "小型汽车", "color": "蓝色", "inspection_valid_until": "违法未处理",
        "status": null})"));
    EXPECT_EQ(parsed["violations"], ordered_json::array());
    EXPECT_EQ(parsed["totals"], ordered_json::parse(R"({"violations": 0, "points": 0, "fines": 0,
                                       "details_read": 0})"));
    EXPECT_EQ(parsed["log"], ordered_json::array({"2026-12-15 10:00:00：机动车京A12345开始查询"}));
    // Without the log; and with the first detail alone, without totals.
    EXPECT_FALSE(ordered_json::parse(JsonReport(halted, false)).contains("log"));
    halted.everyViolation = false;
    EXPECT_TRUE(ordered_json::parse(JsonReport(halted)).at("totals").is_null());
}

// Numbers where the site's cell holds one, the time also as ISO 8601, null where the page left a
// cell or a detail unfilled.
TEST(JsonReport, GivesNumbersTimesAndUnfilledCellsAsAScriptWantsThem) {
    VehicleResult result = Result(Outcome::Done);
    Rows(result, ResultTable::Violation) = {{"1", "2026-11-02 08:15", "南站", "闯红灯", "未处理"},
                                            {" 2 ", "2026-02-29 17:40", "长安街"},
                                            {"三", "2028-02-29 07:05:09", "x", "y", "z"}};
    result.record.details = {
        {"13441", "闯红灯", "第90条", "6", "200.50"}, {}, {"1", "y", "z", "不扣分", "200元"}};
    const ordered_json violations = ordered_json::parse(JsonReport(result)).at("violations");
    ASSERT_EQ(violations.size(), 3u);
    EXPECT_EQ(violations[0], ordered_json::parse(R"({"sequence": 1,
        "time": "2026-11-02 08:15", "time_iso": "2026-11-02T08:15:00", "place": "南站",
        "offence": "闯红灯", "processing": "未处理", "detail": {"code": "13441",
        "offence": "闯红灯", "legal_basis": "第90条", "points": 6, "fine": 200.5}})"));
    // 2026 has no 29 February; the list's row stopped after its third cell.
    EXPECT_EQ(violations[1], ordered_json::parse(R"({"sequence": 2,
        "time": "2026-02-29 17:40", "time_iso": null, "place": "长安街", "offence": null,
        "processing": null, "detail": null})"));
    EXPECT_EQ(violations[2]["sequence"], "三");
    EXPECT_EQ(violations[2]["time_iso"], "2028-02-29T07:05:09");
    EXPECT_EQ(violations[2]["detail"]["points"], "不扣分");
    EXPECT_EQ(violations[2]["detail"]["fine"], "200元");
}

TEST(JsonReport, TakesATimeAsIsoOnlyWhereItReadsAsOne) {
    const struct {
        const char* cell;
        std::optional<std::string> iso;
    } cases[] = {
        {"2026-11-02 08:15", "2026-11-02T08:15:00"},
        {" 2026-11-02 08:15:59 ", "2026-11-02T08:15:59"},
        {"2026-11-0208:15", std::nullopt},
        {"2026-13-02 08:15", std::nullopt},
        {"2026-04-31 08:15", std::nullopt},
        {"2026-11-02 24:00", std::nullopt},
        {"2026-11-02 08:60", std::nullopt},
        {"2026-11-02", std::nullopt},
        {"２０２６-11-02 08:15", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsoLocalTime(c.cell), c.iso) << c.cell;
    }
}

TEST(JsonReport, EscapesWhatJsonMustAndShowsUndecodableBytesAsReplacementCharacters) {
    VehicleResult result = Result(Outcome::Done);
    const std::string awkward = std::string("a\"b\\c\td\re\nf\x01g\x1Fh/") + "中";
    result.vehicle.query.engine = awkward;
    Rows(result, ResultTable::Violation) = {{"1", awkward, DecodeCp936("\xFF"), "x", "y"}};
    result.record.log = {awkward};
    const ordered_json parsed = ordered_json::parse(JsonReport(result));
    EXPECT_EQ(parsed["input"]["engine"], awkward);
    EXPECT_EQ(parsed["violations"][0]["time"], awkward);
    EXPECT_EQ(parsed["violations"][0]["place"], "\xEF\xBF\xBD");
    EXPECT_EQ(parsed["log"][0], awkward);
    EXPECT_TRUE(parsed["message"].is_null());
}

// A cell longer than a piece of the report is converted a part at a time, each part whole
// characters: what comes out is the whole cell converted at once, in the JSON and in the text.
TEST(Reports, ALongCellComesOutAsIfConvertedWhole) {
    std::string cell;
    for (int i = 0; i < 30'000; ++i) {
        cell += i % 1000 == 0 ? std::string("\x1B\"") + DecodeCp936("\xFF") : std::string("路");
    }
    VehicleResult result = Result(Outcome::Done);
    Rows(result, ResultTable::Vehicle) = {{"京A12345", cell, "蓝色", "2027-06-30", "正常"}};
    EXPECT_EQ(ordered_json::parse(JsonReport(result))["vehicle"]["plate_type"], ShownText(cell));
    EXPECT_NE(TextReport(result).find("号牌种类：" + TerminalText(cell) + "\n"), std::string::npos);
}

// U+2028 and U+2029 would end the line for a reader of JSON lines; a message made of what the
// environment gave (QUORVIN_SITE's host) may hold bytes that are not UTF-8.
TEST(JsonReport, KeepsEachObjectOnOneLineAndEveryStringUtf8) {
    VehicleResult result = Result(Outcome::Halted, "the name \xFFq\xC3 could not be looked up");
    Rows(result, ResultTable::Violation) = {{"1",
                                             "a\xE2\x80\xA8"
                                             "b\xE2\x80\xA9"
                                             "c",
                                             "x", "y", "z"}};
    const std::string json = JsonReport(result);
    EXPECT_EQ(json.find('\n'), json.size() - 1);
    EXPECT_EQ(json.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(json.find("\xE2\x80\xA9"), std::string::npos);
    EXPECT_TRUE(IsUtf8(json));
    const ordered_json parsed = ordered_json::parse(json);
    EXPECT_EQ(parsed["message"], "the name \xEF\xBF\xBDq\xEF\xBF\xBD could not be looked up");
    EXPECT_EQ(parsed["violations"][0]["time"],
              "a\xE2\x80\xA8"
              "b\xE2\x80\xA9"
              "c");
}

// A page's cells, and so the log, may hold what a terminal takes as commands.
TEST(TextReport, SendsNoControlCharacterOfTheSiteToTheTerminal) {
    const std::string hostile = "\x1B]0;title\x07\x1B[2J\rforged\nline\x7F\xC2\x9B";
    VehicleResult result = Result(Outcome::Halted, hostile);
    Rows(result, ResultTable::Vehicle) = {{"京A12345", hostile, "蓝色", "2027-06-30", "正常"}};
    result.record.log = {"2026-12-15 10:00:00，系统提示：" + hostile};
    const std::string text = TextReport(result);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << static_cast<int>(byte);
    }
    EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos);
    EXPECT_NE(text.find("  号牌种类：\\x1B]0;title\\x07\\x1B[2J\\rforged\\nline\\x7F\\u009B\n"),
              std::string::npos);
}

TEST(TextReport, ShowsTheFilledCellsUnderTheirCaptionsAndTheTablesWithoutARow) {
    VehicleResult halted = HaltedWithAPartRow();
    halted.everyViolation = false;
    EXPECT_EQ(TextReport(halted),
              "京 A12345 123456: halted: List index out of bounds (3)\n"
              "车辆信息\n"
              "  车牌号：京A12345\n"
              "  号牌种类：小型汽车\n"
              "  颜色：蓝色\n"
              "  检验有效期止：违法未处理\n"
              "违法信息\n"
              "  (none)\n"
              "违法详细信息\n"
              "  (none)\n"
              "查询日志\n"
              "  2026-12-15 10:00:00：机动车京A12345开始查询\n");
}

// Every violation, each with its detail or "(none)" where it was not read, then the totals of
// the details read.
TEST(TextReport, ListsEveryViolationWithItsDetailAndTheTotals) {
    VehicleResult result = Result(Outcome::Halted, "the site's answer was not recognised");
    Rows(result, ResultTable::Violation) = {{"1", "2026-11-02 08:15", "南站", "闯红灯", "未处理"},
                                            {"2", "2026-10-12 17:40", "长安街", "违停", "未处理"}};
    // Details match violations by position: the first row belongs to violation 1, and the empty
    // second row marks violation 2 as not read. The totals thus count 2 violations, but add up
    // only 6 points and 200.5 yuan, and mention 1 detail that could not be read.
    result.record.details = {{"13441", "闯红灯", "第90条", "6", "200.5"}, {}};
    EXPECT_EQ(TextReport(result),
              "京 A12345 123456: halted: the site's answer was not recognised\n"
              "车辆信息\n"
              "  (none)\n"
              "违法信息\n"
              "  序号：1\n"
              "  违法时间：2026-11-02 08:15\n"
              "  违法地点：南站\n"
              "  违法行为：闯红灯\n"
              "  处理情况：未处理\n"
              "  违法详细信息\n"
              "    违法代码：13441\n"
              "    违法行为：闯红灯\n"
              "    处罚依据：第90条\n"
              "    违法积分：6\n"
              "    罚款金额：200.5\n"
              "  序号：2\n"
              "  违法时间：2026-10-12 17:40\n"
              "  违法地点：长安街\n"
              "  违法行为：违停\n"
              "  处理情况：未处理\n"
              "  违法详细信息\n"
              "    (none)\n"
              "合计：未处理违法 2 条，违法积分 6 分，罚款金额 200.5 元（1 条的详细信息未能读取）\n"
              "查询日志\n");
}

}  // namespace
}  // namespace quorvin::cli
