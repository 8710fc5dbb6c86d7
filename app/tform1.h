// TForm1 with Qt widgets: the program's one window. It makes the controls, gives them to the
// window's rules (form::Form1) as form::Controls, and hands each event to the handler of the
// same name there.
#pragma once

#include <QMainWindow>

#include <filesystem>
#include <optional>

#include "app/copy_lock.h"
#include "form/controls.h"
#include "form/form1.h"
#include "query/engine_options.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSessionManager;
class QTimer;
class QToolButton;

namespace quorvin::app {

class ReportView;

class TForm1 : public QMainWindow, public form::Controls {
    Q_OBJECT

public:
    // `configPath` is the full path of config.ini. Runs FormCreate before returning.
    TForm1(EngineOptions options, std::filesystem::path configPath, QWidget* parent = nullptr);

    // The window's rules, which its events go to.
    form::Form1& Form() { return m_form; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // tform1_controls.cpp: the controls, their places and settings.
    void BuildWindow();
    QWidget* BuildInputGroup(QWidget* parent);
    QWidget* BuildResultGroup(QWidget* parent);
    ReportView* BuildTable(const char* name, ResultTable table, QWidget* parent);
    QWidget* BuildTablePanel(const char* name, int height, ReportView* table, QWidget* parent);
    void BuildStatusBar();
    void BuildTimers();

    void CommitSession(QSessionManager& manager);
    void ShowTableMenu(ResultTable table, QPoint at);

    // tform1_mapping.cpp: form::Controls on the widgets.
    std::string EditText(form::Edit edit) const override;
    void SetEditText(form::Edit edit, const std::string& text) override;
    void FocusEdit(form::Edit edit) override;
    std::string ProvinceText() const override;
    int ProvinceIndex() const override;
    int AddRow(ResultTable table) override;
    void SetCell(ResultTable table, int row, int column, const std::string& text) override;
    void ClearRows(ResultTable table) override;
    std::vector<int> SelectedRows(ResultTable table) const override;
    int FocusedRow(ResultTable table) const override;
    void FocusRow(ResultTable table, int row) override;
    void SelectRow(ResultTable table, int row) override;
    void AppendLogLine(const std::string& line) override;
    void ClearLog() override;
    void StartQueryTick() override;
    void StopQueryTick() override;
    void PostQueryTick() override;
    std::string ShortDate(std::chrono::system_clock::time_point when) const override;
    std::string LongTime(std::chrono::system_clock::time_point when) const override;
    void SetClockText(const std::string& text) override;
    void WakeClockAfter(int msecs) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    bool Ask(const std::string& caption, const std::string& text) override;
    void SetClipboardText(const std::string& text) override;
    void ShowBusyPointer(bool busy) override;
    bool AnotherCopyOpen() const override;
    void CenterOnScreen() override;
    QLineEdit* EditOf(form::Edit edit) const;
    ReportView* Table(ResultTable table) const;

    std::optional<QString> m_typedProvince;  // the province field's text, while the user's own
    CopyLock m_copyLock;                     // held while the window lives

    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    ReportView* ListView1 = nullptr;
    ReportView* ListView2 = nullptr;
    ReportView* ListView3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* ClockPanel = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    form::Form1 m_form;
};

}  // namespace quorvin::app
