#include "form/form1.h"

#include <cstdio>

#include "base/path_text.h"
#include "base/platform/files.h"
#include "base/platform/local_time.h"
#include "base/text.h"
#include "form/clock_rule.h"
#include "form/copy_rows.h"
#include "form/error_text.h"
#include "form/form_texts.h"
#include "form/input_check.h"
#include "form/report_columns.h"
#include "form/site_names.h"

namespace quorvin::form {
namespace {

// The application's title: the executable's file name without its extension.
std::string Title() {
    return PathToUtf8(platform::ProgramPath().stem());
}

}  // namespace

Form1::Form1(Controls& controls, EngineOptions options, std::filesystem::path configPath)
    : m_controls(controls),
      m_configPath(std::move(configPath)),
      m_now(options.clock),
      m_engine(*this, std::move(options)) {}

// Settings.

void Form1::readconfig() {
    m_saved = ReadInputs(m_configPath);
    m_controls.SetEditText(Edit::Edit1, ShownText(m_saved.plate));
    m_controls.SetEditText(Edit::Edit2, ShownText(m_saved.engine));
}

void Form1::writeconfig() {
    WriteInputs(m_configPath, PlateText(), EngineText());
}

// Handlers.

void Form1::FormCreate() {
    RunGuarded([this] { readconfig(); });
}

void Form1::FormShow() {
    RunGuarded([this] { m_controls.FocusEdit(Edit::Edit1); });
}

void Form1::FormCloseQuery(bool& CanClose) {
    CanClose = SaveOrAsk();
}

bool Form1::SessionEnding() {
    return SaveOrAsk();
}

// Saved, or the error box said why and the user chose to close without saving.
bool Form1::SaveOrAsk() {
    return RunGuarded([this] { writeconfig(); }) ||
           m_controls.Ask(Title(), std::string(kCloseWithoutSaving));
}

int Form1::EndRequested() {
    try {
        writeconfig();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvin: %s; ending without saving the inputs\n", error.what());
        return 1;
    }
}

void Form1::Edit1KeyPress(char16_t Key) {
    RunGuarded([this, Key] {
        if (Key == kEnter) {
            m_controls.FocusEdit(Edit::Edit2);
        }
    });
}

void Form1::Edit2KeyPress(char16_t Key) {
    RunGuarded([this, Key] {
        if (Key == kEnter) {
            SpeedButton1Click();
        }
    });
}

// Blank input is refused with the warning, and nothing else changes: a query under way goes on.
// So it does when config.ini names a site by something that is not a host name: the error box
// says which.
void Form1::SpeedButton1Click() {
    RunGuarded([this] {
        if (!IsQueryInputValid(PlateText(), EngineText())) {
            m_controls.ShowWarning(std::string(kWarningCaption), std::string(kInputWarning));
            return;
        }
        m_engine.SetSiteHosts(ReadSiteHosts(m_configPath));
        m_engine.ResetQuery();
        for (const ResultTable table :
             {ResultTable::Vehicle, ResultTable::Violation, ResultTable::ViolationDetail}) {
            m_controls.ClearRows(table);
            FilledColumns(table).clear();
        }
        m_controls.ClearLog();
        m_controls.StartQueryTick();
        m_controls.ShowBusyPointer(true);
    });
}

void Form1::Timer1Timer() {
    RunGuarded([this] { m_engine.Timer1Timer(); });
}

// Shows the time and wakes again just after the next second boundary.
void Form1::Timer2Timer() {
    RunGuarded([this] {
        const auto now = m_now();
        const auto msecs =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        m_controls.WakeClockAfter(
            MsecsToNextSecond(static_cast<int>((msecs % 1000 + 1000) % 1000)));
        const std::tm local = platform::LocalTime(now);
        std::string text = m_controls.ShortDate(now);
        if (ClockShowsTime(local.tm_hour, local.tm_min, local.tm_sec)) {
            text += ' ' + m_controls.LongTime(now);
        }
        m_controls.SetClockText(text);
    });
}

void Form1::ListViewCopy(ResultTable table) {
    RunGuarded([this, table] {
        if (const Rows rows = m_controls.SelectedRows(table); !rows.empty()) {
            m_controls.SetClipboardText(CopyText(rows));
        }
    });
}

void Form1::ShowError(const std::string& message) noexcept {
    try {
        m_controls.ShowError(Title(), ErrorText(message));
    } catch (...) {
        // Not even the box could be made (memory exhausted): nothing more can be shown.
    }
}

// The query view.

std::string Form1::ProvinceText() const {
    return m_controls.ProvinceText();
}

int Form1::ProvinceIndex() const {
    return m_controls.ProvinceIndex();
}

std::string Form1::PlateText() const {
    return InputValue(m_controls.EditText(Edit::Edit1), m_saved.plate);
}

std::string Form1::EngineText() const {
    return InputValue(m_controls.EditText(Edit::Edit2), m_saved.engine);
}

void Form1::AppendLogLine(const std::string& line) {
    m_controls.AppendLogLine(ShownText(line));
}

// A row is shown from the moment it is added; its cells are filled afterwards, left to right.
int Form1::AddRow(ResultTable table) {
    const int row = m_controls.AddRow(table);
    std::vector<int>& filled = FilledColumns(table);
    filled.resize(static_cast<std::size_t>(row) + 1, 1);
    filled[static_cast<std::size_t>(row)] = 1;
    return row;
}

void Form1::SetCaption(ResultTable table, int row, const std::string& text) {
    m_controls.SetCell(table, row, 0, ShownText(text));
}

// Beyond the last column the text has nowhere to show and is dropped.
void Form1::AppendSubItem(ResultTable table, int row, const std::string& text) {
    std::vector<int>& filled = FilledColumns(table);
    if (row < 0 || static_cast<std::size_t>(row) >= filled.size()) {
        return;
    }
    int& column = filled[static_cast<std::size_t>(row)];
    if (column < kColumnCount) {
        m_controls.SetCell(table, row, column++, ShownText(text));
    }
}

// The query can go no further: it is over, or halted.
void Form1::StopQueryTick() {
    m_controls.StopQueryTick();
    m_controls.ShowBusyPointer(false);
}

void Form1::RequestQueryTick() {
    m_controls.PostQueryTick();
}

std::vector<int>& Form1::FilledColumns(ResultTable table) {
    return m_filledColumns[TableIndex(table)];
}

}  // namespace quorvin::form
