// The field splitter and the three rows on arbitrary cleaned texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "query_view.h"
#include "result_tables.h"

namespace {

class CountingView : public quorvin::QueryView {
public:
    std::string ProvinceText() const override { return {}; }
    int ProvinceIndex() const override { return 0; }
    std::string PlateText() const override { return {}; }
    std::string EngineText() const override { return {}; }
    void AppendLogLine(const std::string&) override {}
    int AddRow(quorvin::ResultTable) override { return ++m_rows; }
    void SetCaption(quorvin::ResultTable, int, const std::string&) override {}
    void AppendSubItem(quorvin::ResultTable, int, const std::string&) override {}
    void StopQueryTick() override {}

private:
    int m_rows = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CountingView view;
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
