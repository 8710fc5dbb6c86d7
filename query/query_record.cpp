#include "query/query_record.h"

namespace quorvin {

int RecordWriter::AddRow(ResultTable table) {
    std::vector<Row>& rows = m_record.tables[TableIndex(table)];
    // The row starts with one empty cell, the caption, so SetCaption can use front() and the first
    // AppendSubItem lands in column 1.
    rows.emplace_back(1);
    m_view.RowAdded(table);
    return static_cast<int>(rows.size()) - 1;
}

void RecordWriter::SetCaption(ResultTable table, int row, std::string text) {
    std::string& caption = RowAt(table, row).front();
    caption = std::move(text);
    m_view.CellSet(table, row, 0, caption);
}

void RecordWriter::AppendSubItem(ResultTable table, int row, std::string text) {
    Row& cells = RowAt(table, row);
    if (cells.size() >= static_cast<std::size_t>(kColumnCount)) {
        return;
    }
    cells.push_back(std::move(text));
    m_view.CellSet(table, row, static_cast<int>(cells.size()) - 1, cells.back());
}

void RecordWriter::ClearRows(ResultTable table) {
    m_record.tables[TableIndex(table)].clear();
    m_view.RowsCleared(table);
}

void RecordWriter::KeepDetails(std::size_t violations) {
    m_record.details.assign(violations, Row{});
}

void RecordWriter::KeepDetailOf(int violation, Row row) {
    if (violation >= 0 && static_cast<std::size_t>(violation) < m_record.details.size()) {
        m_record.details[static_cast<std::size_t>(violation)] = std::move(row);
    }
}

void RecordWriter::AppendLogLine(std::string line) {
    m_record.log.push_back(std::move(line));
    if (m_record.log.size() > static_cast<std::size_t>(kLogLineLimit)) {
        m_record.log.pop_front();
    }
    m_view.LogLineAdded(m_record.log.back());
}

void RecordWriter::SetOutcome(QueryOutcome outcome, QueryHalt halt) {
    m_record.outcome = outcome;
    m_record.halt = std::move(halt);
    m_view.OutcomeChanged(m_record);
}

Row& RecordWriter::RowAt(ResultTable table, int row) {
    // A row index outside the table throws std::out_of_range.
    return m_record.tables[TableIndex(table)].at(static_cast<std::size_t>(row));
}

}  // namespace quorvin
