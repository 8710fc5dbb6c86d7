#include "cli/query_program.h"

#include <memory>

#include "base/path_text.h"
#include "base/platform/console.h"
#include "base/platform/files.h"
#include "base/program_info.h"
#include "base/text.h"
#include "cli/batch_reader.h"
#include "cli/command_line.h"
#include "cli/json_report.h"
#include "cli/program_output.h"
#include "cli/terminal_text.h"
#include "cli/text_report.h"
#include "cli/vehicle_query.h"
#include "settings/config_path.h"
#include "settings/site_settings.h"

namespace quorvin::cli {
namespace {

// How much of a line too long to take is quoted back, in characters.
constexpr std::size_t kQuotedStart = 24;

int Refuse(const Console& console, std::string_view error) {
    console.err("quorvin-query: " + std::string(error) + " Try 'quorvin-query --help'.\n");
    return kUsageError;
}

// The engine's options: QUORVIN_SITE, and the host names of config.ini. Nothing when a config.ini
// named on the command line cannot be read; SiteHostError when it names a site by something that
// is not a host name.
std::optional<EngineOptions> OptionsFor(const CommandLine& line) {
    const auto config =
        line.config ? Utf8ToPath(*line.config) : ConfigPath(platform::ProgramPath());
    if (line.config &&
        platform::ReadWholeFile(config).outcome != platform::FileContents::Outcome::Read) {
        return std::nullopt;
    }
    EngineOptions options = EngineOptions::FromEnvironment();
    options.hosts = ReadSiteHosts(config);
    return options;
}

// The first characters of a line too long to take, for the message that skips it.
std::string StartOf(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kQuotedStart; ++characters) {
        end += std::max<std::size_t>(1, Utf8SequenceLength(text.substr(end)));
    }
    return TerminalText(text.substr(0, end)) + "…";
}

// Runs the queries one after another and writes each result as it comes.
class Queries {
public:
    Queries(const CommandLine& line, EngineOptions options, ProgramOutput& output)
        : m_line(line), m_options(std::move(options)), m_output(output) {}

    // False once the report could not be written.
    bool Run(const Vehicle& vehicle) {
        ++m_count;
        const std::string name =
            (m_line.batch ? "[" + std::to_string(m_count) + "] " : std::string()) +
            TerminalText(vehicle.provinceText + vehicle.plate);
        const VehicleResult result = RunVehicleQuery(
            vehicle, m_options, {m_line.timeLimit, !m_line.firstOnly},
            [&](std::string_view what) { m_output.ShowProgress(name + ": " + std::string(what)); });
        const bool separated = !m_line.json && m_count > 1;
        m_allDone = m_allDone && result.outcome == Outcome::Done;
        return m_output.Report((separated ? "\n" : "") +
                               (m_line.json ? JsonReport(result) : TextReport(result)));
    }

    // Reading the batch failed: it ends there.
    void Unreadable(std::string_view batch, std::string_view reason) {
        m_output.Message("quorvin-query: cannot read the batch " +
                         (batch == "-" ? std::string("from standard input")
                                       : "file '" + std::string(batch) + "'") +
                         ": " + std::string(reason) + ".\n");
        m_allDone = false;
    }

    void Malformed(int lineNumber, std::string_view error) {
        m_output.Message("quorvin-query: line " + std::to_string(lineNumber) + ": " +
                         std::string(error) + " The line is skipped.\n");
        m_allDone = false;
    }

    int Status() const {
        if (const std::optional<std::string> failure = m_output.Failure()) {
            m_output.Message("quorvin-query: cannot write the report: " + *failure + ".\n");
            return kNotAllDone;
        }
        return m_allDone ? kAllDone : kNotAllDone;
    }

private:
    const CommandLine& m_line;
    const EngineOptions m_options;
    ProgramOutput& m_output;
    int m_count = 0;
    bool m_allDone = true;
};

int RunBatch(Queries& queries, BatchReader& reader, std::string_view batch) {
    while (const std::optional<BatchLine> line = reader.Next()) {
        if (line->tooLong) {
            queries.Malformed(line->number, "longer than " + std::to_string(kBatchLineBound) +
                                                " bytes ('" + StartOf(line->text) + "').");
            continue;
        }
        const ParsedVehicle parsed = ParseBatchLine(line->text);
        if (parsed.vehicle) {
            if (!queries.Run(*parsed.vehicle)) {
                break;
            }
        } else if (!parsed.error.empty()) {
            queries.Malformed(line->number, TerminalText(parsed.error));
        }
    }
    if (reader.Error()) {
        queries.Unreadable(batch, reader.Error().message());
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
    // Shared with the interruption, which may come until the program has ended.
    const auto output = std::make_shared<ProgramOutput>(console);
    if (console.whenInterrupted) {
        console.whenInterrupted([output] { output->Interrupted(); });
    }
    Queries queries(line, std::move(*options), *output);
    if (!line.batch) {
        queries.Run(*line.vehicle);
        return queries.Status();
    }
    if (*line.batch == "-") {
        BatchReader reader(console.readInput);
        return RunBatch(queries, reader, "-");
    }
    platform::InputFile file(Utf8ToPath(*line.batch));
    if (file.OpenError()) {
        return Refuse(console, "Cannot read the batch file '" + *line.batch + "'.");
    }
    BatchReader reader([&file](char* buffer, std::size_t size) { return file.Read(buffer, size); });
    return RunBatch(queries, reader, *line.batch);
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
            console.out(kHelpText);
            return kAllDone;
        case CommandLine::Action::ShowVersion:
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
