// The field splitter and the three rows on arbitrary cleaned texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "query/result_tables.h"
#include "tests/support/null_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quorvin::testing::NullView view;
    (void)quorvin::SplitFields(text);
    quorvin::ShowViolationDetail(view, text);
    try {
        quorvin::ShowVehicle(view, "京A12345", text);
    } catch (const quorvin::ListIndexError&) {
    }
    try {
        quorvin::ShowViolation(view, text);
    } catch (const quorvin::ListIndexError&) {
    }
    return 0;
}
