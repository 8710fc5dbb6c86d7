// TForm1: the program's one window. It holds the query inputs, the query button, the three
// result tables, the query log and the status bar with its clock; it is the query engine's
// view and owns the engine.
#pragma once

#include <QMainWindow>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "query_engine.h"
#include "query_view.h"
#include "saved_inputs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSessionManager;
class QTimer;
class QToolButton;

namespace quorvin {

class ReportView;

class TForm1 : public QMainWindow, public QueryView {
    Q_OBJECT

public:
    // The character code of Enter as the key handlers receive it.
    static constexpr char16_t kEnter = 13;

    // `configPath` is the full path of config.ini. Runs FormCreate before returning.
    TForm1(EngineOptions options, std::filesystem::path configPath, QWidget* parent = nullptr);

    // Edit1 and Edit2 from config.ini, and back (trimmed): "CarCode" first, then "EngCode".
    // writeconfig throws SettingsError when the file cannot be written.
    void readconfig();
    void writeconfig();

    // The event handlers. Each runs its body inside the handler guard; FormCloseQuery clears
    // CanClose when saving fails and the user does not choose to close without saving.
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void Edit1KeyPress(char16_t Key);
    void Edit2KeyPress(char16_t Key);
    void SpeedButton1Click();
    void Timer1Timer();
    void Timer2Timer();

    // The query view on the controls.
    std::string ProvinceText() const override;
    int ProvinceIndex() const override;
    std::string PlateText() const override;
    std::string EngineText() const override;
    void AppendLogLine(const std::string& line) override;
    int AddRow(ResultTable table) override;
    void SetCaption(ResultTable table, int row, const std::string& text) override;
    void AppendSubItem(ResultTable table, int row, const std::string& text) override;
    void StopQueryTick() override;
    void RequestQueryTick() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildInputGroup(QWidget* parent);
    QWidget* BuildResultGroup(QWidget* parent);
    QWidget* BuildTablePanel(const char* name, int height, ReportView* table, QWidget* parent);
    void BuildStatusBar();
    void BuildTimers();
    void CenterOnScreen();
    void CommitSession(QSessionManager& manager);
    void ShowInputWarning();
    bool AskCloseWithoutSaving();
    ReportView* Table(ResultTable table) const;

    std::filesystem::path m_configPath;
    form::SavedInputs m_saved;               // what readconfig found
    std::optional<QString> m_typedProvince;  // the province field's text, while the user's own
    std::function<std::chrono::system_clock::time_point()> m_now;
    QueryEngine m_engine;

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
};

}  // namespace quorvin
