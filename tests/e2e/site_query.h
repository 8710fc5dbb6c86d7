// A whole query of one of the stand-in site's sample vehicles, run as the window runs it against
// a site at 127.0.0.1:PORT with a fixed clock, and what it showed: so that sites can be compared.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "query/query_engine.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"

namespace quorvin::testing {

struct SampleInput {
    const char* name;
    std::string province;
    int provinceIndex;
    std::string plate;  // as typed
    std::string engine;
};

inline void PrintTo(const SampleInput& input, std::ostream* os) {
    *os << input.name;
}

// One of each kind the site has: violations, none, and detail cells in another order.
inline const std::vector<SampleInput> kSampleInputs = {
    {"unprocessed", "京", 0, "a12345", "123456"},
    {"normal_status", "沪", 8, "B67890", "654321"},
    {"detail_cells_reordered", "粤", 18, " c24680 ", "135790"},
};

struct SampleQueryResult {
    Stage stage = Stage::None;
    bool busy = false;
    std::string cookie;  // the session cookie sent back on the later requests
    std::vector<std::string> log;
    std::map<ResultTable, std::vector<RecordingView::Row>> tables;
};

// The options of a sample query: every connection to 127.0.0.1:`port`, a fixed clock.
inline EngineOptions SampleOptions(int port) {
    using namespace std::chrono_literals;
    EngineOptions options;
    options.site = SiteAddress{"127.0.0.1", port};
    options.connectBound = 5s;
    options.readBound = 10s;
    options.clock = [] { return std::chrono::system_clock::from_time_t(1772586123); };
    return options;
}

inline SampleQueryResult RunSampleQuery(const EngineOptions& options, const SampleInput& input) {
    RecordingView view;
    view.province = input.province;
    view.provinceIndex = input.provinceIndex;
    view.plate = input.plate;
    view.engine = input.engine;
    QueryEngine engine(view, options);
    engine.ResetQuery(view.Inputs());
    EXPECT_TRUE(RunQuery(engine, view)) << input.name;
    const QueryState& state = engine.State();
    return {state.QueryStage, state.Busy, state.SessionCookie, view.log, view.tables};
}

inline SampleQueryResult RunSampleQuery(int port, const SampleInput& input) {
    return RunSampleQuery(SampleOptions(port), input);
}

// The parts of two outcomes that must be alike whatever the site's server: all but the cookie.
inline void ExpectSameRowsAndLog(const SampleQueryResult& outcome,
                                 const SampleQueryResult& expected) {
    EXPECT_EQ(outcome.stage, expected.stage);
    EXPECT_EQ(outcome.busy, expected.busy);
    EXPECT_EQ(outcome.log, expected.log);
    EXPECT_EQ(outcome.tables, expected.tables);
}

}  // namespace quorvin::testing
