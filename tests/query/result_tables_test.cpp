/*
 * Turns the cleaned text of a page into table rows and checks the rows that result. SplitFields
 * cuts the text at "、" and at line breaks, and the Show functions write the fields through a
 * RecordWriter into a QueryRecord, where the tests read them back. A field that is missing raises
 * ListIndexError with its index, and what was written before stays in the table. Violation details
 * differ: they are placed by label, so a missing one leaves an empty cell.
 */
#include "query/result_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/recording_view.h"

namespace quorvin {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using testing::RecordingView;

// A record written as the engine writes it, each change shown to a recording view.
struct RecordedRows {
    QueryRecord record;
    RecordingView view;
    // Declared last because members are initialised in order of declaration, and the writer is
    // built from the two above.
    RecordWriter writer{record, view};

    const std::vector<Row>& Rows(ResultTable table) const { return record.Rows(table); }
};

struct SplitCase {
    const char* name;
    // A std::string rather than a char pointer, so the case with a NUL keeps the bytes behind it
    // and shows that the split ignores them.
    std::string text;
    FieldList fields;
};

class SplitFieldsCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsCases, Splits) {
    EXPECT_EQ(SplitFields(GetParam().text), GetParam().fields);
}

// A separator closes the field before it, and what follows the last one counts as a field if it is
// not empty. So "a、b、" gives two fields, and "、" gives one empty field. CR LF is taken together as
// one break, but LF CR is two, with an empty field between them.
INSTANTIATE_TEST_SUITE_P(
    ResultTables, SplitFieldsCases,
    ::testing::Values(
        SplitCase{"empty text", "", {}},
        SplitCase{"empty field between separators", "a、b、、c", {"a", "b", "", "c"}},
        SplitCase{"separator at the end adds nothing", "a、b、", {"a", "b"}},
        SplitCase{"separator alone", "、", {""}},
        SplitCase{"lone CR and lone LF split", "a\rb\nc", {"a", "b", "c"}},
        SplitCase{"CR LF is one break", "a\r\nb", {"a", "b"}},
        SplitCase{"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        SplitCase{"separator then LF", "a、\nb", {"a", "", "b"}},
        SplitCase{"NUL ends the text", "a、b\0、c"s, {"a", "b"}},
        SplitCase{"Chinese fields", "南站停车场Ⅱ区、违法未处理", {"南站停车场Ⅱ区", "违法未处理"}}),
    testing::CaseName());

TEST(ShowVehicle, FillsTheRowAndTellsTheUnprocessedStatus) {
    RecordedRows view;
    EXPECT_TRUE(ShowVehicle(view.writer, "京A12345", "小型汽车、蓝色、2027-06-30、违法未处理、"));
    EXPECT_FALSE(ShowVehicle(view.writer, "沪B67890", "小型汽车、蓝色、2027-06-30、正常、"));
    // The status must match exactly: the blank at its end makes this one differ from the
    // unprocessed status, though the row shows it as it came.
    EXPECT_FALSE(ShowVehicle(view.writer, "沪B67890", "小型汽车、蓝色、2027-06-30、违法未处理 "));
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"京A12345", "小型汽车", "蓝色", "2027-06-30", "违法未处理"},
                            Row{"沪B67890", "小型汽车", "蓝色", "2027-06-30", "正常"},
                            Row{"沪B67890", "小型汽车", "蓝色", "2027-06-30", "违法未处理 "}));
}

TEST(ShowVehicle, UsesTheFirstFourOfFiveFields) {
    RecordedRows view;
    // The status is field 3, counted from 0, and decides the result. Field "e" is not looked at,
    // as the caption and four fields already fill the row.
    EXPECT_TRUE(ShowVehicle(view.writer, "京A1", "a、b、c、违法未处理、e"));
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"京A1", "a", "b", "c", "违法未处理"}));
}

TEST(ShowVehicle, FewerThanFourFieldsFailOnTheStatusAfterFillingTheRow) {
    for (const std::string text : {"a、b、c", "a", ""}) {
        RecordedRows view;
        EXPECT_THROW(
            {
                try {
                    // The inner catch checks the message and throws again, so that EXPECT_THROW
                    // still sees the exception.
                    ShowVehicle(view.writer, "京A1", text);
                } catch (const ListIndexError& e) {
                    // The index is 3 even for the empty text. Filling the row accepts too few
                    // fields, and the failure comes afterwards, from reading the status.
                    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
                    throw;
                }
            },
            ListIndexError)
            << text;
        // The caption and whatever fields there were; for the empty text the caption alone.
        Row expected = {"京A1"};
        for (const auto& field : SplitFields(text))
            expected.push_back(field);
        EXPECT_THAT(view.Rows(ResultTable::Vehicle), ElementsAre(expected)) << text;
    }
}

TEST(ShowViolation, FillsTheRowFromFiveFields) {
    RecordedRows view;
    ShowViolation(view.writer, "1、2026-11-0208:15、南站停车场Ⅱ区、违反禁令标志指示的、未处理、");
    EXPECT_THAT(
        view.Rows(ResultTable::Violation),
        ElementsAre(Row{"1", "2026-11-02 08:15", "南站停车场Ⅱ区", "违反禁令标志指示的", "未处理"}));
}

// The cleaning removes every blank; a time that reads as a date run into a time gets its blank
// back, any other text stays as the site wrote it.
TEST(ShowViolation, TheTimeShowsItsDateAndTimeApart) {
    // The blank goes in after the tenth character if exactly hh:mm or hh:mm:ss follows a date
    // written with hyphens. A one-digit hour, a one-digit second, text after the time or slashes
    // in the date leave the text unchanged, as does a blank that is already there.
    const struct {
        const char* time;
        const char* shown;
    } cases[] = {
        {"2026-11-0208:15", "2026-11-02 08:15"},
        {"2026-11-0208:15:30", "2026-11-02 08:15:30"},
        {"2026-11-02", "2026-11-02"},
        {"2026-11-028:15", "2026-11-028:15"},
        {"2026-11-0208:15:3", "2026-11-0208:15:3"},
        {"2026-11-0208:15上午", "2026-11-0208:15上午"},
        {"2026/11/0208:15", "2026/11/0208:15"},
        {"2026-11-02 08:15", "2026-11-02 08:15"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpacedDateTime(c.time), c.shown) << c.time;
    }
}

TEST(ShowViolation, AMissingFieldFailsAndTheRowStaysAsFilled) {
    RecordedRows view;
    // Fields 0 to 2 are written one at a time before field 3 is found missing, so the row keeps
    // three cells.
    EXPECT_THROW(ShowViolation(view.writer, "1、t、p"), ListIndexError);
    EXPECT_THAT(view.Rows(ResultTable::Violation), ElementsAre(Row{"1", "t", "p"}));
    try {
        ShowViolation(view.writer, "");
        FAIL();
    } catch (const ListIndexError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
    // The row is added before its first field is read, so even the empty text leaves one behind,
    // next to the row from the first call.
    EXPECT_EQ(view.Rows(ResultTable::Violation).size(), 2u);
}

struct DetailCase {
    const char* name;
    std::string text;
    Row row;
};

class ShowViolationDetailCases : public ::testing::TestWithParam<DetailCase> {};

TEST_P(ShowViolationDetailCases, PutsEachValueInItsColumn) {
    RecordedRows view;
    ShowViolationDetail(view.writer, GetParam().text);
    EXPECT_THAT(view.Rows(ResultTable::ViolationDetail), ElementsAre(GetParam().row));
}

// The label before the first full-width colon picks the column and the rest is the value, further
// colons included. The columns stay in the order code, act, basis, points, fine, whatever order
// the text has. A piece without a colon, such as "续" after "违法代码：1", leaves the code at 1 and
// touches no other column.
INSTANTIATE_TEST_SUITE_P(
    ResultTables, ShowViolationDetailCases,
    ::testing::Values(
        DetailCase{"usual order",
                   "违法代码：1、违法行为：x、处罚依据：y、违法积分：3、罚款金额：200、",
                   {"1", "x", "y", "3", "200"}},
        DetailCase{"act before code",
                   "违法行为：x、违法代码：1、处罚依据：y、违法积分：3、罚款金额：200、",
                   {"1", "x", "y", "3", "200"}},
        DetailCase{"reversed with other cells between",
                   "罚款金额：200、违法时间：2026-11-02、违法积分：3、处罚依据：y、违法地点：z、"
                   "违法行为：x、违法代码：1",
                   {"1", "x", "y", "3", "200"}},
        DetailCase{
            "labels missing leave their columns empty", "违法积分：3、", {"", "", "", "3", ""}},
        DetailCase{"a line without a colon repeats the previous cell",
                   "违法代码：1、续、违法行为：x",
                   {"1", "x", "", "", ""}},
        DetailCase{"value after the first colon only",
                   "处罚依据：第90条：第2款",
                   {"", "", "第90条：第2款", "", ""}},
        DetailCase{"unknown labels ignored", "备注：无、Code：5", {"", "", "", "", ""}},
        DetailCase{"empty text", "", {"", "", "", "", ""}}),
    testing::CaseName());

}  // namespace
}  // namespace quorvin
