// What the violations come to: the points and fines of the details read; an odd cell adds
// nothing.
#include "cli/totals.h"

#include <gtest/gtest.h>

namespace quorvin::cli {
namespace {

TEST(Totals, SumThePointsAndFinesOfTheDetailsRead) {
    QueryRecord record;
    record.tables[TableIndex(ResultTable::Violation)] = {{"1"}, {"2"}, {"3"}, {"4"}};
    record.details = {{"a", "b", "c", "6", "200"},
                      {"a", "b", "c", " 3 ", "50.5"},
                      {},
                      {"a", "b", "c", "三", "200元"}};
    const Totals totals = TotalsOf(record);
    EXPECT_EQ(totals.violations, 4u);
    EXPECT_EQ(totals.detailsRead, 3u);
    EXPECT_EQ(totals.points, 9);
    EXPECT_EQ(totals.fineCents, 25050);
}

TEST(Totals, AnAmountIsWrittenAsPeopleWriteIt) {
    const struct {
        long long cents;
        const char* text;
    } cases[] = {{0, "0"}, {40000, "400"}, {40050, "400.5"}, {40005, "400.05"}, {5, "0.05"}};
    for (const auto& c : cases) {
        EXPECT_EQ(AmountText(c.cents), c.text) << c.cents;
    }
}

}  // namespace
}  // namespace quorvin::cli
