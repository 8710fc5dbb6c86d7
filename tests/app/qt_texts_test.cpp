// Qt's own texts in the window (the boxes' buttons, the context menus) are Chinese, as the
// window is, whatever the system's language.
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <memory>

#include "tests/app/window_fixture.h"

namespace quorvin::testing {
namespace {

class QtTexts : public WindowTest {};

TEST_F(QtTexts, AreChineseLikeTheWindow) {
    Show();
    BoxAnswerer answer;
    Window().Form().ShowError("err find file");
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(answer.What().buttonTexts, QStringList{QStringLiteral("确定")});
    QPlainTextEdit log;
    const std::unique_ptr<QMenu> menu(log.createStandardContextMenu());
    QString actions;
    for (const QAction* action : menu->actions()) {
        actions += action->text() + u'|';
    }
    EXPECT_TRUE(actions.contains(QStringLiteral("复制(&C)"))) << actions.toStdString();
}

}  // namespace
}  // namespace quorvin::testing
