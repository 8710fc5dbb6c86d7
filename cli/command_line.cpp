/*
 * Turns the argument list into one CommandLine value that says whether to run, to print the help
 * or version, or to refuse with a one-line error. ReadArguments walks the arguments once, sending
 * options through OptionNamed and Apply and setting the rest aside as positional. ParseCommandLine
 * then judges what was gathered in a fixed order: reading errors, help and version, the timeout,
 * an empty batch path, and last the vehicle in WithVehicle. Problems are not printed here but
 * travel back as text in the result.
 */
#include "cli/command_line.h"

#include <charconv>

namespace quorvin::cli {

// The default of 60 seconds and the exit statuses told here repeat CommandLine::timeLimit and the
// constants of query_program.h, so a change there needs one here too.
const std::string_view kHelpText =
    "Usage: quorvin-query [options] PROVINCE PLATE ENGINE\n"
    "       quorvin-query [options] --batch FILE\n"
    "Looks up a vehicle's traffic-violation record on the traffic authority's site, as the\n"
    "Quorvin window does, and prints what the site shows: the vehicle, every unprocessed\n"
    "violation with its detail, the totals (how many, their points and their fines), then the\n"
    "query's log.\n"
    "PROVINCE is the plate's province character (京, 津, 冀 ... 台), PLATE the rest of the\n"
    "plate, ENGINE the engine number or the site's confirmation code.\n"
    "The site's host names are the built-in ones unless config.ini names others in its [Site]\n"
    "section (PortalHost=, QueryHost=). QUORVIN_SITE=HOST:PORT in the environment sends every\n"
    "connection there.\n"
    "\n"
    "Options:\n"
    "  --batch FILE       One query per line of FILE (\"-\": standard input), one after\n"
    "                     another: PROVINCE PLATE ENGINE separated by blanks; \"#\" starts a\n"
    "                     comment. A malformed line is reported with its number and skipped.\n"
    "  --json             One JSON object per vehicle per line instead of text.\n"
    "  --first            Only the first violation's detail, as the window shows it at first:\n"
    "                     the four requests of the window's query, and no totals.\n"
    "  --timeout SECONDS  Give a vehicle up after that many seconds (default 60).\n"
    "  --config PATH      The config.ini to take the site's host names from (default: the one\n"
    "                     the Quorvin window uses).\n"
    "  -h, --help         Show this help and end.\n"
    "  -v, --version      Show the version and end.\n"
    "\n"
    "Exit status: 0 when every query is done; 1 when any halted or could not reach the site,\n"
    "or a line of the batch was malformed; 2 when the command line is refused.\n";

namespace {

enum class Option { Help, Version, Json, First, Batch, Timeout, Config };

// What the arguments say, before it is checked.
struct Arguments {
    bool help = false;
    bool version = false;
    // Kept as raw text, since its check comes only after help and version have been answered.
    std::optional<std::string> timeout;
    std::vector<std::string> positional;
};

// Names match exactly and by case, with no abbreviations or joined short options: "-hv" is
// unknown.
std::optional<Option> OptionNamed(std::string_view name) {
    if (name == "-h" || name == "--help") {
        return Option::Help;
    }
    if (name == "-v" || name == "--version") {
        return Option::Version;
    }
    if (name == "--json") {
        return Option::Json;
    }
    if (name == "--first") {
        return Option::First;
    }
    if (name == "--batch") {
        return Option::Batch;
    }
    if (name == "--timeout") {
        return Option::Timeout;
    }
    if (name == "--config") {
        return Option::Config;
    }
    return std::nullopt;
}

// ReadArguments relies on this to fetch a value before calling Apply, so a new option with a value
// must be listed here as well as in OptionNamed and Apply.
bool TakesValue(Option option) {
    return option == Option::Batch || option == Option::Timeout || option == Option::Config;
}

// An option given twice simply overwrites what the first one stored, so the last "--timeout" or
// "--config" counts.
void Apply(Option option, std::optional<std::string> value, CommandLine& line, Arguments& read) {
    switch (option) {
        case Option::Help:
            read.help = true;
            return;
        case Option::Version:
            read.version = true;
            return;
        case Option::Json:
            line.json = true;
            return;
        case Option::First:
            line.firstOnly = true;
            return;
        case Option::Batch:
            line.batch = std::move(value);
            return;
        case Option::Timeout:
            read.timeout = std::move(value);
            return;
        case Option::Config:
            line.config = std::move(value);
            return;
    }
}

// Reads every argument into `line` and `read`; the error, or nothing when all were understood.
std::string ReadArguments(const std::vector<std::string>& args, CommandLine& line,
                          Arguments& read) {
    // Cleared by "--"; from then on even an argument that starts with a dash is positional.
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is not an option. As the value of "--batch" it never gets here, because the
        // option has already taken it.
        if (!options || arg == "-" || !arg.starts_with('-')) {
            read.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        // Only the first "=" splits: "--config=a=b" gives the name "--config" and the value "a=b".
        // Without one, find returns npos and substr takes the whole argument.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::optional<std::string> value;
        // An empty text after "=" still counts as a value, so "--json=" is refused and "--batch="
        // does not swallow the next argument.
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        }
        const std::optional<Option> option = OptionNamed(name);
        if (!option) {
            return "Unknown option '" + name + "'.";
        }
        if (TakesValue(*option) && !value) {
            if (i + 1 == args.size()) {
                return "Missing value after '" + name + "'.";
            }
            // The next argument is taken whatever it looks like, and the index moves past it.
            // "--timeout -5" therefore stores "-5", which Seconds turns down later.
            value = args[++i];
        } else if (!TakesValue(*option) && value) {
            return "Unexpected value after '" + name + "'.";
        }
        Apply(*option, std::move(value), line, read);
    }
    return {};
}

// A whole number of seconds, 1 or more.
std::optional<std::chrono::seconds> Seconds(std::string_view text) {
    int seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be used up: "60s" stops early, "0" is below the minimum, and a number
    // too large for int comes back as an error. A leading blank or plus sign fails as well.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || seconds < 1) {
        return std::nullopt;
    }
    return std::chrono::seconds(seconds);
}

// Starts from a fresh CommandLine, so no option read before the error is carried into the refusal.
CommandLine Refused(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.error = std::move(error);
    return line;
}

// The vehicle of the positional arguments, which --batch takes none beside.
CommandLine WithVehicle(CommandLine line, const std::vector<std::string>& positional) {
    if (line.batch) {
        if (!positional.empty()) {
            return Refused("Unexpected argument '" + positional.front() + "' beside --batch.");
        }
        return line;
    }
    // Names the first surplus argument, the one at index 3, once the three expected ones are
    // there.
    if (positional.size() > 3) {
        return Refused("Unexpected argument '" + positional[3] + "'.");
    }
    if (positional.size() < 3) {
        return Refused("Expected PROVINCE PLATE ENGINE, or --batch FILE.");
    }
    ParsedVehicle parsed = ParseVehicle(positional[0], positional[1], positional[2]);
    if (!parsed.vehicle) {
        return Refused(parsed.error);
    }
    // Outside batch mode this is the only way to a Run result, so RunQueries may use the vehicle
    // without testing it.
    line.vehicle = std::move(parsed.vehicle);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    Arguments read;
    // Reading errors come before help: "--help --bogus" is refused, not answered with the help.
    if (std::string error = ReadArguments(args, line, read); !error.empty()) {
        return Refused(std::move(error));
    }
    // Help wins when both are asked for. Returning here skips the later checks, so "--help
    // --timeout x" still shows the help.
    if (read.help || read.version) {
        line.action = read.help ? CommandLine::Action::ShowHelp : CommandLine::Action::ShowVersion;
        return line;
    }
    if (read.timeout) {
        const auto seconds = Seconds(*read.timeout);
        if (!seconds) {
            return Refused("Invalid value for '--timeout': '" + *read.timeout +
                           "' (a whole number of seconds, 1 or more).");
        }
        line.timeLimit = *seconds;
    }
    // "--batch=" leaves a batch path that is present but empty. WithVehicle tests only whether one
    // is present, so the empty one has to be stopped first.
    if (line.batch && line.batch->empty()) {
        return Refused("Missing value after '--batch'.");
    }
    return WithVehicle(std::move(line), read.positional);
}

}  // namespace quorvin::cli
