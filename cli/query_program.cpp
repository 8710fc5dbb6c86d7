#include "cli/query_program.h"

#include <cstdlib>
#include <memory>

#include "base/path_text.h"
#include "base/platform/console.h"
#include "base/platform/files.h"
#include "base/platform/messages.h"
#include "base/program_info.h"
#include "base/text.h"
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/json_report.h"
#include "cli/messages.h"
#include "cli/program_output.h"
#include "cli/run_items.h"
#include "cli/terminal_text.h"
#include "cli/text_report.h"
#include "cli/totals.h"
#include "settings/config_path.h"
#include "settings/site_settings.h"

namespace quorvin::cli {
namespace {

void Say(const Console& console, std::string_view text) {
    console.err("quorvin-query: " + std::string(text) + "\n");
}

int Refuse(const Console& console, std::string_view error) {
    Say(console, Message("{1} Try 'quorvin-query --help'.", {error}));
    return kUsageError;
}

// QUORVIN_SITE's address; an unparsable value is reported and ignored.
std::optional<SiteAddress> SiteFromEnvironment(const Console& console) {
    const char* value = std::getenv("QUORVIN_SITE");
    if (value == nullptr) {
        return std::nullopt;
    }
    std::optional<SiteAddress> site = ParseSiteAddress(value);
    if (!site) {
        Say(console, Message("QUORVIN_SITE=\"{1}\" is not HOST:PORT or [IPV6-ADDRESS]:PORT; "
                             "connecting to the site itself.",
                             {TerminalText(value)}));
    }
    return site;
}

// The engine's options, from QUORVIN_SITE and config.ini's host names; or why config.ini cannot
// be used (SiteHostError when it names a site by something that is not a host name).
std::optional<EngineOptions> OptionsFor(const CommandLine& line, const Console& console,
                                        std::string& error) {
    const auto config =
        line.config ? Utf8ToPath(*line.config) : ConfigPath(platform::ProgramPath());
    if (line.config) {
        const platform::FileContents read = platform::ReadWholeFile(config);
        if (read.outcome != platform::FileContents::Outcome::Read) {
            const std::string reason = read.outcome == platform::FileContents::Outcome::Missing
                                           ? platform::ErrorText(std::make_error_code(
                                                 std::errc::no_such_file_or_directory))
                                           : Message("it is no file that can be read");
            error = Message("cannot read config.ini '{1}': {2}.", {*line.config, reason});
            return std::nullopt;
        }
    }
    try {
        EngineOptions options;
        // The cells carry a page's values whole; its notice in the log is kept to a length a
        // reader can take in, so that a page of huge cells is not held twice over.
        options.logLineCharacters = kLogNoticeCharacters;
        options.hosts = ReadSiteHosts(config);
        options.site = SiteFromEnvironment(console);
        return options;
    } catch (const SiteHostError& refused) {
        const RefusedHostName& value = refused.Refused();
        const std::string file = PathToUtf8(config);
        const std::string shown = ShownText(value.value);
        error = IsProxyKey(value.key)
                    ? Message("{1}: [Site] {2}=\"{3}\" is not NAME:PORT or http://NAME:PORT.",
                              {file, value.key, shown})
                    : Message(
                          "{1}: [Site] {2}=\"{3}\" is not a host name, NAME:PORT or "
                          "https://NAME[:PORT].",
                          {file, value.key, shown});
        return std::nullopt;
    }
}

// What the run's results come to, and how they are written.
class Reports {
public:
    Reports(const CommandLine& line, std::shared_ptr<ProgramOutput> output)
        : m_line(line), m_output(std::move(output)) {}

    bool Result(const RunItem&, const VehicleResult& result) {
        m_allDone = m_allDone && result.outcome == Outcome::Done;
        m_violation = m_violation || HasUnprocessedViolation(result.record);
        const bool separated = !m_line.json && m_reported++ > 0;
        // Written as it is made: a report of huge cells is never held whole beside its record.
        return m_output->Report([&](ReportText& report) {
            if (m_line.json) {
                WriteJsonReport(result, !m_line.quiet, report);
            } else {
                WriteTextReport(result, !m_line.quiet, report.append(separated ? "\n" : ""));
            }
        });
    }

    void Other(const RunItem& item) {
        m_allDone = false;
        if (!item.unreadable.empty()) {
            m_output->Tell("quorvin-query: " + item.unreadable + "\n");
            return;
        }
        m_output->Tell("quorvin-query: " +
                       Message("line {1}: {2} The line is skipped.",
                               {std::to_string(item.line), item.malformed}) +
                       "\n");
    }

    void Progress(const RunItem& item, std::string_view stage) {
        const std::string vehicle =
            TerminalText(item.vehicle->query.provinceText + item.vehicle->query.plate);
        m_output->ShowProgress((m_line.batch ? "[" + std::to_string(item.line) + "] " : "") +
                               vehicle + ": " + std::string(stage));
    }

    int Status(const RunEnd& end) {
        m_output->ClearProgress();
        if (const std::optional<std::string> failure = m_output->Failure()) {
            m_output->Tell(
                "quorvin-query: " + Message("cannot write the report: {1}.", {*failure}) + "\n");
            return kNotAllDone;
        }
        if (end.notQueriedFrom) {
            m_allDone = false;
            m_output->Tell(
                "quorvin-query: " +
                Message("the deadline of {1} s came; the vehicles from line {2} on were not "
                        "queried.",
                        {std::to_string(m_line.deadline->count()),
                         std::to_string(*end.notQueriedFrom)}) +
                "\n");
        }
        if (m_line.failOnViolation && m_violation) {
            return kViolationFound;
        }
        return m_allDone ? kAllDone : kNotAllDone;
    }

private:
    const CommandLine m_line;  // its own: queries left running after a failed write may still tell
    std::shared_ptr<ProgramOutput> m_output;
    int m_reported = 0;
    bool m_allDone = true;
    bool m_violation = false;
};

// --help's or --version's answer on standard output, which must take it as a report would.
int Answer(const Console& console, std::string_view text) {
    if (const std::error_code error = console.out(text)) {
        Say(console, Message("cannot write the report: {1}.", {platform::ErrorText(error)}));
        return kNotAllDone;
    }
    return kAllDone;
}

int RunQueries(const CommandLine& line, const Console& console) {
    std::string error;
    std::optional<EngineOptions> options = OptionsFor(line, console, error);
    if (!options) {
        Say(console, error);
        return kUsageError;
    }
    RunItems items = ItemsOf(line, console.readInput);
    if (!items.next) {
        Say(console, items.error);
        return kUsageError;
    }
    // Shared with the interruption, which may come until the program has ended, and with the
    // queries' threads.
    const auto output = std::make_shared<ProgramOutput>(console);
    if (console.whenInterrupted) {
        console.whenInterrupted([output] { output->Interrupted(); });
    }
    RunSettings settings;
    settings.options = std::move(*options);
    settings.limits.timeLimit = line.timeLimit;
    settings.limits.everyViolation = !line.firstOnly;
    if (line.deadline) {
        settings.limits.deadline = Clock::now() + *line.deadline;
    }
    settings.jobs = line.jobs;
    settings.delay = line.delay;
    settings.keepTrying = line.keepTrying;
    auto reports = std::make_shared<Reports>(line, output);
    const RunReports handed{
        [reports](const RunItem& item, const VehicleResult& result) {
            return reports->Result(item, result);
        },
        [reports](const RunItem& item) { reports->Other(item); },
        [reports](const RunItem& item, std::string_view stage) { reports->Progress(item, stage); },
    };
    return reports->Status(RunVehicles(std::move(items.next), settings, handed));
}

}  // namespace

Console SystemConsole() {
    return {
        [](std::string_view text) {
            return platform::WriteText(platform::OutputStream::Output, text);
        },
        [](std::string_view text) { platform::WriteText(platform::OutputStream::Error, text); },
        [](char* buffer, std::size_t size) { return platform::ReadInput(buffer, size); },
        platform::IsTerminal(platform::OutputStream::Error),
        [](std::function<void()> beforeEnding) {
            platform::WhenInterrupted(std::move(beforeEnding));
        },
    };
}

int RunQueryProgram(const std::vector<std::string>& args, const Console& console) {
    const CommandLine line = ParseCommandLine(args);
    switch (line.action) {
        case CommandLine::Action::ShowHelp:
            return Answer(console, HelpText());
        case CommandLine::Action::ShowVersion:
            return Answer(console, "quorvin-query " QUORVIN_VERSION "\n");
        case CommandLine::Action::Refuse:
            return Refuse(console, line.error);
        case CommandLine::Action::Run:
            break;
    }
    return RunQueries(line, console);
}

}  // namespace quorvin::cli
