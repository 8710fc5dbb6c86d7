// A whole HTTP/1.1 answer as it arrived (status line, header lines, empty line, body), read as
// pure functions on its bytes: its header fields, and its body de-chunked.
//
// Lines end with LF, a CR before it belonging to the line end, so that servers that end their
// lines with LF alone are read too. The header section is the status line and the header lines
// up to the first empty line; an answer without an empty line is all header section, without a
// body. Header names are compared with ASCII case ignored; a line without a colon is no field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

// The values of every header line named `name`, in the order they came: the text after the
// colon up to the line's end, as sent (leading blanks included, the CR of the line end not).
// Lines of the body are never looked at.
std::vector<std::string_view> HeaderValues(std::string_view answer, std::string_view name);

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

}  // namespace quorvin
