// The rule for tests/window/: a window case checks only what crosses form::Controls. The
// rule's own table of cases stays in tests/form/ or tests/query/.
//
// The fixture of the cases both windows must pass alike (the *_cases.cpp files beside it,
// compiled into each window's test program): a window on a config.ini in a folder of its own,
// whose connections all go to a closed port, driven through WindowDriver. The rules behind the
// cases are tested once, without a toolkit, in tests/form/; these prove that each window is
// wired to them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/loopback_server.h"
#include "tests/support/temporary_folder.h"
#include "tests/window/window_driver.h"

namespace quorvin::testing {

using namespace std::chrono_literals;
using Rows = std::vector<std::vector<std::string>>;

inline constexpr ResultTable kTables[] = {ResultTable::Vehicle, ResultTable::Violation,
                                          ResultTable::ViolationDetail};

// Line `index` of a text whose lines end with "\n"; empty past the last.
inline std::string Line(const std::string& text, int index) {
    size_t from = 0;
    for (int i = 0; i < index && from != std::string::npos; ++i) {
        from = text.find('\n', from);
        from = from == std::string::npos ? from : from + 1;
    }
    return from == std::string::npos ? std::string()
                                     : text.substr(from, text.find('\n', from) - from);
}

inline int LineCount(const std::string& text) {
    return text.empty() ? 0 : static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

class WindowCase : public ::testing::Test {
protected:
    void TearDown() override { driver->Destroy(); }

    EngineOptions Options() const {
        EngineOptions options;
        options.connectBound = 500ms;
        options.readBound = 2000ms;
        options.site = SiteAddress{"127.0.0.1", m_closed.Port()};
        return options;
    }
    std::filesystem::path ConfigPath() const { return m_folder / "config.ini"; }
    void Show(EngineOptions options) { driver->Show(std::move(options), ConfigPath()); }
    void Show() { Show(Options()); }

    void Fill(const std::string& plate, const std::string& engine) {
        driver->SetText(Control::Edit1, plate);
        driver->SetText(Control::Edit2, engine);
    }
    // One row in each table, as a query would have left them.
    void FillTables() {
        for (const ResultTable table : kTables) {
            const int row = driver->Controls().AddRow(table);
            driver->Controls().SetCell(table, row, 0, "caption");
            driver->Controls().SetCell(table, row, 1, "field");
        }
    }
    size_t AllRows() {
        size_t rows = 0;
        for (const ResultTable table : kTables) {
            rows += driver->Rows(table).size();
        }
        return rows;
    }
    std::string Log() { return driver->Text(Control::Memo1); }

    TemporaryFolder m_temporary;
    const std::filesystem::path& m_folder = m_temporary.Path();
    std::unique_ptr<WindowDriver> driver = MakeWindowDriver();
    ClosedLoopbackPort m_closed;
};

}  // namespace quorvin::testing
