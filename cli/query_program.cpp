/*
 * Carries the program from its arguments to its exit status. RunQueryProgram answers help, version
 * and refusals at once; otherwise RunQueries settles the engine's options and feeds one Queries
 * object, either with the single vehicle or, through RunBatch, line by line. Queries holds what
 * the whole run shares: the count, the progress line and whether all went well, which gives the
 * status. Results go to console.out, progress and errors to console.err.
 */
#include "cli/query_program.h"

#include <sstream>

#include "base/lines.h"
#include "base/path_text.h"
#include "base/platform/console.h"
#include "base/platform/files.h"
#include "base/program_info.h"
#include "cli/command_line.h"
#include "cli/json_report.h"
#include "cli/progress_line.h"
#include "cli/text_report.h"
#include "cli/vehicle_query.h"
#include "settings/config_path.h"
#include "settings/site_settings.h"

namespace quorvin::cli {
namespace {

using LineSource = std::function<std::optional<std::string>()>;

// The hint follows the error after one space, which is why RunQueries adds a full stop to the text
// of a SiteHostError.
int Refuse(const Console& console, std::string_view error) {
    console.err("quorvin-query: " + std::string(error) + " Try 'quorvin-query --help'.\n");
    return kUsageError;
}

// The lines of a whole file's bytes, without their line ends (LF or CR LF).
LineSource LinesOf(std::string bytes) {
    // A std::function must be copyable and a string stream is not, so the stream is held by a
    // shared pointer. Copies of the source share one reading position.
    auto stream = std::make_shared<std::istringstream>(std::move(bytes));
    return [stream] { return ReadLine(*stream); };
}

// The engine's options: QUORVIN_SITE, and the host names of config.ini. Nothing when a config.ini
// named on the command line cannot be read; SiteHostError when it names a site by something that
// is not a host name.
std::optional<EngineOptions> OptionsFor(const CommandLine& line) {
    const auto config =
        line.config ? Utf8ToPath(*line.config) : ConfigPath(platform::ProgramPath());
    // Only a file named with --config has to be readable; for the default path nothing is refused
    // here.
    if (line.config &&
        platform::ReadWholeFile(config).outcome != platform::FileContents::Outcome::Read) {
        return std::nullopt;
    }
    EngineOptions options = EngineOptions::FromEnvironment();
    options.hosts = ReadSiteHosts(config);
    return options;
}

// Runs the queries one after another and writes each result as it comes.
class Queries {
public:
    Queries(const CommandLine& line, EngineOptions options, const Console& console)
        : m_line(line),
          m_options(std::move(options)),
          m_console(console),
          m_progress(console.err, console.errIsTerminal) {}

    void Run(const Vehicle& vehicle) {
        ++m_count;
        // In a batch the progress reads like "[3] 京A12345: ...". The number counts vehicles
        // queried, not lines of the file, so it can differ from the one Malformed reports.
        const std::string name =
            (m_line.batch ? "[" + std::to_string(m_count) + "] " : std::string()) +
            vehicle.provinceText + vehicle.plate;
        const VehicleResult result = RunVehicleQuery(
            vehicle, m_options, {m_line.timeLimit, !m_line.firstOnly},
            [&](std::string_view what) { m_progress.Show(name + ": " + std::string(what)); });
        // Must come before the result is written: both streams may share a terminal, and the
        // report would otherwise start on top of the progress text.
        m_progress.Clear();
        // Text reports are set apart by a blank line, with none before the first. JSON gets none,
        // to stay at one object per line.
        const bool separated = !m_line.json && m_count > 1;
        m_console.out((separated ? "\n" : "") +
                      (m_line.json ? JsonReport(result) : TextReport(result)));
        m_allDone = m_allDone && result.outcome == Outcome::Done;
    }

    void Malformed(int lineNumber, std::string_view error) {
        m_progress.Clear();
        m_console.err("quorvin-query: line " + std::to_string(lineNumber) + ": " +
                      std::string(error) + " The line is skipped.\n");
        // One bad line settles the exit status at 1, even if every query after it succeeds.
        m_allDone = false;
    }

    int Status() const { return m_allDone ? kAllDone : kNotAllDone; }

private:
    // The command line and the console are borrowed and must outlive this object; the options are
    // its own copy.
    const CommandLine& m_line;
    const EngineOptions m_options;
    const Console& m_console;
    ProgressLine m_progress;
    int m_count = 0;
    bool m_allDone = true;
};

int RunBatch(Queries& queries, const LineSource& next) {
    int number = 0;
    while (const std::optional<std::string> line = next()) {
        // Counts every line, blank ones and comments too, so that a reported number matches the
        // file.
        ++number;
        // A byte order mark that an editor may put at the start of a UTF-8 file.
        const std::string_view text = number == 1 && line->starts_with("\xEF\xBB\xBF")
                                          ? std::string_view(*line).substr(3)
                                          : std::string_view(*line);
        // A result with neither vehicle nor error means the line asks for nothing, and it is
        // passed over without a word or a change of status.
        const ParsedVehicle parsed = ParseBatchLine(text);
        if (parsed.vehicle) {
            queries.Run(*parsed.vehicle);
        } else if (!parsed.error.empty()) {
            queries.Malformed(number, parsed.error);
        }
    }
    return queries.Status();
}

int RunQueries(const CommandLine& line, const Console& console) {
    std::optional<EngineOptions> options;
    try {
        options = OptionsFor(line);
    } catch (const SiteHostError& error) {
        return Refuse(console, std::string(error.what()) + ".");
    }
    if (!options) {
        return Refuse(console, "Cannot read config.ini '" + *line.config + "'.");
    }
    Queries queries(line, std::move(*options), console);
    if (!line.batch) {
        queries.Run(*line.vehicle);
        return queries.Status();
    }
    // Standard input is read a line at a time between queries, so results can appear before the
    // input ends. A file is read whole first, so an unreadable one is refused before any query
    // runs.
    if (*line.batch == "-") {
        return RunBatch(queries, console.readInputLine);
    }
    platform::FileContents file = platform::ReadWholeFile(Utf8ToPath(*line.batch));
    if (file.outcome != platform::FileContents::Outcome::Read) {
        return Refuse(console, "Cannot read the batch file '" + *line.batch + "'.");
    }
    return RunBatch(queries, LinesOf(std::move(file.bytes)));
}

}  // namespace

Console SystemConsole() {
    return {
        [](std::string_view text) { platform::WriteText(platform::OutputStream::Output, text); },
        [](std::string_view text) { platform::WriteText(platform::OutputStream::Error, text); },
        [] { return platform::ReadInputLine(); },
        platform::IsTerminal(platform::OutputStream::Error),
    };
}

int RunQueryProgram(const std::vector<std::string>& args, const Console& console) {
    const CommandLine line = ParseCommandLine(args);
    switch (line.action) {
        case CommandLine::Action::ShowHelp:
            console.out(kHelpText);
            return kAllDone;
        case CommandLine::Action::ShowVersion:
            // Joined by the compiler, so QUORVIN_VERSION has to be a string literal.
            console.out("quorvin-query " QUORVIN_VERSION "\n");
            return kAllDone;
        case CommandLine::Action::Refuse:
            return Refuse(console, line.error);
        case CommandLine::Action::Run:
            break;
    }
    return RunQueries(line, console);
}

}  // namespace quorvin::cli
