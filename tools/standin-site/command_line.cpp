#include "tools/standin-site/command_line.h"

#include <charconv>

namespace quorvin::standin {
namespace {

// Huge cells up to 16 MiB: two of them still make a page under the client's 32 MiB bound.
constexpr long kMostCellBytes = 16L << 20;

// A whole decimal number from `min` to `max`; nothing for any other text.
std::optional<long> Number(std::string_view text, long min, long max) {
    long value = 0;
    // The whole text has to be consumed: "80" gives 80, while "80x" stops at the x and an empty
    // text does not parse, so both give nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// Applies one option and its value to `line`; false when either is not understood.
bool Apply(CommandLine& line, std::string_view name, std::string_view value) {
    if (name == "--port") {
        const auto port = Number(value, 0, 65535);
        line.port = static_cast<int>(port.value_or(0));
        return port.has_value();
    }
    if (name == "--lifetime") {
        const auto seconds = Number(value, 1, 7 * 24 * 3600);
        line.lifetime = std::chrono::seconds(seconds.value_or(0));
        return seconds.has_value();
    }
    if (name == "--answer-delay") {
        const auto milliseconds = Number(value, 0, 60'000);
        line.site.answerDelay = std::chrono::milliseconds(milliseconds.value_or(0));
        return milliseconds.has_value();
    }
    if (name == "--cell-bytes") {
        const auto bytes = Number(value, 1, kMostCellBytes);
        line.site.cellBytes = static_cast<std::size_t>(bytes.value_or(0));
        return bytes.has_value();
    }
    if (name == "--tls-certificate" || name == "--tls-key") {
        (name == "--tls-key" ? line.tls.key : line.tls.certificate) = std::string(value);
        return !value.empty();
    }
    return false;
}

bool TakesValue(std::string_view name) {
    return name == "--port" || name == "--lifetime" || name == "--answer-delay" ||
           name == "--cell-bytes" || name == "--tls-certificate" || name == "--tls-key";
}

// The option without a value that `name` sets, or null.
bool* Flag(CommandLine& line, std::string_view name) {
    if (name == "--help" || name == "-h") {
        return &line.help;
    }
    if (name == "--version") {
        return &line.version;
    }
    if (name == "--chunked") {
        return &line.site.chunked;
    }
    if (name == "--route-cookie") {
        return &line.site.routeCookie;
    }
    if (name == "--lower-case-headers") {
        return &line.site.lowerCaseHeaders;
    }
    return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine line;
    for (size_t i = 0; i < args.size() && line.error.empty(); ++i) {
        std::string_view name = args[i];
        // Flags match the whole argument only, so "--chunked=1" falls through and ends as an
        // unknown option.
        if (bool* flag = Flag(line, name)) {
            *flag = true;
            continue;
        }
        std::string_view value;
        // Cut at the first "=", so a value may itself contain one.
        if (const size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        }
        // A trailing "--port" arrives here with an empty value, which Apply refuses as a bad
        // value.
        if (!TakesValue(name)) {
            line.error = "unknown option " + std::string(name);
        } else if (!Apply(line, name, value)) {
            line.error = "bad value \"" + std::string(value) + "\" for " + std::string(name);
        }
    }
    if (line.error.empty() && line.tls.certificate.empty() != line.tls.key.empty()) {
        line.error = "--tls-certificate and --tls-key go together";
    }
    return line;
}

}  // namespace quorvin::standin
