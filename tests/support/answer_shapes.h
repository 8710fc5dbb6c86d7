// Answers shaped as real servers send them, made from a plain answer (status line, header lines
// ending with CR LF, empty line, body) for tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin::testing {

// The answer with "Transfer-Encoding: chunked" added after its status line and its body sent in
// chunks that end at each of `cuts` (offsets into the body, ascending, each within it) and at
// its end, then the last chunk. Chunk sizes are written in lower-case hexadecimal.
std::string Chunked(std::string_view answer, const std::vector<size_t>& cuts);

// Offsets every `step` bytes into a body of `size` bytes: small chunks, whose ends fall inside
// markers, values and double-byte characters alike.
std::vector<size_t> EveryNBytes(size_t size, size_t step);

// The answer with the names of its header lines in lower case.
std::string LowerCaseHeaderNames(std::string_view answer);

// The body of an answer: what follows its first empty line (CR LF CR LF).
std::string_view BodyOf(std::string_view answer);

}  // namespace quorvin::testing
