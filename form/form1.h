// TForm1's rules, written once for every toolkit: the event handlers and their order, the
// inputs kept in config.ini, the query's record shown on the controls as it changes, the error
// box and the guard every handler runs in. While a query is under way (from its start until the
// engine stops the tick, as it does when the query is over or halted) the pointer says so. A
// toolkit's window makes its controls, gives them to Form1 as form::Controls and hands each of its
// events to the handler of the same name.
#pragma once

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "form/controls.h"
#include "form/pending_site_read.h"
#include "form/saved_inputs.h"
#include "query/query_engine.h"
#include "query/query_record.h"
#include "query/query_view.h"

namespace quorvin::form {

class Form1 : public QueryView {
public:
    // The character code of Enter as the key handlers receive it.
    static constexpr char16_t kEnter = 13;

    // `configPath` is the full path of config.ini. Nothing runs until FormCreate.
    Form1(Controls& controls, EngineOptions options, std::filesystem::path configPath);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Edit1 and Edit2 from config.ini, and back (trimmed): "CarCode" first, then "EngCode".
    // writeconfig throws SettingsError when the file cannot be written.
    void readconfig();
    void writeconfig();

    // The event handlers, each inside the handler guard. FormCreate also shows the clock at once.
    void FormCreate();
    // Centres the window on its screen, unless another copy's window is open (this one would
    // cover it exactly: it stays where the system places a new window), and focuses Edit1.
    void FormShow();
    // Saves the inputs; when that fails the error box says why, and CanClose is cleared unless
    // the user chooses to close without saving.
    void FormCloseQuery(bool& CanClose);
    void Edit1KeyPress(char16_t Key);
    void Edit2KeyPress(char16_t Key);
    // Starts a query of the inputs with the site config.ini's [Site] section names; a refused
    // value is said in the error box, and nothing else changes. A config.ini too large to read at
    // once is read off the window's thread, and the query starts at the tick that finds it read.
    void SpeedButton1Click();
    void Timer1Timer();
    void Timer2Timer();
    // Ctrl+C or "复制" on a table: its selected rows, or the row with the keyboard's focus when
    // none is selected, to the clipboard, each cell's whole text as the query's record holds it.
    void ListViewCopy(ResultTable table);
    // Whether ListViewCopy has a row to copy: the table's menu greys "复制" when it has none.
    bool ListViewCanCopy(ResultTable table) const;
    // A table took the keyboard's focus: when it has rows but none with the focus, its first
    // row gets the focus (not the selection), so that the focus shows and Ctrl+C has a row.
    void ListViewEnter(ResultTable table);
    // The current row of ListView2 became `row` (a click, the arrow keys): its violation's detail
    // is asked for, and shown in ListView3 once it has arrived.
    void ListView2SelectItem(int row);

    // The desktop session is ending: as a close request; true when the window may go.
    bool SessionEnding();
    // The system asks the program to end (a signal): the inputs are saved without any box, as
    // nobody may be left to answer one. The program's exit status: 0, or 1 when saving failed
    // (the reason then goes to standard error).
    int EndRequested();

    // Runs `body`; true when it returned normally, false when it threw: the error box then
    // showed the message, and the program goes on.
    template <typename Body>
    bool RunGuarded(Body&& body) noexcept;
    // The application's error box: the message with the full-stop rule, the program's title.
    void ShowError(const std::string& message) noexcept;

    // What a query started now would take: the province field, and the plate and the engine
    // number as the program takes them from their edits (see InputValue).
    QueryInputs Inputs() const;

    // The engine's query and its record, for a window that shows how far it is.
    const QueryState& State() const { return m_engine.State(); }
    const QueryRecord& Record() const { return m_engine.Record(); }

    // The query's record shown on the controls as it changes: texts as form::Controls takes
    // them, each cut to what a window lays out (ElidedText); a query that can go no further stops
    // the tick and the busy pointer.
    void RowAdded(ResultTable table) override;
    void RowsCleared(ResultTable table) override;
    void CellSet(ResultTable table, int row, int column, const std::string& text) override;
    void LogLineAdded(const std::string& line) override;
    void OutcomeChanged(const QueryRecord& record) override;
    void RequestQueryTick() override;

private:
    bool SaveOrAsk();
    void StartQuery(QueryInputs inputs, SiteHosts hosts);
    void FinishSiteRead();
    void ShowBusyPointer();
    // The rows ListViewCopy copies, by their index in the table.
    std::vector<int> RowsToCopy(ResultTable table) const;

    Controls& m_controls;
    std::filesystem::path m_configPath;
    SavedInputs m_saved;  // what readconfig found
    std::function<std::chrono::system_clock::time_point()> m_now;
    QueryEngine m_engine;
    bool m_queryUnderWay = false;                 // from its start until the engine stops the tick
    std::unique_ptr<PendingSiteRead> m_siteRead;  // a large config.ini's, for the query asked for
    QueryInputs m_readingFor;                     // which takes these inputs
};

template <typename Body>
bool Form1::RunGuarded(Body&& body) noexcept {
    std::string failure;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "Unknown exception";
    }
    ShowError(failure);
    return false;
}

}  // namespace quorvin::form
