/*
 * Turns the argument list into one CommandLine, or into a refusal carrying a single message.
 * ParseCommandLine first has ReadArguments walk the arguments left to right: flags and paths go
 * straight into the CommandLine, while number texts and positional arguments wait in Arguments.
 * Only then are the waiting parts checked, numbers by SetNumber and the vehicle by WithVehicle, so
 * that a request for help is answered before either can be refused. The first error found ends the
 * work, and Refused replaces whatever had been read by then.
 */
#include "cli/command_line.h"

#include <charconv>

#include "cli/messages.h"

namespace quorvin::cli {
namespace {

// Names what an option does, not how it is spelled: "-h" and "--help" share Help. A new value
// needs a row in kOptions and a case in Apply, and one that holds a number also needs a case in
// SetNumber.
enum class Option {
    Help,
    Version,
    Json,
    First,
    Quiet,
    Batch,
    Timeout,
    Jobs,
    Delay,
    Deadline,
    KeepTrying,
    FailOnViolation,
    Config,
};

// takesValue steers ReadArguments: when true, the text after "=" or else the next argument is
// consumed; when false, an "=" is refused. It must be true for the options whose value Apply
// dereferences.
struct OptionName {
    std::string_view name;
    Option option;
    bool takesValue;
};

constexpr OptionName kOptions[] = {
    {"-h", Option::Help, false},
    {"--help", Option::Help, false},
    {"--version", Option::Version, false},
    {"--json", Option::Json, false},
    {"--first", Option::First, false},
    {"--quiet", Option::Quiet, false},
    {"--batch", Option::Batch, true},
    {"--timeout", Option::Timeout, true},
    {"--jobs", Option::Jobs, true},
    {"--delay", Option::Delay, true},
    {"--deadline", Option::Deadline, true},
    {"--keep-trying", Option::KeepTrying, false},
    {"--fail-on-violation", Option::FailOnViolation, false},
    {"--config", Option::Config, true},
};

// What the arguments say, before it is checked.
struct Arguments {
    bool help = false;
    bool version = false;
    // Kept as text, in the order given, until help and version are ruled out. A repeated option is
    // checked each time and the last one stands: "--jobs 2 --jobs 4" gives 4, but "--jobs 0 --jobs
    // 4" is refused.
    std::vector<std::pair<Option, std::string>> numbers;  // options whose value is a number
    std::vector<std::string> positional;
};

// Matches the whole name exactly, case included, so a shortened "--time" is unknown. The pointer
// leads into the constant table and stays valid; null means no such option.
const OptionName* OptionNamed(std::string_view name) {
    for (const OptionName& option : kOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Relies on ReadArguments having matched `value` to takesValue: present for options that take one,
// empty for flags. Nothing is validated here, so it cannot fail.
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
        case Option::Quiet:
            line.quiet = true;
            return;
        case Option::KeepTrying:
            line.keepTrying = true;
            return;
        case Option::FailOnViolation:
            line.failOnViolation = true;
            return;
        case Option::Batch:
            // A later --batch replaces an earlier one.
            line.batch = std::move(value);
            return;
        case Option::Config:
            line.config = std::move(value);
            return;
        case Option::Timeout:
        case Option::Jobs:
        case Option::Delay:
        case Option::Deadline:
            read.numbers.emplace_back(option, std::move(*value));
            return;
    }
}

// Reads every argument into `line` and `read`; the error, or nothing when all were understood.
std::string ReadArguments(const std::vector<std::string>& args, CommandLine& line,
                          Arguments& read) {
    // Turns false at the first "--" and stays so: everything after it is positional, even "--json"
    // or a second "--".
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as positional here. The "-" of "--batch -" never
        // gets this far, because --batch has already consumed it as its value.
        if (!options || arg == "-" || !arg.starts_with('-')) {
            read.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without "=", find gives npos and substr returns the whole argument. Only the first "="
        // splits, so "--batch=a=b" has the name "--batch" and the value "a=b".
        const std::string name = arg.substr(0, equals);
        std::optional<std::string> value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        }
        const OptionName* option = OptionNamed(name);
        if (option == nullptr) {
            return Message("Unknown option '{1}'.", {name});
        }
        // "--jobs=" does have a value, an empty one, so it does not swallow the next argument; the
        // later checks refuse it.
        if (option->takesValue && !value) {
            if (i + 1 == args.size()) {
                return Message("Missing value after '{1}'.", {name});
            }
            // The next argument is taken whatever it looks like: "--batch --json" names a file
            // "--json". Advancing `i` keeps the loop from reading it again as an argument of its
            // own.
            value = args[++i];
        } else if (!option->takesValue && value) {
            return Message("Unexpected value after '{1}'.", {name});
        }
        Apply(option->option, std::move(value), line, read);
    }
    return {};
}

// A whole number from `least` to `most`.
std::optional<long> Number(std::string_view text, long least, long most) {
    // from_chars skips no blanks and takes no "+", and it stops at the first character that does
    // not fit, so `end` must reach the text's end: "12x" stops after 12 and is refused. A number
    // too big for long sets `error`.
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        number < least || number > most) {
        return std::nullopt;
    }
    return number;
}

// Sets the option's number; the error when it is none of the option's.
std::string SetNumber(Option option, const std::string& text, CommandLine& line) {
    // The week is 604800 seconds; times 1000 for --delay it is 604800000, which still fits a
    // 32-bit long.
    constexpr long kLongest = 7 * 24 * 3600;  // a week, in seconds
    switch (option) {
        case Option::Timeout:
        case Option::Deadline:
            // Both arms of the conditional are references to seconds, so one assignment serves
            // both options. emplace() gives the deadline a value to assign to, and runs only once
            // the number is accepted; without --deadline it stays empty.
            if (const auto seconds = Number(text, 1, kLongest)) {
                (option == Option::Timeout ? line.timeLimit : line.deadline.emplace()) =
                    std::chrono::seconds(*seconds);
                return {};
            }
            return Message("Invalid value for '{1}': '{2}' (a whole number of seconds, 1 or more).",
                           {option == Option::Timeout ? "--timeout" : "--deadline", text});
        case Option::Jobs:
            // The upper bound, kMostJobs, also makes the narrowing to int lossless.
            if (const auto jobs = Number(text, 1, kMostJobs)) {
                line.jobs = static_cast<int>(*jobs);
                return {};
            }
            return Message("Invalid value for '--jobs': '{1}' (a whole number from 1 to {2}).",
                           {text, std::to_string(kMostJobs)});
        case Option::Delay:
            // Zero is accepted here, unlike for the other numbers: it means no spacing between
            // starts.
            if (const auto milliseconds = Number(text, 0, kLongest * 1000)) {
                line.delay = std::chrono::milliseconds(*milliseconds);
                return {};
            }
            return Message(
                "Invalid value for '--delay': '{1}' (a whole number of milliseconds, 0 or more).",
                {text});
        // Not reached from ParseCommandLine, since Apply queues only the four options handled
        // above.
        default:
            return {};
    }
}

// Starts from a fresh CommandLine, so no half-read option or vehicle travels with the error.
CommandLine Refused(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.error = std::move(error);
    return line;
}

// The vehicle of the positional arguments, which --batch takes none beside.
CommandLine WithVehicle(CommandLine line, const std::vector<std::string>& positional) {
    // With --batch the vehicle stays empty, and one stray positional argument is enough to refuse
    // the line.
    if (line.batch) {
        if (!positional.empty()) {
            return Refused(Message("Unexpected argument '{1}' beside --batch.", {positional[0]}));
        }
        return line;
    }
    // Three is the most a vehicle takes, so the first argument too many is the fourth,
    // positional[3]. After this check and the next, the count is two or three.
    if (positional.size() > 3) {
        return Refused(Message("Unexpected argument '{1}'.", {positional[3]}));
    }
    if (positional.size() < 2) {
        return Refused(
            Message("Expected PROVINCE PLATE ENGINE, WHOLE-PLATE ENGINE or --batch FILE."));
    }
    // Two arguments are a whole plate and an engine; three give the province apart from the rest
    // of the plate.
    ParsedVehicle parsed = positional.size() == 2
                               ? ParseJoinedVehicle(positional[0], positional[1])
                               : ParseVehicle(positional[0], positional[1], positional[2]);
    if (!parsed.vehicle) {
        return Refused(parsed.error);
    }
    line.vehicle = std::move(parsed.vehicle);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    Arguments read;
    // Comes before the help check, so an unknown option or a missing value is refused even beside
    // --help.
    if (std::string error = ReadArguments(args, line, read); !error.empty()) {
        return Refused(std::move(error));
    }
    // Help wins when both are asked for. Returning here leaves numbers and positional arguments
    // unchecked: "--jobs abc --help" still shows the help, and no vehicle is needed.
    if (read.help || read.version) {
        line.action = read.help ? CommandLine::Action::ShowHelp : CommandLine::Action::ShowVersion;
        return line;
    }
    for (const auto& [option, text] : read.numbers) {
        if (std::string error = SetNumber(option, text, line); !error.empty()) {
            return Refused(std::move(error));
        }
    }
    // Catches "--batch=" and an empty argument after --batch, both of which ReadArguments accepts
    // as a value.
    if (line.batch && line.batch->empty()) {
        return Refused(Message("Missing value after '{1}'.", {"--batch"}));
    }
    return WithVehicle(std::move(line), read.positional);
}

// Joins three messages with blank lines between them. The defaults (60 seconds, 1 job, 0 ms) and
// the limit of 16 are written out in the text, so they must be changed by hand along with
// CommandLine's initial values and kMostJobs.
std::string HelpText() {
    return Message(
               "Usage: quorvin-query [options] PROVINCE PLATE ENGINE\n"
               "       quorvin-query [options] WHOLE-PLATE ENGINE\n"
               "       quorvin-query [options] --batch FILE\n"
               "Looks up a vehicle's traffic-violation record on the traffic authority's site, as\n"
               "the Quorvin window does, and prints what the site shows: the vehicle, every\n"
               "unprocessed violation with its detail, the totals (how many, their points and\n"
               "their fines), then the query's log.\n"
               "PROVINCE is the plate's province character (京, 津, 冀 ... 台), PLATE the rest of\n"
               "the plate, ENGINE the engine number or the site's confirmation code.\n"
               "WHOLE-PLATE is the plate as people write it, its province character first:\n"
               "京A12345 123456.\n"
               "The site's host names are the built-in ones unless config.ini names others in\n"
               "its [Site] section (PortalHost=, QueryHost=). QUORVIN_SITE=HOST:PORT in the\n"
               "environment sends every connection there.\n") +
           "\n" +
           Message(
               "Options:\n"
               "  --batch FILE        One vehicle per line of FILE (\"-\": standard input), as on\n"
               "                      the command line, separated by blanks; \"#\" starts a\n"
               "                      comment. A malformed line is reported with its number and\n"
               "                      skipped. FILE is UTF-8 (with or without a byte order mark),\n"
               "                      UTF-16 with its byte order mark, or otherwise GBK (code\n"
               "                      page 936): what Windows editors save.\n"
               "  --json              One JSON object per vehicle per line instead of text\n"
               "                      (schema 1, see the manual page).\n"
               "  --first             Only the first violation's detail, as the window shows it\n"
               "                      at first: the four requests of the window's query, and no\n"
               "                      totals.\n"
               "  --quiet             Leave the query's log out of the output.\n"
               "  --timeout SECONDS   Give a vehicle up after that many seconds (default 60).\n"
               "  --jobs N            Query up to N vehicles of a batch at once (default 1, at\n"
               "                      most 16); the results still come in the batch's order.\n"
               "  --delay MS          Start the vehicles at least MS milliseconds apart\n"
               "                      (default 0), to be gentle with the site.\n"
               "  --deadline SECONDS  End the whole run after that many seconds: the vehicles\n"
               "                      under way are given up, the rest of the batch is left.\n"
               "  --keep-trying       Query every vehicle of a batch. Without it, once the site\n"
               "                      could not be reached for a whole vehicle's time limit, the\n"
               "                      vehicles after it are reported unreachable untried, until\n"
               "                      a vehicle reaches the site again.\n"
               "  --fail-on-violation\n"
               "                      End with status 3 when any vehicle has an unprocessed\n"
               "                      violation.\n"
               "  --config PATH       The config.ini to take the site's host names from\n"
               "                      (default: the one the Quorvin window uses).\n"
               "  -h, --help          Show this help and end.\n"
               "  --version           Show the version and end.\n") +
           "\n" +
           Message(
               "Exit status: 0 when every query is done; 1 when any halted or could not reach\n"
               "the site, a line of the batch was malformed or the report could not be written;\n"
               "2 when the command line is refused or a file it names cannot be read; 3 with\n"
               "--fail-on-violation when any vehicle has an unprocessed violation.\n");
}

}  // namespace quorvin::cli
