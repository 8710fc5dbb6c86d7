// The page cuts on arbitrary bytes, de-chunked and decoded as an answer is, and the rows made of
// what they cut out; the page kind is set at build time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text.h"
#include "query/http_answer.h"
#include "query/result_tables.h"
#include "query/scraping.h"
#include "tests/support/null_view.h"

namespace {

void Scrape(const std::string& page) {
    quorvin::testing::NullRecord rows;
    if constexpr (QUORVIN_FUZZ_KIND == 1) {
        if (const auto vehicle = quorvin::ScrapeVehicle(page, "京A12345")) {
            quorvin::ShowVehicle(rows.writer, "京A12345", *vehicle);
        }
        (void)quorvin::ScrapeHiddenFormValues(page);
        (void)quorvin::ScrapeSessionCookie(page);
    } else if constexpr (QUORVIN_FUZZ_KIND == 2) {
        if (const auto list = quorvin::ScrapeViolationList(page)) {
            for (const quorvin::ListedViolation& row : *list) {
                quorvin::ShowViolation(rows.writer, row.violation);
            }
        }
    } else {
        if (const auto detail = quorvin::ScrapeViolationDetail(page)) {
            quorvin::ShowViolationDetail(rows.writer, *detail);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const std::string answer(reinterpret_cast<const char*>(data), size);
        Scrape(
            quorvin::DecodeCp936(quorvin::DechunkAnswer(quorvin::WithoutInterimAnswers(answer))));
    } catch (const quorvin::ListIndexError&) {
        // A page with too few fields: reported to the user, not a fault.
    }
    return 0;
}
