// The fixture of the tests that run quorvin-query as a process: the stand-in site as a process
// for each suite, a temporary folder with an empty config.ini for each test, the program run in
// English, and helpers to read its outputs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/site_process.h"
#include "tests/support/temporary_folder.h"

namespace quorvin::cli {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::ProgramResult;
using testing::ProgramRun;

inline const std::string kProgram = QUORVIN_QUERY_PROGRAM;

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string Golden(const std::string& name) {
    return ReadText(fs::path(QUORVIN_CLI_GOLDEN) / name);
}

// The log stamps, which change with the time, as the golden files hold them.
inline std::string Masked(const std::string& text) {
    static const std::regex stamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    return std::regex_replace(text, stamp, "YYYY-MM-DD hh:mm:ss");
}

// Each line of `text` read by the JSON parser.
inline std::vector<ordered_json> JsonLines(const std::string& text) {
    std::vector<ordered_json> objects;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        objects.push_back(ordered_json::parse(line));
    }
    return objects;
}

inline std::vector<std::string> Outcomes(const std::vector<ordered_json>& objects) {
    std::vector<std::string> outcomes;
    for (const ordered_json& object : objects) {
        outcomes.push_back(object.at("outcome").get<std::string>());
    }
    return outcomes;
}

class QueryProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_site = new testing::SiteProcess(QUORVIN_STANDIN_SITE); }
    static void TearDownTestSuite() {
        delete s_site;
        s_site = nullptr;
    }

    QueryProgramTest() { WriteText(EmptyConfig(), ""); }

    fs::path Folder() const { return m_folder.Path(); }
    fs::path EmptyConfig() const { return Folder() / "empty.ini"; }
    static std::string StandinSite() { return "127.0.0.1:" + std::to_string(s_site->Port()); }

    // Runs quorvin-query against the stand-in site (or `site`), with a config.ini of no [Site].
    ProgramResult Run(std::vector<std::string> args, std::optional<std::string> site = {},
                      const std::optional<std::string>& input = std::nullopt,
                      ProgramRun::EnvironmentChanges environment = {}) {
        args.insert(args.begin(), {"--config", EmptyConfig().string()});
        environment.try_emplace("QUORVIN_SITE", site.value_or(StandinSite()));
        return RunAlone(kProgram, args, std::move(environment), input);
    }

    // In English, whatever the environment of the tests says, unless `environment` says
    // otherwise.
    static ProgramResult RunAlone(const std::string& program, const std::vector<std::string>& args,
                                  ProgramRun::EnvironmentChanges environment,
                                  const std::optional<std::string>& input = std::nullopt) {
        environment.try_emplace("LC_ALL", "C.UTF-8");
        environment.try_emplace("LANGUAGE", std::nullopt);
        ProgramRun run(program, args, environment, input);
        return run.Wait(std::chrono::seconds(60));
    }

    static inline testing::SiteProcess* s_site = nullptr;
    testing::TemporaryFolder m_folder;
};

}  // namespace quorvin::cli
