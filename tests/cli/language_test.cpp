// quorvin-query speaks the user's language: Chinese where LC_ALL, LC_MESSAGES or LANG (in that
// order) name a Chinese locale, English otherwise; the JSON's keys and outcome values stay as
// they are. The tests' zh_CN.UTF-8 is made in the build folder (LOCPATH).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/program_fixture.h"
#include "tests/support/case_name.h"

namespace quorvin::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// One row: the variables set on top of the cleared locale environment, and whether the program
// should then speak Chinese.
struct LanguageCase {
    const char* name;
    ProgramRun::EnvironmentChanges environment;
    bool chinese;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class Language : public QueryProgramTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    ProgramResult RunIn(const std::vector<std::string>& args,
                        const std::optional<std::string>& input = std::nullopt) {
        // The empty LC_ALL entry is needed: RunAlone adds LC_ALL=C.UTF-8 with try_emplace, which
        // leaves a name alone that is already there. Without the entry, a row that sets only LANG
        // would run in English.
        ProgramRun::EnvironmentChanges environment = {{"LOCPATH", QUORVIN_TEST_LOCALES},
                                                      {"LANGUAGE", std::nullopt},
                                                      {"LC_ALL", std::nullopt},
                                                      {"LC_MESSAGES", std::nullopt},
                                                      {"LANG", std::nullopt}};
        // Assigns, so that the row's value replaces the empty entry above.
        for (const auto& [name, value] : GetParam().environment) {
            environment[name] = value;
        }
        return Run(args, std::nullopt, input, environment);
    }
};

TEST_P(Language, OfTheHelpTheMessagesAndTheTextButNotOfTheJson) {
    const bool chinese = GetParam().chinese;
    EXPECT_THAT(RunIn({"--help"}).out,
                StartsWith(chinese ? "用法：quorvin-query [选项] 省份 号牌 发动机号\n"
                                   : "Usage: quorvin-query [options] PROVINCE PLATE ENGINE\n"));
    EXPECT_EQ(RunIn({"--bogus"}).err,
              chinese ? "quorvin-query: 未知选项“--bogus”。请运行“quorvin-query --help”查看用法。\n"
                      : "quorvin-query: Unknown option '--bogus'. Try 'quorvin-query --help'.\n");

    // One batch shows three texts: a finished vehicle, its empty violations table and a halted
    // query.
    const ProgramResult text = RunIn({"--batch", "-"}, "沪 B67890 654321\n京 Z99999 000000\n");
    EXPECT_THAT(text.out,
                StartsWith(chinese ? "沪 B67890 654321：完成\n" : "沪 B67890 654321: done\n"));
    // The heading is Chinese in both languages; only the word for an empty table changes.
    EXPECT_THAT(text.out, HasSubstr(chinese ? "违法信息\n  （无）\n" : "违法信息\n  (none)\n"));
    EXPECT_THAT(text.out,
                HasSubstr(chinese ? "京 Z99999 000000：中止：无法识别网站对车辆信息请求的回答"
                                    "（HTTP/1.1 200 OK）\n"
                                  : "京 Z99999 000000: halted: the site's answer to the vehicle "
                                    "lookup was not recognised (HTTP/1.1 200 OK)\n"));

    const std::vector<ordered_json> json =
        JsonLines(RunIn({"--json", "--batch", "-"}, "京 Z99999 000000\n").out);
    // Must stop the test here, as json[0] below needs an element.
    ASSERT_EQ(json.size(), 1u);
    // The same value in both languages, while the message beside it follows the user's.
    EXPECT_EQ(json[0].at("outcome"), "halted");
    EXPECT_THAT(json[0].at("message").get<std::string>(),
                StartsWith(chinese ? "无法识别网站对车辆信息请求的回答" : "the site's answer"));
}

// The rows set variables against each other: LC_MESSAGES wins over LANG=C, and LC_ALL=C.UTF-8
// gives English although LANG names a Chinese locale. The row with an empty map leaves the
// variables without values and expects English.
INSTANTIATE_TEST_SUITE_P(
    QueryProgram, Language,
    ::testing::Values(
        LanguageCase{"lang_chinese", {{"LANG", "zh_CN.UTF-8"}}, true},
        LanguageCase{"lc_messages_chinese", {{"LANG", "C"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, true},
        LanguageCase{"lang_c", {{"LANG", "C"}}, false}, LanguageCase{"nothing_set", {}, false},
        LanguageCase{
            "lc_all_wins_over_lang", {{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, false},
        LanguageCase{"lc_all_chinese", {{"LANG", "C"}, {"LC_ALL", "zh_CN.UTF-8"}}, true}),
    testing::CaseName());

}  // namespace
}  // namespace quorvin::cli
