#include "cli/text_report.h"

#include "base/text.h"
#include "query/tables.h"

namespace quorvin::cli {
namespace {

void AppendTable(std::string& text, std::string_view name, const ColumnCaptions& captions,
                 const std::vector<Row>& rows) {
    text.append(name).append("\n");
    if (rows.empty()) {
        text.append("  (none)\n");
    }
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < row.size() && column < captions.size(); ++column) {
            text.append("  ").append(captions[column]).append("：").append(ShownText(row[column]));
            text.append("\n");
        }
    }
}

}  // namespace

std::string TextReport(const VehicleResult& result) {
    std::string text =
        VehicleText(result.vehicle) + ": " + std::string(OutcomeName(result.outcome));
    if (!result.message.empty()) {
        text.append(": ").append(ShownText(result.message));
    }
    text.append("\n");
    for (const ResultTable table : kResultTables) {
        AppendTable(text, TableNameOf(table), ColumnCaptionsOf(table), result.record.Rows(table));
    }
    text.append(kLogName).append("\n");
    for (const std::string& line : result.record.log) {
        text.append("  ").append(ShownText(line)).append("\n");
    }
    return text;
}

}  // namespace quorvin::cli
