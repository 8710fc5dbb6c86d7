#include "form/form1.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

#include "base/path_text.h"
#include "base/platform/files.h"
#include "base/platform/local_time.h"
#include "base/text.h"
#include "form/clock_rule.h"
#include "form/copy_rows.h"
#include "form/elided_text.h"
#include "form/error_text.h"
#include "form/form_texts.h"
#include "query/tables.h"
#include "settings/site_settings.h"

namespace quorvin::form {
namespace {

// A config.ini up to this size is read as a query starts, in well under a millisecond; a larger
// one is read off the window's thread.
constexpr std::uintmax_t kReadAtOnceBytes = 256 << 10;

// The application's title, which the boxes carry as their caption: the executable's file
// name without its extension (the window's own caption is kFormCaption).
std::string ApplicationTitle() {
    return PathToUtf8(platform::ProgramPath().stem());
}

// The engine keeps no more of a log line than the window shows.
EngineOptions WindowEngineOptions(EngineOptions options) {
    options.logLineCharacters = kShownCharacters;
    return options;
}

}  // namespace

Form1::Form1(Controls& controls, EngineOptions options, std::filesystem::path configPath)
    : m_controls(controls),
      m_configPath(std::move(configPath)),
      m_now(options.clock),
      m_engine(*this, WindowEngineOptions(std::move(options))) {}

// Settings.

void Form1::readconfig() {
    m_saved = ReadInputs(m_configPath);
    m_controls.SetEditText(Edit::Edit1, ShownText(m_saved.plate));
    m_controls.SetEditText(Edit::Edit2, ShownText(m_saved.engine));
}

void Form1::writeconfig() {
    const QueryInputs inputs = Inputs();
    WriteInputs(m_configPath, inputs.plate, inputs.engine);
}

// Handlers.

void Form1::FormCreate() {
    Timer2Timer();
    RunGuarded([this] { readconfig(); });
}

void Form1::FormShow() {
    RunGuarded([this] {
        if (!m_controls.AnotherCopyOpen()) {
            m_controls.CenterOnScreen();
        }
        m_controls.FocusEdit(Edit::Edit1);
    });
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
           m_controls.Ask(ApplicationTitle(), std::string(kCloseWithoutSaving));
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
        QueryInputs inputs = Inputs();
        if (!IsQueryInputValid(inputs.plate, inputs.engine)) {
            m_controls.ShowWarning(std::string(kWarningCaption), std::string(kInputWarning));
            return;
        }
        std::error_code error;
        if (const auto size = std::filesystem::file_size(m_configPath, error);
            !error && size > kReadAtOnceBytes) {
            m_readingFor = std::move(inputs);
            m_siteRead = std::make_unique<PendingSiteRead>(m_configPath,
                                                           [this] { m_controls.PostQueryTick(); });
            ShowBusyPointer();
            return;
        }
        StartQuery(std::move(inputs), ReadSiteHosts(m_configPath));
    });
}

void Form1::StartQuery(QueryInputs inputs, SiteHosts hosts) {
    m_engine.SetSiteHosts(std::move(hosts));
    m_engine.ResetQuery(std::move(inputs));
    for (const ResultTable table : kResultTables) {
        m_controls.ClearRows(table);
    }
    m_controls.ClearLog();
    m_controls.StartQueryTick();
    m_queryUnderWay = true;
    ShowBusyPointer();
}

// The tick that finds a large config.ini read does that alone: the query it starts sends its
// first request at the next one.
void Form1::Timer1Timer() {
    if (m_siteRead && m_siteRead->Ready()) {
        return FinishSiteRead();
    }
    RunGuarded([this] { m_engine.Timer1Timer(); });
}

// A large config.ini's [Site] section has been read: the query asked for starts, or the error box
// says which value was refused and the query under way, if any, goes on.
void Form1::FinishSiteRead() {
    const std::unique_ptr<PendingSiteRead> read = std::move(m_siteRead);
    if (!RunGuarded([this, &read] { StartQuery(std::move(m_readingFor), read->Hosts()); })) {
        ShowBusyPointer();
    }
}

// "Working in the background" while a query is under way or its site's names are being read.
void Form1::ShowBusyPointer() {
    m_controls.ShowBusyPointer(m_queryUnderWay || m_siteRead != nullptr);
}

// Shows the time and wakes again just after the next second boundary.
void Form1::Timer2Timer() {
    RunGuarded([this] {
        const auto now = m_now();
        m_controls.WakeClockAfter(MsecsToNextSecond(MillisecondOf(now)));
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
        const std::vector<Row>& shown = Record().Rows(table);
        Rows rows;
        for (const int index : RowsToCopy(table)) {
            const Row& row = shown[static_cast<std::size_t>(index)];
            std::vector<std::string>& cells = rows.emplace_back(kColumnCount);
            for (std::size_t column = 0; column < row.size() && column < cells.size(); ++column) {
                cells[column] = ShownText(row[column]);
            }
        }
        if (!rows.empty()) {
            m_controls.SetClipboardText(CopyText(rows));
        }
    });
}

bool Form1::ListViewCanCopy(ResultTable table) const {
    return !RowsToCopy(table).empty();
}

void Form1::ListViewEnter(ResultTable table) {
    RunGuarded([this, table] {
        if (!Record().Rows(table).empty() && m_controls.FocusedRow(table) < 0) {
            m_controls.FocusRow(table, 0);
        }
    });
}

std::vector<int> Form1::RowsToCopy(ResultTable table) const {
    std::vector<int> rows = m_controls.SelectedRows(table);
    if (rows.empty() && m_controls.FocusedRow(table) >= 0) {
        rows.push_back(m_controls.FocusedRow(table));
    }
    const auto shown = static_cast<int>(Record().Rows(table).size());
    std::erase_if(rows, [shown](int row) { return row < 0 || row >= shown; });
    return rows;
}

void Form1::ListView2SelectItem(int row) {
    RunGuarded([this, row] {
        if (m_engine.SelectViolation(row)) {
            m_controls.StartQueryTick();
            m_queryUnderWay = true;
            ShowBusyPointer();
        }
    });
}

void Form1::ShowError(const std::string& message) noexcept {
    try {
        m_controls.ShowError(ApplicationTitle(), ErrorText(message));
    } catch (...) {
        // Not even the box could be made (memory exhausted): nothing more can be shown.
    }
}

// The query's inputs and record.

QueryInputs Form1::Inputs() const {
    return {m_controls.ProvinceText(), m_controls.ProvinceIndex(),
            InputValue(m_controls.EditText(Edit::Edit1), m_saved.plate),
            InputValue(m_controls.EditText(Edit::Edit2), m_saved.engine)};
}

// The first violation listed is the one whose detail the query shows: it is selected. The other
// tables' first row gets the keyboard's focus, so that a table that has the focus as its rows
// come shows one, and Ctrl+C there has one to copy.
void Form1::RowAdded(ResultTable table) {
    if (m_controls.AddRow(table) != 0) {
        return;
    }
    if (table == ResultTable::Violation) {
        m_controls.SelectRow(table, 0);
    } else {
        m_controls.FocusRow(table, 0);
    }
}

void Form1::RowsCleared(ResultTable table) {
    m_controls.ClearRows(table);
}

void Form1::CellSet(ResultTable table, int row, int column, const std::string& text) {
    m_controls.SetCell(table, row, column, ShownText(ElidedText(text)));
}

void Form1::LogLineAdded(const std::string& line) {
    m_controls.AppendLogLine(ShownText(ElidedText(line)));
}

void Form1::OutcomeChanged(const QueryRecord& record) {
    if (record.Ended()) {
        m_controls.StopQueryTick();
        m_queryUnderWay = false;
        ShowBusyPointer();
    }
}

void Form1::RequestQueryTick() {
    m_controls.PostQueryTick();
}

}  // namespace quorvin::form
