// A whole query whose pages hold long cells, taken apart on the exchanges' threads: every row
// takes its cells whole, the record keeps the detail as shown, and the log keeps each notice as
// long as the options say, whole or cut short.
#include <gtest/gtest.h>

#include "base/text.h"
#include "query/query_engine.h"
#include "tests/support/huge_cells.h"
#include "tests/support/loopback_server.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using testing::RecordingView;
using Row = RecordingView::Row;

TEST(LongCells, RowsTakeTheCellsWholeAndTheLogItsNoticesAsLongAsItKeeps) {
    constexpr std::size_t kCellBytes = 60'000;
    const testing::HugeCellPages pages = testing::MakeHugeCellPages(kCellBytes);
    const std::string cell = testing::HugeCellText(kCellBytes);
    const std::string notices[] = {
        cell + "、" + cell + "、2027-06-30、违法未处理、",
        "1、2026-11-0208:15、" + cell + "、" + cell + "、未处理、",
        "违法代码：13441、违法行为：" + cell + "、处罚依据：" + cell +
            "、违法积分：3、罚款金额：200、",
    };
    for (const std::size_t characters : {std::size_t{0}, std::size_t{100}}) {
        testing::LoopbackServer site({testing::Reply{""}, testing::Reply{pages.vehicle},
                                      testing::Reply{pages.list}, testing::Reply{pages.detail}});
        RecordingView view;
        view.plate = "A12345";
        view.engine = "123456";
        EngineOptions options;
        options.site = SiteAddress{"127.0.0.1", site.Port()};
        options.logLineCharacters = characters;
        QueryEngine engine(view, options, QueryState{}, view.Inputs());
        engine.ResetQuery(view.Inputs());
        ASSERT_TRUE(testing::RunQuery(engine, view, 30s));

        const Row detail{"13441", cell, cell, "3", "200"};
        EXPECT_EQ(view.Rows(ResultTable::Vehicle),
                  (std::vector<Row>{{"京A12345", cell, cell, "2027-06-30", "违法未处理"}}));
        EXPECT_EQ(view.Rows(ResultTable::Violation),
                  (std::vector<Row>{{"1", "2026-11-02 08:15", cell, cell, "未处理"}}));
        EXPECT_EQ(view.Rows(ResultTable::ViolationDetail), std::vector<Row>{detail});
        EXPECT_EQ(engine.Record().details, std::vector<Row>{detail});
        ASSERT_EQ(view.log.size(), 4u);
        for (std::size_t page = 0; page < 3; ++page) {
            const std::string& line = view.log[page + 1];
            const std::string whole = line.substr(0, 19) + "，系统提示：" + notices[page];
            EXPECT_TRUE(line == (characters == 0 ? whole : Elided(whole, characters)))
                << characters << " characters, page " << page;
        }
    }
}

}  // namespace
}  // namespace quorvin
