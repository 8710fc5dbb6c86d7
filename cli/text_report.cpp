/*
 * Writes a vehicle's result piece by piece into a ReportText: a heading, then the tables, then the
 * log if asked for. When every violation's detail was wanted, the details are nested under their
 * violations and a totals line follows; otherwise the tables come one after another. The vehicle,
 * the message, the cells and the log lines pass through TerminalText on the way.
 */
#include "cli/text_report.h"

#include "cli/messages.h"
#include "cli/terminal_text.h"
#include "cli/totals.h"
#include "query/tables.h"

namespace quorvin::cli {
namespace {

// Each cell of `row` on a line of its own beside its column's caption, after `indent`.
void AppendRow(ReportText& text, std::string_view indent, const ColumnCaptions& captions,
               const Row& row) {
    // The shorter of the row and its captions sets the end, so a missing caption or cell is never
    // indexed.
    for (std::size_t column = 0; column < row.size() && column < captions.size(); ++column) {
        text.append(indent).append(captions[column]).append("：");
        text.AppendConverted(row[column], TerminalText).append("\n");
    }
}

void AppendTable(ReportText& text, ResultTable table, const std::vector<Row>& rows) {
    text.append(TableNameOf(table)).append("\n");
    if (rows.empty()) {
        text.append("  " + Message("(none)") + "\n");
    }
    for (const Row& row : rows) {
        AppendRow(text, "  ", ColumnCaptionsOf(table), row);
    }
}

// Every violation, each followed by its detail.
void AppendViolations(ReportText& text, const QueryRecord& record) {
    const std::vector<Row>& violations = record.Rows(ResultTable::Violation);
    text.append(kViolationTableName).append("\n");
    if (violations.empty()) {
        text.append("  " + Message("(none)") + "\n");
    }
    for (std::size_t i = 0; i < violations.size(); ++i) {
        AppendRow(text, "  ", kViolationColumns, violations[i]);
        text.append("  ").append(kDetailTableName).append("\n");
        // The details run parallel to the violation rows but may be fewer, or hold an empty row
        // where none was read; both cases print as (none).
        const bool read = i < record.details.size() && !record.details[i].empty();
        if (!read) {
            text.append("    " + Message("(none)") + "\n");
            continue;
        }
        AppendRow(text, "    ", kDetailColumns, record.details[i]);
    }
}

void AppendTotals(ReportText& text, const Totals& totals) {
    text.append("合计：未处理违法 " + std::to_string(totals.violations) + " 条，违法积分 " +
                std::to_string(totals.points) + " 分，罚款金额 " + AmountText(totals.fineCents) +
                " 元");
    // Checking first also keeps the unsigned subtraction from wrapping: with 5 violations and 3
    // details read, it reports 2 unread.
    if (totals.detailsRead < totals.violations) {
        text.append("（" + std::to_string(totals.violations - totals.detailsRead) +
                    " 条的详细信息未能读取）");
    }
    text.append("\n");
}

}  // namespace

std::string TextReport(const VehicleResult& result, bool withLog) {
    // Both forms of the report share WriteTextReport, so a change to the layout belongs there.
    return WholeReport([&](ReportText& text) { WriteTextReport(result, withLog, text); });
}

void WriteTextReport(const VehicleResult& result, bool withLog, ReportText& text) {
    const std::string vehicle = TerminalText(VehicleText(result.vehicle));
    text.append(result.message.empty()
                    ? Message("{1}: {2}", {vehicle, OutcomeWord(result.outcome)})
                    : Message("{1}: {2}: {3}", {vehicle, OutcomeWord(result.outcome),
                                                TerminalText(result.message)}));
    text.append("\n");
    const QueryRecord& record = result.record;
    // The flag says what was asked for, not what was read, so this layout also serves a query that
    // halted early, with (none) for what is absent.
    if (result.everyViolation) {
        AppendTable(text, ResultTable::Vehicle, record.Rows(ResultTable::Vehicle));
        AppendViolations(text, record);
        AppendTotals(text, TotalsOf(record));
    } else {
        for (const ResultTable table : kResultTables) {
            AppendTable(text, table, record.Rows(table));
        }
    }
    if (!withLog) {
        return;
    }
    text.append(kLogName).append("\n");
    for (const std::string& line : result.record.log) {
        text.append("  ").AppendConverted(line, TerminalText).append("\n");
    }
}

}  // namespace quorvin::cli
