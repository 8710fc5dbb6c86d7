// What the user's actions do: the input check, Enter in the edits, starting a query.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "fixtures.h"
#include "loopback_server.h"
#include "site.h"
#include "text.h"
#include "window_fixture.h"

namespace quorvin::testing {
namespace {

const QString kWarning = "您输入的车牌号或发动机号有误，请重新输入！";

// How a query is asked for: the button, or Enter in Edit2.
enum class Trigger { Button, EnterInEdit2 };

// The text ends up in generated test names as well as in failure output, so it must keep to
// letters, digits and underscores, which GoogleTest requires there.
std::string TriggerName(Trigger trigger) {
    return trigger == Trigger::Button ? "Button" : "EnterInEdit2";
}

void PrintTo(Trigger trigger, std::ostream* out) {
    *out << TriggerName(trigger);
}

class Form1Behaviour : public WindowTest {
protected:
    // A derived fixture that needs other engine options overrides this and calls Show itself, as
    // StartQuery does, so that the window is shown once with the right options.
    void SetUp() override { Show(); }

    // Setting the text sends no key events, so filling the edits cannot start a query; that is
    // left to Pull.
    void Fill(const QString& plate, const QString& engine) {
        Find<QLineEdit>("Edit1")->setText(plate);
        Find<QLineEdit>("Edit2")->setText(engine);
    }
    // The event is delivered before this returns. When the input is refused, the warning box runs
    // inside the call, so a BoxAnswerer must exist before Pull and can be checked straight after
    // it.
    void Pull(Trigger trigger) {
        if (trigger == Trigger::Button) {
            QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);
        } else {
            QTest::keyClick(Find<QLineEdit>("Edit2"), Qt::Key_Return);
        }
    }
    // One row in each table, as a query would have left them.
    void FillTables() {
        // These rows are put in through the form directly, so a test can tell kept tables from
        // cleared ones without depending on what a site answered.
        for (const auto table :
             {ResultTable::Vehicle, ResultTable::Violation, ResultTable::ViolationDetail}) {
            const int row = Form().AddRow(table);
            Form().SetCaption(table, row, "caption");
            Form().AppendSubItem(table, row, "field");
        }
    }
    int Rows(const char* table) { return Find<QTableWidget>(table)->rowCount(); }
    // An empty QPlainTextEdit still counts one block, so this gives 1 for an empty log as well as
    // for a single line. Tests for an empty log use Log().isEmpty() instead.
    int LogLines() { return Find<QPlainTextEdit>("Memo1")->blockCount(); }
    QString Log() { return Find<QPlainTextEdit>("Memo1")->toPlainText(); }
    // Timer1 drives the query, so its being active stands for a query under way.
    bool Ticking() { return Find<QTimer>("Timer1")->isActive(); }
};

// Blank input: the warning, and nothing else happens, even to a query under way.

struct BlankCase {
    const char* name;
    const char* plate;
    const char* engine;
};

void PrintTo(const BlankCase& blank, std::ostream* out) {
    *out << blank.name;
}

class BlankInput : public Form1Behaviour,
                   public ::testing::WithParamInterface<std::tuple<BlankCase, Trigger>> {};

TEST_P(BlankInput, WarnsAndLeavesTheQueryUnderWayGoingOn) {
    const auto& [blank, trigger] = GetParam();
    // A query under way: every tick is refused by the closed port and logs two lines.
    Fill("A12345", "E6789");
    // The first query starts with the button whatever the parameter says; the trigger under test
    // is kept for the blank input.
    Pull(Trigger::Button);
    // Two lines mean that one attempt has both started and failed, so the query is truly running
    // before the input is blanked.
    ASSERT_TRUE(QTest::qWaitFor([this] { return LogLines() >= 2; }, 5000));
    FillTables();
    // New ticks keep adding lines at the end, so the log's length cannot show whether it was
    // cleared. Its first line can: it stays the same unless the log begins afresh.
    const QString firstLine = Log().section(u'\n', 0, 0);

    Fill(blank.plate, blank.engine);
    // Minus one means not yet sampled. The first call of the condition records the log's length
    // and so cannot hold; with 6 lines at that moment it holds from 8 on, which proves that a tick
    // ran while the box was open.
    int linesAtOpen = -1;
    BoxAnswerer answer([&] {
        if (linesAtOpen < 0) {
            linesAtOpen = LogLines();
        }
        return LogLines() >= linesAtOpen + 2;  // ticks keep arriving behind the box
    });
    Pull(trigger);

    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(answer.ConditionHeld());
    EXPECT_EQ(answer.What().title, "警告");
    EXPECT_EQ(answer.What().text, kWarning);
    EXPECT_EQ(answer.What().icon, QMessageBox::NoIcon);
    EXPECT_EQ(answer.What().buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    // One row for each table from FillTables. Starting a query empties the tables, so a sum of 3
    // shows that the refused input did not start one.
    EXPECT_EQ(Rows("ListView1") + Rows("ListView2") + Rows("ListView3"), 3);
    EXPECT_EQ(Log().section(u'\n', 0, 0), firstLine);
    EXPECT_TRUE(Ticking());
    // The edits keep the blank text exactly, spaces and tabs included, so the user can correct it
    // in place.
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), blank.plate);
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), blank.engine);
}

// One field is blank in each row and the other is valid, so neither half of the check can hide
// behind the other. Spaces and tabs alone count as blank.
const BlankCase kBlankCases[] = {
    {"EmptyPlate", "", "E6789"},
    {"BlankPlate", " \t ", "E6789"},
    {"EmptyEngine", "A12345", ""},
    {"BlankEngine", "A12345", "   "},
};

// Four inputs by two triggers give eight tests, named like "BlankPlate_EnterInEdit2".
INSTANTIATE_TEST_SUITE_P(Cases, BlankInput,
                         ::testing::Combine(::testing::ValuesIn(kBlankCases),
                                            ::testing::Values(Trigger::Button,
                                                              Trigger::EnterInEdit2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    TriggerName(std::get<1>(info.param));
                         });

TEST_F(Form1Behaviour, WarningWhileIdleLeavesTheTickOffAndTheWindowAlone) {
    Fill("A12345", "");
    BoxAnswerer answer;
    Pull(Trigger::Button);
    EXPECT_TRUE(answer.Answered());
    // Timer1's interval is 10 ms, so 50 ms leaves room for several ticks; one started by mistake
    // would have written to the log by now.
    QTest::qWait(50);
    EXPECT_FALSE(Ticking());
    EXPECT_TRUE(Log().isEmpty());
}

// Starting a query over a halted or finished one.

struct PriorQuery {
    const char* name;
    const char* vehiclePage;  // what the site answers the vehicle lookup
};

void PrintTo(const PriorQuery& prior, std::ostream* out) {
    *out << prior.name;
}

class StartQuery : public Form1Behaviour,
                   public ::testing::WithParamInterface<std::tuple<PriorQuery, Trigger>> {
protected:
    // The server comes before the window because its port goes into the engine's options. It
    // answers the portal request with an empty reply and the vehicle request with the page of the
    // case under test.
    void SetUp() override {
        // The fixture's plate is changed to the one the test asks for, 京A12345, while the page is
        // still text, and the result is then encoded to the CP936 bytes a site would send.
        const std::string normal =
            EncodeCp936(Replaced(FixturePage("vehicle_normal.http"), "沪B67890", "京A12345"));
        const std::string page = std::get<0>(GetParam()).vehiclePage;
        m_site = std::make_unique<LoopbackServer>(
            std::vector<Reply>{Reply{""}, Reply{page == "normal" ? normal : page}});
        EngineOptions options = Options();
        options.site = SiteAddress{"127.0.0.1", m_site->Port()};
        Show(std::move(options));
    }

    std::unique_ptr<LoopbackServer> m_site;
};

TEST_P(StartQuery, ClearsTablesAndLogAndStartsAtTheFirstStage) {
    const auto& [prior, trigger] = GetParam();
    // The earlier query: it halts at an unknown vehicle's page, or ends after a vehicle row.
    Fill("A12345", "E6789");
    Pull(Trigger::Button);
    // A stopped tick marks the end of both kinds of earlier query, halted or finished, so one wait
    // serves both.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Ticking(); }, 5000));
    // The earlier query may have left some tables empty. Filling them by hand makes the zero
    // counts below prove that the new query cleared them.
    FillTables();
    Form().AppendLogLine("an earlier query");
    Fill(" A12345 ", "E6789");

    Pull(trigger);

    // These checks stand before the next wait, while the log is still empty: the new start line is
    // written by the first tick, not by the click or key itself.
    EXPECT_EQ(Rows("ListView1"), 0);
    EXPECT_EQ(Rows("ListView2"), 0);
    EXPECT_EQ(Rows("ListView3"), 0);
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_TRUE(Ticking());
    // The edits keep what was typed; the engine trims where it needs to.
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), " A12345 ");
    // The next tick sends the portal request again, with a new start line.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_site->Requests().size() >= 3; }, 5000));
    // Requests 0 and 1 are the earlier query's portal and vehicle requests, so index 2 is the new
    // query's first. A portal request there shows that it did not resume at a later stage.
    EXPECT_TRUE(m_site->Requests().at(2).starts_with("GET " + std::string(site::kPortalPage)));
    // The time stamp in front varies, so just the end is compared. The spaces typed around the
    // plate appear in the line as they were entered.
    EXPECT_TRUE(Log().section(u'\n', 0, 0).endsWith("：机动车京 A12345 开始查询"));
}

// "normal" is a marker that SetUp swaps for the prepared vehicle page; other text is sent as the
// reply itself.
const PriorQuery kPriorQueries[] = {
    {"Halted", "HTTP/1.1 200 OK\r\n\r\n<html>no such vehicle</html>"},
    {"Finished", "normal"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartQuery,
                         ::testing::Combine(::testing::ValuesIn(kPriorQueries),
                                            ::testing::Values(Trigger::Button,
                                                              Trigger::EnterInEdit2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    TriggerName(std::get<1>(info.param));
                         });

TEST_F(Form1Behaviour, EnterInTheFirstEditMovesToTheSecond) {
    // Qt reports no focus widget while the application has no active window, so the focus checks
    // would fail without activating the form and waiting for it.
    Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("Edit1"));  // FormShow
    QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("Edit2"));
    EXPECT_FALSE(Ticking());
}

TEST_F(Form1Behaviour, EngineEndingTheQueryStopsTheTick) {
    Fill("A12345", "E6789");
    Pull(Trigger::Button);
    ASSERT_TRUE(Ticking());
    // Called here directly, in the engine's place, so the tick's stop is tested without depending
    // on a site's answer.
    Form().StopQueryTick();
    EXPECT_FALSE(Ticking());
}

}  // namespace
}  // namespace quorvin::testing
