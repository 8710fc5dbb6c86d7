// The query view: what a front end does for the query engine. The engine keeps what its query
// took, showed and how it ended in its record (query_record.h); the view is told of each change
// as it happens, to show it, and gives the engine its ticks. Notices come on the thread that
// ticks the engine; RequestQueryTick from any thread. All texts are UTF-8.
#pragma once

#include <string>

#include "query/tables.h"

namespace quorvin {

struct QueryRecord;

class QueryView {
public:
    virtual ~QueryView() = default;

    // A new empty row at the end of `table`.
    virtual void RowAdded(ResultTable /*table*/) {}
    // The cell at `column` (0 the caption) of `row` now holds `text`.
    virtual void CellSet(ResultTable /*table*/, int /*row*/, int /*column*/,
                         const std::string& /*text*/) {}
    // Every row of `table` was removed.
    virtual void RowsCleared(ResultTable /*table*/) {}
    // A line was appended to the log.
    virtual void LogLineAdded(const std::string& /*line*/) {}
    // The record's outcome is new, or a tick found the query unable to go on: once it is Done
    // or Halted no tick has anything to do, and the tick may stop until the next query.
    virtual void OutcomeChanged(const QueryRecord& /*record*/) {}

    // Asks for one query tick as soon as possible, on the thread that ticks the engine, whether
    // the tick is on or not: an answer has arrived. Called from another thread; never once the
    // engine is gone.
    virtual void RequestQueryTick() = 0;
};

}  // namespace quorvin
