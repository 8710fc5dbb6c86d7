// HandleResponse on arbitrary bytes, decoded as an answer is; the page kind is set at build time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "null_view.h"
#include "query_engine.h"
#include "result_tables.h"
#include "text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quorvin::testing::NullView view;
    quorvin::QueryEngine engine(view);
    engine.State().RequestKind = static_cast<quorvin::Stage>(QUORVIN_FUZZ_KIND);
    engine.State().Busy = true;
    try {
        engine.HandleResponse(
            quorvin::DecodeCp936(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const quorvin::ListIndexError&) {
        // A page with too few fields: reported to the user, not a fault.
    }
    return 0;
}
