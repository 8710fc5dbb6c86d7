// A whole HTTP/1.1 answer as it arrived (status line, header lines, empty line, body), read as
// pure functions on its bytes: its header fields, and its body de-chunked.
//
// Lines end with LF, a CR before it belonging to the line end, so that servers that end their
// lines with LF alone are read too. The header section is the status line and the header lines
// up to the first empty line; an answer without an empty line is all header section, without a
// body. Header names are compared with ASCII case ignored; a line without a colon is no field.
// A header line that begins with a blank or a tab (an obsolete line folding) continues the field
// of the line before; one right after the status line, or after a line that is no field, is
// ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

// The status code of an answer's head ("HTTP/1.1 200 OK"); nothing when its first line is not
// an HTTP status line.
std::optional<int> StatusCode(std::string_view head);

// The values of every header field named `name`, in the order they came: the text after the
// colon up to the line's end, as sent (leading blanks included, the CR of the line end not),
// each fold (a line end and the blanks and tabs after it) replaced by one blank, as a recipient
// must before reading the value. Lines of the body are never looked at.
std::vector<std::string> HeaderValues(std::string_view answer, std::string_view name);

// Whether the header section says the body is sent in chunks: the Transfer-Encoding lines (all
// of them, any case) name exactly one coding, "chunked" (any case). A body sent in another
// coding as well ("gzip, chunked") could not be read once de-chunked, and is not de-chunked.
bool SaysChunked(std::string_view answer);

// The answer with a chunked body replaced by its data: chunk sizes (hexadecimal, blanks after
// them allowed), chunk extensions after ";" and trailers are dropped, as is anything after the
// chunked body. The status line, the header lines and the empty line stay as they came, the
// Transfer-Encoding line too.
// Left exactly as it came: an answer that does not say it is chunked (see SaysChunked), that
// has no empty line after its headers, or whose chunks do not parse (a size that is not
// hexadecimal or beyond 64 bits, chunk data not followed by a line end).
// Cut short before its last chunk (the reading ended at a bound, a receive error or an early
// close; the bytes cannot tell which): when all that arrived parses, the body is the data of
// the chunks as far as it arrived, the part of a chunk cut off included, so that the text is
// the same as a plain answer cut at that point would give. A body that ends within its trailers
// is whole. De-chunking only removes bytes: the result is never longer than the answer, so the
// answer's bound holds for it too. The bytes are moved within `answer`, never copied.
std::string DechunkAnswer(std::string answer);

// The answer without the interim answers (1xx but 101, "HTTP/1.1 100 Continue", "HTTP/1.1 103
// Early Hints") that came before the final one: its header section and body are then the final
// answer's. An answer cut short within an interim one is left as it came. The bytes are moved
// within `answer`, never copied.
std::string WithoutInterimAnswers(std::string answer);

// Whether an answer has all come by its own framing, read as it grows: the final header section
// (interim 1xx answers skipped), then a body of its Content-Length, a chunked body up to the end
// of its trailers, or none after a 204 or 304. An answer framed in no such way (neither header,
// another transfer coding, a Content-Length that does not parse or whose lines disagree) ends
// only with the connection, and is never whole here. Each call looks only at the bytes that
// came since the one before, so a long answer is read once.
class AnswerFraming {
public:
    // `answer`: every byte that has come so far, the bytes of the call before at its start.
    bool Whole(std::string_view answer);
    // Whether the answer is framed by nothing but the end of its connection, as far as it has
    // been read.
    bool EndsWithConnection() const { return m_part == Part::ToTheClose; }

private:
    enum class Part { Headers, ChunkSize, ChunkEnd, Trailers, Length, ToTheClose, Whole };
    // The next whole line from m_line on, without its line end; nothing while it has not come.
    std::optional<std::string_view> NextLine(std::string_view answer);
    void EndHeaders(std::string_view answer, std::size_t bodyStart);

    Part m_part = Part::Headers;
    std::size_t m_message = 0;   // where the answer being read begins (after interim answers)
    std::size_t m_line = 0;      // where the next line begins (ChunkEnd: the chunk data's end)
    std::size_t m_searched = 0;  // how far no line end was found after m_line
    std::uint64_t m_end = 0;     // Length: where the body ends
};

}  // namespace quorvin
