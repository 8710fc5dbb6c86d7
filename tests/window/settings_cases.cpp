// What both windows do with config.ini and the error box: the edits filled at creation and saved
// at a close, the boxes of a failed save, bytes that do not decode, the error box's caption,
// icon and button.
#include <fstream>

#include "base/path_text.h"
#include "base/text.h"
#include "form/form_texts.h"
#include "settings/settings_file.h"
#include "tests/window/window_case.h"

namespace quorvin::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(WindowCase, CreationFillsTheEditsFromTheFileOrLeavesThemEmpty) {
    Show();
    EXPECT_EQ(driver->Text(Control::Edit1), "");
    EXPECT_EQ(driver->Text(Control::Edit2), "");
    driver->Destroy();
    std::ofstream(ConfigPath(), std::ios::binary) << "[CAR]\r\nCarCode=A12345\r\nEngCode=E6789\r\n";
    Show();
    EXPECT_EQ(driver->Text(Control::Edit1), "A12345");
    EXPECT_EQ(driver->Text(Control::Edit2), "E6789");
}

TEST_F(WindowCase, ClosingStoresTheTrimmedEditsAndANewWindowGetsThemBack) {
    Show();
    Fill("  B67890 ", "\tE123  ");
    EXPECT_TRUE(driver->Close());
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "CarCode"), "B67890");
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "EngCode"), "E123");
    Show();
    EXPECT_EQ(driver->Text(Control::Edit1), "B67890");
    EXPECT_EQ(driver->Text(Control::Edit2), "E123");
}

TEST_F(WindowCase, EveryCloseFailsWithTheErrorUntilTheFileCanBeWritten) {
    Show();
    driver->SetText(Control::Edit1, "A12345");
    // A folder where config.ini should be: it cannot be written as a file.
    ASSERT_TRUE(fs::create_directory(ConfigPath()));
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The error, then the question whether to close without saving: No keeps the window.
        const auto answer = driver->WatchBoxes([] { return true; }, {Answer::Ok, Answer::No});
        EXPECT_FALSE(driver->Close());
        ASSERT_TRUE(answer->Answered());
        const Box& error = answer->All().at(0);
        EXPECT_EQ(error.icon, Box::Icon::Error);
        EXPECT_EQ(error.text, "Unable to write to " + PathToUtf8(ConfigPath()) + ".");
        const Box& question = answer->All().at(1);
        EXPECT_EQ(question.icon, Box::Icon::Question);
        EXPECT_EQ(question.text, form::kCloseWithoutSaving);
        EXPECT_EQ(question.buttons, (std::vector<std::string>{"Yes", "No"}));
        EXPECT_EQ(question.defaultButton, "No");
        EXPECT_EQ(driver->Text(Control::Edit1), "A12345");  // the window is still there
    }
    fs::remove(ConfigPath());
    EXPECT_TRUE(driver->Close());
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "CarCode"), "A12345");
}

TEST_F(WindowCase, TheUserMayCloseWithoutSavingWhenTheFileCannotBeWritten) {
    Show();
    driver->SetText(Control::Edit1, "A12345");
    ASSERT_TRUE(fs::create_directory(ConfigPath()));
    const auto answer = driver->WatchBoxes([] { return true; }, {Answer::Ok, Answer::Yes});
    EXPECT_TRUE(driver->Close());
    EXPECT_TRUE(answer->Answered());
    EXPECT_TRUE(fs::is_directory(ConfigPath()));
}

TEST_F(WindowCase, BytesThatDoNotDecodeShowAsReplacementsAndGoBackUnchanged) {
    const std::string value =
        "A1\xff\xfe"
        "2\x80\x81";
    const std::string bytes = "[Car]\r\nCarCode=" + value + "\r\nEngCode=E1\r\n";
    std::ofstream(ConfigPath(), std::ios::binary) << bytes;
    Show();
    // "\xfe" before "2" and the last "\x81" decode to no character on any system.
    EXPECT_EQ(driver->Text(Control::Edit1), ShownText(DecodeCp936(value)));
    EXPECT_NE(driver->Text(Control::Edit1)
                  .find("\uFFFD"
                        "2\u20AC\uFFFD"),
              std::string::npos);
    EXPECT_EQ(driver->Form().Inputs().plate, DecodeCp936(value));  // what is sent
    ASSERT_TRUE(driver->Close());
    EXPECT_EQ(ReadBytes(ConfigPath()), bytes);
    driver->Destroy();

    // An edited value is stored as the edit shows it.
    Show();
    driver->SetText(Control::Edit1, "B2");
    ASSERT_TRUE(driver->Close());
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "CarCode"), "B2");
}

TEST_F(WindowCase, RowsAndLogShowBytesThatDidNotDecodeAsReplacements) {
    Show();
    const std::string broken = DecodeCp936("\xff\x81");
    QueryView& view = driver->Form();  // as the engine tells it of its record
    view.LogLineAdded("log " + broken);
    view.RowAdded(ResultTable::Vehicle);
    // A caption of replacement characters alone reads back empty under Wine: "c" leads it.
    view.CellSet(ResultTable::Vehicle, 0, 0, "c" + broken);
    view.CellSet(ResultTable::Vehicle, 0, 1, "x" + broken);
    EXPECT_EQ(Log(), "log \uFFFD\uFFFD");
    EXPECT_EQ(driver->Rows(ResultTable::Vehicle).at(0).at(0), "c\uFFFD\uFFFD");
    EXPECT_EQ(driver->Rows(ResultTable::Vehicle).at(0).at(1), "x\uFFFD\uFFFD");
}

// --- The error box ------------------------------------------------------------------------------

// The caption is the executable's name without its extension.
constexpr std::string_view kCaption = "window_tests";

struct MessageCase {
    const char* name;
    const char* message;
    const char* shown;
};

TEST_F(WindowCase, ErrorBoxCaptionIconAndButton) {
    Show();
    // The full-stop rule itself is the rules'; here the box shows what they give, as text.
    const MessageCase cases[] = {
        {"ends in a bracket", "List index out of bounds (3)", "List index out of bounds (3)"},
        {"ends in a Chinese character", "无法连接", "无法连接."},
        {"markup stays text", "<b>x</b>", "<b>x</b>."},
    };
    for (const MessageCase& c : cases) {
        const auto answer = driver->WatchNextBox([] { return true; });
        driver->ShowError(c.message);
        ASSERT_TRUE(answer->Answered()) << c.name;
        EXPECT_EQ(answer->What().text, c.shown) << c.name;
        EXPECT_EQ(answer->What().caption, kCaption) << c.name;
        EXPECT_EQ(answer->What().icon, Box::Icon::Error) << c.name;
        EXPECT_EQ(answer->What().buttons, std::vector<std::string>{"OK"}) << c.name;
    }
}

}  // namespace
}  // namespace quorvin::testing
