// The window's side of config.ini: read on creation, written on a close request, and a close
// that cannot save keeps the window open.
#include <QFile>
#include <QLineEdit>

#include "settings_file.h"
#include "text.h"
#include "window_fixture.h"

namespace quorvin::testing {
namespace {

class Form1Settings : public WindowTest {};

// The file must exist before Show, since the form reads it while it is being created. The section
// is written in capitals here and as "[Car]" in other tests, and both must be found.
TEST_F(Form1Settings, CreationFillsTheEditsFromTheFile) {
    QFile file(QString::fromStdString(ConfigPath().string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[CAR]\r\nCarCode=A12345\r\nEngCode=E6789\r\n");
    file.close();
    Show();
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "A12345");
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), "E6789");
}

TEST_F(Form1Settings, BytesThatDoNotDecodeShowAsReplacementsAndGoBackUnchanged) {
    // In CP936, 0xFF and 0xFE stand for no character, 0x80 is the euro sign, and 0x81 is a lead
    // byte whose second byte is missing because the line ends. The edit therefore shows A1, two
    // replacements, 2, the euro sign and one more replacement. The literal is split after \xfe
    // because a hex escape would otherwise take in the digit 2.
    const QByteArray bytes =
        "[Car]\r\nCarCode=A1\xff\xfe"
        "2\x80\x81\r\nEngCode=E1\r\n";
    QFile file(QString::fromStdString(ConfigPath().string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Show();
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(),
              "A1\uFFFD\uFFFD"
              "2\u20AC\uFFFD");
    // A replacement character no longer tells which byte it came from, so the form cannot rebuild
    // the value from the edit's text and has to keep what it read.
    EXPECT_EQ(Form().PlateText(), DecodeCp936("A1\xff\xfe"
                                              "2\x80\x81"));  // what is sent
    ASSERT_TRUE(Form().close());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comparison is of the whole file, so closing with unedited values must also leave the
    // section's spelling and the line ends alone.
    EXPECT_EQ(file.readAll(), bytes);
}

// The counterpart of keeping undecodable bytes: once the edit has been changed, the stored 0xFF
// must not come back, and the new text is what gets saved.
TEST_F(Form1Settings, AnEditedValueIsStoredAsShown) {
    QFile file(QString::fromStdString(ConfigPath().string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Car]\r\nCarCode=A1\xff\r\n");
    file.close();
    Show();
    Find<QLineEdit>("Edit1")->setText("B2");
    ASSERT_TRUE(Form().close());
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "CarCode"), "B2");
}

TEST_F(Form1Settings, NoFileLeavesTheEditsEmpty) {
    Show();
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "");
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), "");
}

// Tabs are trimmed as well as spaces, at both ends.
TEST_F(Form1Settings, ClosingStoresTheTrimmedEdits) {
    Show();
    Find<QLineEdit>("Edit1")->setText("  B67890 ");
    Find<QLineEdit>("Edit2")->setText("\tE123  ");
    EXPECT_TRUE(Form().close());
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "CarCode"), "B67890");
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "EngCode"), "E123");
}

TEST_F(Form1Settings, TheInputsComeBackInANewWindow) {
    Show();
    Find<QLineEdit>("Edit1")->setText("C24680");
    Find<QLineEdit>("Edit2")->setText("135790");
    ASSERT_TRUE(Form().close());
    // The first window is destroyed before the second is made, so the values can only have come
    // through the file.
    m_form.reset();
    Show();
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "C24680");
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), "135790");
}

TEST_F(Form1Settings, EveryCloseFailsWithTheErrorUntilTheFileCanBeWritten) {
    Show();
    Find<QLineEdit>("Edit1")->setText("A12345");
    // A folder where config.ini should be: it cannot be written as a file.
    const QString path = QString::fromStdString(ConfigPath().string());
    ASSERT_TRUE(QDir().mkpath(path));
    // Two rounds show that a failed close leaves the form able to try again, with the same two
    // boxes, and does not let the second request through unsaved.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Both answerers are set up before close(), which does not return until the boxes are
        // answered. Each is given the icon of its own box: Critical for the write error, Question
        // for whether to close anyway.
        BoxAnswerer error({}, QMessageBox::Ok, QMessageBox::Critical);
        BoxAnswerer keepOpen({}, QMessageBox::No, QMessageBox::Question);
        EXPECT_FALSE(Form().close());
        ASSERT_TRUE(error.Answered());
        EXPECT_EQ(error.What().text.toStdString(),
                  "Unable to write to " + ConfigPath().string() + ".");
        ASSERT_TRUE(keepOpen.Answered());
        EXPECT_EQ(keepOpen.What().text, "车牌号和发动机号未能保存。仍要关闭窗口吗？");
        EXPECT_EQ(keepOpen.What().defaultButton, QMessageBox::No);
        EXPECT_TRUE(Form().isVisible());
    }
    // With the folder gone the path is free again, and the next close saves and succeeds without a
    // box to answer.
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_TRUE(Form().close());
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "CarCode"), "A12345");
}

TEST_F(Form1Settings, TheUserMayCloseWithoutSavingWhenTheFileCannotBeWritten) {
    Show();
    Find<QLineEdit>("Edit1")->setText("A12345");
    const QString path = QString::fromStdString(ConfigPath().string());
    ASSERT_TRUE(QDir().mkpath(path));
    BoxAnswerer error({}, QMessageBox::Ok, QMessageBox::Critical);
    BoxAnswerer closeAnyway({}, QMessageBox::Yes, QMessageBox::Question);
    // Answering Yes turns the failed save into an accepted close, so close() returns true although
    // nothing was written; the error is still shown first.
    EXPECT_TRUE(Form().close());
    EXPECT_TRUE(error.Answered());
    EXPECT_TRUE(closeAnyway.Answered());
    EXPECT_EQ(closeAnyway.What().buttons,
              (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
    EXPECT_FALSE(Form().isVisible());
}

}  // namespace
}  // namespace quorvin::testing
