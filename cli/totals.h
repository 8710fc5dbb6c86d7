// What a vehicle's unprocessed violations come to: how many, and the points and fines of the
// details that were read.
#pragma once

#include <cstddef>
#include <string>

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

}  // namespace quorvin::cli
