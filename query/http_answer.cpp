#include "query/http_answer.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "base/text.h"

namespace quorvin {
namespace {

constexpr size_t kNone = std::string_view::npos;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// A line without its line end: the LF, and a CR just before it.
std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// Calls `visit` with each header line after the status line, up to the first empty line.
// Returns where the body begins, just after that empty line; kNone when none came, and then
// a last line cut short is visited too.
template <typename Visit>
size_t ForEachHeaderLine(std::string_view answer, Visit visit) {
    size_t pos = answer.find('\n');
    while (pos != kNone && ++pos < answer.size()) {
        const size_t lf = answer.find('\n', pos);
        const std::string_view line = WithoutLineEnd(answer.substr(pos, lf - pos));
        if (line.empty() && lf != kNone) {
            return lf + 1;
        }
        visit(line);
        pos = lf;
    }
    return kNone;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = ToLowerAscii(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The size of a chunk-size line (without its line end): hexadecimal digits, blanks, and an
// extension after ";". Nothing for any other line, or a size beyond 64 bits.
std::optional<std::uint64_t> ChunkSize(std::string_view line) {
    std::uint64_t size = 0;
    size_t digits = 0;
    for (; digits < line.size() && HexValue(line[digits]) >= 0; ++digits) {
        if (size > (UINT64_MAX >> 4)) {
            return std::nullopt;
        }
        size = size * 16 + static_cast<std::uint64_t>(HexValue(line[digits]));
    }
    const size_t rest = line.find_first_not_of(" \t", digits);
    if (digits == 0 || (rest != kNone && line[rest] != ';')) {
        return std::nullopt;
    }
    return size;
}

enum class Chunks { Whole, CutShort, Malformed };

// Reads a chunked body from its first chunk-size line, handing each piece of chunk data to
// `data` in order. Whole once the last chunk's size line has come; what follows it (the
// trailers) is not read.
template <typename Data>
Chunks ReadChunks(std::string_view body, Data data) {
    size_t pos = 0;
    while (true) {
        const size_t lf = body.find('\n', pos);
        if (lf == kNone) {  // cut inside a size line: what came of it must read as one
            const std::string_view part = WithoutLineEnd(body.substr(pos));
            return part.empty() || ChunkSize(part) ? Chunks::CutShort : Chunks::Malformed;
        }
        const auto size = ChunkSize(WithoutLineEnd(body.substr(pos, lf - pos)));
        if (!size) {
            return Chunks::Malformed;
        }
        pos = lf + 1;
        if (*size == 0) {
            return Chunks::Whole;
        }
        if (*size > body.size() - pos) {
            data(body.substr(pos));
            return Chunks::CutShort;
        }
        data(body.substr(pos, *size));
        const std::string_view end = body.substr(pos + *size, 2);
        if (end.empty() || end == "\r") {
            return Chunks::CutShort;
        }
        if (end != "\r\n" && end.front() != '\n') {
            return Chunks::Malformed;
        }
        pos += *size + (end.front() == '\n' ? 1 : 2);
    }
}

}  // namespace

std::vector<std::string_view> HeaderValues(std::string_view answer, std::string_view name) {
    std::vector<std::string_view> values;
    ForEachHeaderLine(answer, [&](std::string_view line) {
        const size_t colon = line.find(':');
        if (colon != kNone && EqualsIgnoreCase(line.substr(0, colon), name)) {
            values.push_back(line.substr(colon + 1));
        }
    });
    return values;
}

bool SaysChunked(std::string_view answer) {
    int codings = 0;
    bool chunked = false;
    for (std::string_view value : HeaderValues(answer, "Transfer-Encoding")) {
        while (!value.empty()) {
            const size_t comma = value.find(',');
            const std::string_view coding = Trim(value.substr(0, comma));
            if (!coding.empty()) {
                ++codings;
                chunked = EqualsIgnoreCase(coding, "chunked");
            }
            value.remove_prefix(comma == kNone ? value.size() : comma + 1);
        }
    }
    return codings == 1 && chunked;
}

std::string DechunkAnswer(std::string answer) {
    if (!SaysChunked(answer)) {
        return answer;
    }
    const size_t bodyStart = ForEachHeaderLine(answer, [](std::string_view) {});
    if (bodyStart == kNone) {
        return answer;
    }
    const std::string_view body = std::string_view(answer).substr(bodyStart);
    if (ReadChunks(body, [](std::string_view) {}) == Chunks::Malformed) {
        return answer;
    }
    // Each piece moves towards the front, never past bytes not yet read.
    size_t end = bodyStart;
    ReadChunks(body, [&answer, &end](std::string_view data) {
        std::memmove(answer.data() + end, data.data(), data.size());
        end += data.size();
    });
    answer.resize(end);
    return answer;
}

}  // namespace quorvin
