#include "cli/run_items.h"

#include <memory>
#include <utility>

#include "base/path_text.h"
#include "base/platform/file_primitives.h"
#include "base/platform/input_file.h"
#include "base/platform/messages.h"
#include "base/text.h"
#include "cli/messages.h"
#include "cli/terminal_text.h"

namespace quorvin::cli {
namespace {

// How much of a line too long to take is quoted back, in characters.
constexpr std::size_t kQuotedStart = 24;

// The first characters of a line too long to take, for the message that skips it.
std::string StartOf(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kQuotedStart; ++characters) {
        end += std::max<std::size_t>(1, Utf8SequenceLength(text.substr(end)));
    }
    return TerminalText(text.substr(0, end)) + "…";
}

// The items of a batch's lines; it holds what it reads from.
class BatchItems {
public:
    BatchItems(std::unique_ptr<platform::InputFile> file, ByteSource source, BatchEncoding unmarked,
               std::string name)
        : m_file(std::move(file)), m_reader(std::move(source), unmarked), m_name(std::move(name)) {}

    std::optional<RunItem> Next() {
        while (const std::optional<BatchLine> line = m_reader.Next()) {
            RunItem item;
            item.line = line->number;
            if (line->tooLong) {
                item.malformed = Message("longer than {1} bytes ('{2}').",
                                         {std::to_string(kBatchLineBound), StartOf(line->text)});
                return item;
            }
            ParsedVehicle parsed = ParseBatchLine(line->text);
            if (!parsed.vehicle && parsed.error.empty()) {
                continue;  // a blank line or a comment
            }
            item.vehicle = std::move(parsed.vehicle);
            item.malformed = TerminalText(parsed.error);
            return item;
        }
        if (m_reader.Error() && !m_told) {
            m_told = true;
            RunItem item;
            const std::string reason = platform::ErrorText(m_reader.Error());
            item.unreadable =
                m_name == "-" ? Message("cannot read the batch from standard input: {1}.", {reason})
                              : Message("cannot read the batch file '{1}': {2}.", {m_name, reason});
            return item;
        }
        return std::nullopt;
    }

private:
    std::unique_ptr<platform::InputFile> m_file;
    BatchReader m_reader;
    std::string m_name;
    bool m_told = false;
};

}  // namespace

RunItems ItemsOf(const CommandLine& line, const ByteSource& standardInput) {
    if (!line.batch) {
        RunItem item;
        item.vehicle = line.vehicle;
        auto given = std::make_shared<std::optional<RunItem>>(std::move(item));
        return {[given] { return std::exchange(*given, std::nullopt); }, {}};
    }
    if (*line.batch == "-") {
        auto items =
            std::make_shared<BatchItems>(nullptr, standardInput, BatchEncoding::Guess, "-");
        return {[items] { return items->Next(); }, {}};
    }
    const auto path = Utf8ToPath(*line.batch);
    auto file = std::make_unique<platform::InputFile>(path);
    if (file->OpenError()) {
        return {{},
                Message("cannot read the batch file '{1}': {2}.",
                        {*line.batch, platform::ErrorText(file->OpenError())})};
    }
    // A file that can be read twice is looked through first, so that one line's bytes do not
    // decide the whole file's encoding.
    BatchEncoding unmarked = BatchEncoding::Guess;
    if (platform::KindOf(path) == platform::PathKind::File) {
        platform::InputFile first(path);
        unmarked = UnmarkedEncodingOf(
            [&first](char* buffer, std::size_t size) { return first.Read(buffer, size); });
    }
    platform::InputFile* reading = file.get();
    auto items = std::make_shared<BatchItems>(
        std::move(file),
        [reading](char* buffer, std::size_t size) { return reading->Read(buffer, size); }, unmarked,
        *line.batch);
    return {[items] { return items->Next(); }, {}};
}

}  // namespace quorvin::cli
