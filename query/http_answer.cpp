#include "query/http_answer.h"

#include <algorithm>
#include <charconv>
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

std::optional<int> StatusCode(std::string_view head) {
    const std::string_view line = FirstLine(head);
    const std::size_t blank = line.find(' ');
    if (!line.starts_with("HTTP/") || blank == kNone || line.size() < blank + 4) {
        return std::nullopt;
    }
    const std::string_view digits = line.substr(blank + 1, 3);
    int code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (error != std::errc{} || end != digits.data() + digits.size() || code < 100) {
        return std::nullopt;
    }
    return code;
}

namespace {

bool IsInterim(std::optional<int> status) {
    return status && *status >= 100 && *status < 200 && *status != 101;
}

}  // namespace

std::string WithoutInterimAnswers(std::string answer) {
    size_t start = 0;  // of the answer after the interim ones
    while (IsInterim(StatusCode(std::string_view(answer).substr(start)))) {
        const size_t end = ForEachHeaderLine(std::string_view(answer).substr(start), [](auto) {});
        if (end == kNone) {
            return answer;
        }
        start += end;
    }
    answer.erase(0, start);
    return answer;
}

std::vector<std::string> HeaderValues(std::string_view answer, std::string_view name) {
    std::vector<std::string> values;
    bool continuing = false;  // whether the field a fold would continue is values.back()
    ForEachHeaderLine(answer, [&](std::string_view line) {
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            // A fold: the line end and the blanks and tabs after it become one blank.
            if (continuing) {
                const size_t text = std::min(line.find_first_not_of(" \t"), line.size());
                values.back().append(" ").append(line.substr(text));
            }
            return;
        }
        const size_t colon = line.find(':');
        continuing = colon != kNone && EqualsIgnoreCase(line.substr(0, colon), name);
        if (continuing) {
            values.emplace_back(line.substr(colon + 1));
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

namespace {

// The body's length that the Content-Length lines give: one number, in each line and in each
// item of a line's list (RFC 9110 lets a list repeat it); nothing when they give none or differ.
std::optional<std::uint64_t> ContentLength(std::string_view headers) {
    std::optional<std::uint64_t> length;
    for (std::string_view value : HeaderValues(headers, "Content-Length")) {
        do {
            const size_t comma = value.find(',');
            const std::string_view item = Trim(value.substr(0, comma));
            std::uint64_t number = 0;
            if (item.empty() || item.size() > 18 || item.find_first_not_of("0123456789") != kNone) {
                return std::nullopt;
            }
            for (const char c : item) {
                number = number * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (length && *length != number) {
                return std::nullopt;
            }
            length = number;
            value.remove_prefix(comma == kNone ? value.size() : comma + 1);
        } while (!value.empty());
    }
    return length;
}

// A line that has not ended after this many bytes is no line of framing: a header line, a
// chunk-size line or a trailer of an answer that ends with its connection, if ever.
constexpr size_t kLongestLine = 64 * 1024;

}  // namespace

std::optional<std::string_view> AnswerFraming::NextLine(std::string_view answer) {
    const size_t lf = answer.find('\n', std::max(m_line, m_searched));
    if (lf == kNone) {
        m_searched = answer.size();
        if (answer.size() - m_line > kLongestLine) {
            m_part = Part::ToTheClose;
        }
        return std::nullopt;
    }
    const std::string_view line = WithoutLineEnd(answer.substr(m_line, lf - m_line));
    m_line = lf + 1;
    return line;
}

// The header section from m_message to `bodyStart` has come: how its body is framed.
void AnswerFraming::EndHeaders(std::string_view answer, size_t bodyStart) {
    const std::string_view headers = answer.substr(m_message, bodyStart - m_message);
    const std::optional<int> status = StatusCode(headers);
    if (!status) {
        m_part = Part::ToTheClose;
    } else if (IsInterim(status)) {
        m_message = bodyStart;  // the final answer follows
    } else if (*status == 204 || *status == 304) {
        m_part = Part::Whole;
    } else if (!HeaderValues(headers, "Transfer-Encoding").empty()) {
        m_part = SaysChunked(headers) ? Part::ChunkSize : Part::ToTheClose;
    } else if (const auto length = ContentLength(headers)) {
        m_part = Part::Length;
        m_end = bodyStart + *length;
    } else {
        m_part = Part::ToTheClose;
    }
}

bool AnswerFraming::Whole(std::string_view answer) {
    while (true) {
        switch (m_part) {
            case Part::Headers: {
                const size_t start = m_line;
                const auto line = NextLine(answer);
                if (!line) {
                    return false;
                }
                if (line->empty() && start != m_message) {
                    EndHeaders(answer, m_line);
                }
                break;
            }
            case Part::ChunkSize: {
                const auto line = NextLine(answer);
                if (!line) {
                    return false;
                }
                const auto size = ChunkSize(*line);
                if (!size || *size > UINT64_MAX - m_line) {
                    m_part = Part::ToTheClose;
                } else if (*size == 0) {
                    m_part = Part::Trailers;
                } else {
                    m_part = Part::ChunkEnd;
                    m_line += static_cast<size_t>(*size);  // the data's end
                }
                break;
            }
            case Part::ChunkEnd: {
                // After the chunk's data, an empty line.
                if (answer.size() <= m_line) {
                    return false;
                }
                const auto line = NextLine(answer);
                if (!line) {
                    return false;
                }
                m_part = line->empty() ? Part::ChunkSize : Part::ToTheClose;
                break;
            }
            case Part::Trailers: {
                const auto line = NextLine(answer);
                if (!line) {
                    return false;
                }
                if (line->empty()) {
                    m_part = Part::Whole;
                }
                break;
            }
            case Part::Length:
                return answer.size() >= m_end;
            case Part::ToTheClose:
                return false;
            case Part::Whole:
                return true;
        }
    }
}

}  // namespace quorvin
