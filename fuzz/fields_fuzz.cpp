// The field splitter and the three rows on arbitrary cleaned texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "query/result_tables.h"
#include "tests/support/null_view.h"

// ListIndexError is the one exception accepted, and only from the two rows below; anything else
// escapes and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quorvin::testing::NullRecord rows;
    (void)quorvin::SplitFields(text);
    quorvin::ShowViolationDetail(rows.writer, text);
    try {
        quorvin::ShowVehicle(rows.writer, "京A12345", text);
    } catch (const quorvin::ListIndexError&) {
    }
    // Has its own try, so a text that fails as a vehicle row still reaches this one.
    try {
        quorvin::ShowViolation(rows.writer, text);
    } catch (const quorvin::ListIndexError&) {
    }
    return 0;
}
