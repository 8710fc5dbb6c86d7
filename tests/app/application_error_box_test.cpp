// The application's one error box and the guard that every handler runs in.
#include "application.h"

#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "handler_guard.h"
#include "result_tables.h"
#include "settings_file.h"
#include "window_fixture.h"

namespace quorvin::testing {
namespace {

// The caption is the executable's name without its extension.
const QString kCaption = "window_tests";

// `name` only labels a failure; `message` goes into ShowError and `shown` is the text the box must
// hold.
struct MessageCase {
    const char* name;
    const char* message;
    const char* shown;
};

// A full stop is added after a letter, a digit, a slash or a Chinese character, but not after a
// bracket, a full stop, a hyphen or a blank, and an empty message stays empty. So "code 0" becomes
// "code 0." while "dash -" is left alone.
TEST(ErrorBox, CaptionIconButtonAndFullStopRule) {
    const MessageCase cases[] = {
        {"ends in a bracket", "List index out of bounds (3)", "List index out of bounds (3)"},
        {"ends in a letter", "err find file", "err find file."},
        {"ends in a path", "Unable to write to /tmp/q/config.ini",
         "Unable to write to /tmp/q/config.ini."},
        {"ends in a full stop", "Already ended.", "Already ended."},
        {"ends in a hyphen", "dash -", "dash -"},
        {"ends in a blank", "blank ", "blank "},
        {"ends in a slash", "folder/", "folder/."},
        {"ends in a digit", "code 0", "code 0."},
        {"ends in a Chinese character", "无法连接", "无法连接."},
        {"markup stays text", "<b>x</b>", "<b>x</b>."},
        {"empty", "", ""},
    };
    for (const MessageCase& c : cases) {
        // A new answerer for each case, made before the box opens, so that an earlier box cannot
        // count for this one.
        BoxAnswerer answer;
        Application::ShowError(QString::fromUtf8(c.message));
        // Ends the test at once when no box was answered, before What() is read.
        ASSERT_TRUE(answer.Answered()) << c.name;
        EXPECT_EQ(answer.What().text, QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(answer.What().title, kCaption) << c.name;
        EXPECT_EQ(answer.What().icon, QMessageBox::Critical) << c.name;
        EXPECT_EQ(answer.What().buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok})
            << c.name;
    }
    EXPECT_EQ(Application::Title(), kCaption);
}

TEST(QtTexts, AreChineseLikeTheWindow) {
    BoxAnswerer answer;
    Application::ShowError(QStringLiteral("err find file"));
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(answer.What().buttonTexts, QStringList{QStringLiteral("确定")});
    QPlainTextEdit log;
    // Qt hands this menu to the caller to delete, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(log.createStandardContextMenu());
    QString actions;
    for (const QAction* action : menu->actions()) {
        // The bar keeps neighbouring texts apart, so a match cannot run across two actions.
        actions += action->text() + u'|';
    }
    EXPECT_TRUE(actions.contains(QStringLiteral("复制(&C)"))) << actions.toStdString();
}

// RunGuarded returns false when the body throws, after showing the error in the box under the same
// full stop rule, and true when the body finishes.
TEST(HandlerGuard, ShowsWhatEscapesAndGoesOn) {
    struct GuardCase {
        const char* name;
        std::function<void()> body;
        const char* shown;
    };
    const GuardCase cases[] = {
        {"engine error", [] { throw ListIndexError(3); }, "List index out of bounds (3)"},
        {"settings error", [] { throw SettingsError("err find file"); }, "err find file."},
        {"anything else", [] { throw 42; }, "Unknown exception."},
    };
    for (const GuardCase& c : cases) {
        BoxAnswerer answer;
        EXPECT_FALSE(RunGuarded(c.body)) << c.name;
        ASSERT_TRUE(answer.Answered()) << c.name;
        EXPECT_EQ(answer.What().text, c.shown) << c.name;
    }
    // The flag proves that the body ran, which the returned true alone would not.
    bool ran = false;
    EXPECT_TRUE(RunGuarded([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace quorvin::testing
