/*
 * Adds up the points and fines of a record's details and converts amounts between cell text and
 * whole hundredths. Cells are trimmed, then parsed strictly, and one that does not parse counts as
 * zero in the sums. Keeping fines as integers avoids the rounding of floating point.
 */
#include "cli/totals.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "base/text.h"

namespace quorvin::cli {
namespace {

constexpr std::size_t kPointsColumn = 3;  // of the detail table: "违法积分"
constexpr std::size_t kFineColumn = 4;    // "罚款金额"
constexpr std::size_t kStatusColumn = 4;  // of the vehicle table: "状态"
constexpr std::string_view kUnprocessed = "违法未处理";

std::optional<long long> Digits(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so 12a is caught by end and an
    // overflow by error. The sign test is for -0, whose value is not below zero.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0 ||
        text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

// "200" or "200.5" or "200.50" in hundredths.
std::optional<long long> Cents(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::optional<long long> whole = Digits(text.substr(0, point));
    if (!whole) {
        return std::nullopt;
    }
    if (point == std::string_view::npos) {
        return *whole * 100;
    }
    const std::string_view fraction = text.substr(point + 1);
    const std::optional<long long> part = Digits(fraction);
    // A trailing point, as in "200.", leaves an empty fraction, which Digits refuses.
    if (!part || fraction.size() > 2) {
        return std::nullopt;
    }
    // One digit counts tenths: 200.5 gives 20000 + 50, while 200.05 gives 20000 + 5.
    return *whole * 100 + (fraction.size() == 1 ? *part * 10 : *part);
}

}  // namespace

Totals TotalsOf(const QueryRecord& record) {
    Totals totals;
    totals.violations = record.Rows(ResultTable::Violation).size();
    for (const Row& detail : record.details) {
        // An empty row stands for a detail that was not read.
        if (detail.empty()) {
            continue;
        }
        ++totals.detailsRead;
        if (detail.size() > kPointsColumn) {
            totals.points += WholeNumber(detail[kPointsColumn]).value_or(0);
        }
        if (detail.size() > kFineColumn) {
            totals.fineCents += AmountInCents(detail[kFineColumn]).value_or(0);
        }
    }
    return totals;
}

std::optional<long long> WholeNumber(std::string_view cell) {
    return Digits(Trim(cell));
}

std::optional<long long> AmountInCents(std::string_view cell) {
    return Cents(Trim(cell));
}

bool HasUnprocessedViolation(const QueryRecord& record) {
    const std::vector<Row>& vehicle = record.Rows(ResultTable::Vehicle);
    return !record.Rows(ResultTable::Violation).empty() ||
           (!vehicle.empty() && vehicle.front().size() > kStatusColumn &&
            Trim(vehicle.front()[kStatusColumn]) == kUnprocessed);
}

std::string AmountText(long long cents) {
    std::string text = std::to_string(cents / 100);
    if (const long long part = cents % 100; part != 0) {
        // 40050 leaves 50 and prints 400.5; 5 leaves 5 and needs the extra zero of 0.05.
        text += part % 10 == 0 ? "." + std::to_string(part / 10)
                               : (part < 10 ? ".0" : ".") + std::to_string(part);
    }
    return text;
}

}  // namespace quorvin::cli
