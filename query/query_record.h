// What one query took, showed and how it ended: its inputs as it took them when it started, the
// rows of the three tables, its log, and its outcome with the reason of a halt. The engine owns
// the record of its query; every front end reads it.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "base/platform/tls.h"
#include "query/answer_end.h"
#include "query/query_state.h"
#include "query/query_view.h"
#include "query/tables.h"

namespace quorvin {

// A query's inputs, read once when it starts and used by every stage: the start line, the
// requests and the vehicle page's check.
struct QueryInputs {
    std::string provinceText;  // the province field's text: an item's character, or as typed
    int provinceIndex = -1;    // the selected province item, 0 to 31; -1 when none is
    std::string plate;         // the plate number without its province character, as typed
    std::string engine;        // the engine number or the site's confirmation code, as typed
};

// A table row: its caption, then its sub-items as far as they were filled; at most kColumnCount.
using Row = std::vector<std::string>;

enum class QueryOutcome {
    Running,     // a request is under way, or the next one goes out at the next tick
    Connecting,  // the last connection failed: the query starts over until one is made
    Done,        // the query reached its end
    Halted,      // it can go no further until the next query: see QueryHalt
};

// Why a query halted.
struct QueryHalt {
    enum class Cause {
        None,               // nothing was said (a query made to stand halted)
        PageNotRecognised,  // the answer to `stage`'s request was not the page expected
        LookupFailed,       // the record's host could not be looked up
        NoSocket,           // no socket could be made
        Error,              // dealing with the answer failed with `error`
        TlsFailed,          // no TLS session to trust could be made with `tlsName`: `tls` says why
        ProxyRefused,       // the proxy `proxy` refused the tunnel to the site with `proxyStatus`
    };
    Cause cause = Cause::None;
    Stage stage = Stage::None;   // the request whose exchange or answer halted the query
    std::string statusLine{};    // PageNotRecognised: the answer's first line
    std::string location{};      // PageNotRecognised: where a redirect says the page has gone
    std::string error{};         // Error: the message, as the error box shows it
    platform::TlsOutcome tls{};  // TlsFailed: why, and the TLS library's words
    std::string tlsName{};       // TlsFailed: the host name the certificate had to be for
    std::string proxy{};         // ProxyRefused: the proxy, as NAME:PORT
    int proxyStatus = 0;         // ProxyRefused: its answer's status code
    AnswerEnd answerEnd = AnswerEnd::Whole;  // PageNotRecognised: how the reading ended
};

struct QueryRecord {
    QueryInputs inputs;
    std::array<std::vector<Row>, 3> tables;  // by TableIndex
    std::deque<std::string> log;             // its last kLogLineLimit lines
    // The detail of each violation listed, by its row in the violation table, as its detail row
    // was shown; an empty row where none has been read.
    std::vector<Row> details;
    QueryOutcome outcome = QueryOutcome::Running;
    QueryHalt halt;    // when Halted
    std::string host;  // the host the last exchange connected to, or tried to

    const std::vector<Row>& Rows(ResultTable table) const { return tables[TableIndex(table)]; }
    // Done or Halted: no tick has anything to do until the next query.
    bool Ended() const { return outcome == QueryOutcome::Done || outcome == QueryOutcome::Halted; }
};

// Writes a query's rows, log lines and outcome into its record and tells the view of each change.
class RecordWriter {
public:
    RecordWriter(QueryRecord& record, QueryView& view) : m_record(record), m_view(view) {}

    // Adds an empty row at the end of `table` and returns its index. A row is shown from the
    // moment it is added; its cells are filled afterwards, left to right.
    int AddRow(ResultTable table);
    // Sets the first-column text of a row.
    void SetCaption(ResultTable table, int row, std::string text);
    // Sets the text of the row's next column; beyond the last column it is dropped.
    void AppendSubItem(ResultTable table, int row, std::string text);
    // Removes every row of `table`.
    void ClearRows(ResultTable table);
    // Makes room for the details of `violations` violations, none read yet.
    void KeepDetails(std::size_t violations);
    // Keeps `row` (the detail table's last row, as shown) as the detail of the violation at
    // `violation`.
    void KeepDetailOf(int violation, Row row);
    // Appends a line to the log; beyond kLogLineLimit lines the first goes.
    void AppendLogLine(std::string line);
    // The query's outcome, and why when it halted.
    void SetOutcome(QueryOutcome outcome, QueryHalt halt = {});

private:
    Row& RowAt(ResultTable table, int row);

    QueryRecord& m_record;
    QueryView& m_view;
};

}  // namespace quorvin
