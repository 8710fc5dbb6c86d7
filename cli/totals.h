// What a vehicle's unprocessed violations come to: how many, and the points and fines of the
// details that were read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "query/query_record.h"

namespace quorvin::cli {

struct Totals {
    std::size_t violations = 0;  // rows of the violation table
    long long points = 0;        // summed over the details read
    long long fineCents = 0;     // summed over the details read, in hundredths of a yuan
    std::size_t detailsRead = 0;
};

// Sums the "违法积分" and "罚款金额" cells of every detail read; a cell that is no amount (digits,
// and for a fine at most two more after a point) adds nothing.
Totals TotalsOf(const QueryRecord& record);

// An amount in hundredths as people write it: "400", "400.5", "0.05".
std::string AmountText(long long cents);

// The number a cell holds, blanks around it allowed: a whole number ("3"), or for an amount in
// hundredths, at most two digits after a point ("200", "200.5", "200.50"); nothing for any other
// text.
std::optional<long long> WholeNumber(std::string_view cell);
std::optional<long long> AmountInCents(std::string_view cell);

// Whether the query found an unprocessed violation: the list showed one, or the vehicle's status
// says so.
bool HasUnprocessedViolation(const QueryRecord& record);

}  // namespace quorvin::cli
