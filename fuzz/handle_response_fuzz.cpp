// HandleResponse on arbitrary bytes, decoded as an answer is; the page kind is set at build time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "query_engine.h"
#include "result_tables.h"
#include "text.h"

namespace {

class NullView : public quorvin::QueryView {
public:
    std::string ProvinceText() const override { return "京"; }
    int ProvinceIndex() const override { return 0; }
    std::string PlateText() const override { return "a12345"; }
    std::string EngineText() const override { return "123456"; }
    void AppendLogLine(const std::string&) override {}
    int AddRow(quorvin::ResultTable) override { return 0; }
    void SetCaption(quorvin::ResultTable, int, const std::string&) override {}
    void AppendSubItem(quorvin::ResultTable, int, const std::string&) override {}
    void StopQueryTick() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullView view;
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
