// The real window against the stand-in site process, driven as a user drives it: the province
// chosen with the arrow keys, the plate and the engine number typed, the button clicked or
// Enter pressed, until the tables hold the vehicle's rows.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "site_process.h"
#include "window_fixture.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;

class WindowAgainstSite : public WindowTest {
protected:
    static void SetUpTestSuite() { s_site = new SiteProcess(QUORVIN_STANDIN_SITE); }
    static void TearDownTestSuite() {
        delete s_site;
        s_site = nullptr;
    }

    void SetUp() override {
        EngineOptions options = Options();
        options.site = SiteAddress{"127.0.0.1", s_site->Port()};
        options.readBound = 10s;
        Show(std::move(options));
    }

    // Chooses the province item `index` as a user does: from the first item, arrow down.
    void ChooseProvince(int index) {
        auto* combo = Find<QComboBox>("ComboBox1");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home, Qt::ControlModifier);
        while (combo->currentIndex() > 0) {
            QTest::keyClick(combo, Qt::Key_Up);
        }
        for (int i = 0; i < index; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
    }

    void Type(const char* edit, const QString& text) {
        auto* line = Find<QLineEdit>(edit);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }

    QStringList Row(const char* table) {
        auto* view = Find<QTableWidget>(table);
        QStringList cells;
        if (view->rowCount() > 0) {
            for (int column = 0; column < view->columnCount(); ++column) {
                cells << (view->item(0, column) ? view->item(0, column)->text() : QString());
            }
        }
        return cells;
    }

    // The query is over once its tick has stopped.
    bool WaitForEnd() {
        return QTest::qWaitFor([this] { return !Find<QTimer>("Timer1")->isActive(); }, 10'000);
    }

    QStringList LogLines() { return Find<QPlainTextEdit>("Memo1")->toPlainText().split(u'\n'); }

    static inline SiteProcess* s_site = nullptr;
};

TEST_F(WindowAgainstSite, AVehicleWithUnprocessedViolationsFillsTheThreeTables) {
    ChooseProvince(0);
    Type("Edit1", "a12345");
    Type("Edit2", "123456");
    QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Row("ListView1"),
              QStringList({"京A12345", "小型汽车", "蓝色", "2027-06-30", "违法未处理"}));
    EXPECT_EQ(Row("ListView2"), QStringList({"1", "2026-11-0208:15", "长安街与府右街交叉口",
                                             "违反禁令标志指示的", "未处理"}));
    EXPECT_EQ(Row("ListView3"),
              QStringList({"13441", "违反禁令标志指示的", "《道路交通安全法》第90条", "3", "200"}));
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[0].endsWith("：机动车京a12345开始查询"));
    EXPECT_TRUE(log[1].endsWith("，系统提示：小型汽车、蓝色、2027-06-30、违法未处理、"));
    EXPECT_TRUE(log[2].contains("，系统提示：1、2026-11-0208:15、长安街与府右街交叉口、"));
    EXPECT_TRUE(log[3].contains("，系统提示：违法代码：13441、违法行为：违反禁令标志指示的、"));
}

TEST_F(WindowAgainstSite, EnterStartsTheNextQueryAndClearsTheLastOne) {
    ChooseProvince(0);
    Type("Edit1", "A12345");
    Type("Edit2", "123456");
    QTest::keyClick(Find<QLineEdit>("Edit2"), Qt::Key_Return);
    ASSERT_TRUE(WaitForEnd());

    ChooseProvince(8);  // 沪
    Type("Edit1", "B67890");
    Type("Edit2", "654321");
    QTest::keyClick(Find<QLineEdit>("Edit2"), Qt::Key_Return);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Row("ListView1"),
              QStringList({"沪B67890", "小型汽车", "白色", "2026-12-31", "正常"}));
    EXPECT_TRUE(Row("ListView2").isEmpty());
    EXPECT_TRUE(Row("ListView3").isEmpty());
    EXPECT_EQ(LogLines().size(), 2);
}

TEST_F(WindowAgainstSite, DetailCellsInAnotherOrderLandInTheirColumns) {
    ChooseProvince(18);  // 粤
    Type("Edit1", " c24680 ");
    Type("Edit2", "135790");
    QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd());
    const QStringList detail = Row("ListView3");
    ASSERT_EQ(detail.size(), 5);
    EXPECT_EQ(detail[0], "16250");
    EXPECT_EQ(detail[1], "驾驶机动车违反道路交通信号灯通行的");
    EXPECT_EQ(detail[3], "6");
    EXPECT_EQ(detail[4], "200");
}

}  // namespace
}  // namespace quorvin::testing
