// A batch's lines as they come, one at a time, however long the input and its lines: the input
// is read in pieces, and of a line longer than its bound only the start is kept, so that a batch
// of any size takes little memory. Standard input, a file, a FIFO or a pipe's path read alike.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "base/platform/console.h"

namespace quorvin::cli {

// The longest batch line taken, in bytes of its text: a vehicle's line is a few dozen.
inline constexpr std::size_t kBatchLineBound = 1024;

// Reads what the input has next into `buffer`, at most `size` bytes; 0 at its end.
using ByteSource = std::function<platform::InputRead(char* buffer, std::size_t size)>;

struct BatchLine {
    int number = 0;    // counted from 1
    std::string text;  // UTF-8, without its line end (LF or CR LF); of a line too long, its start
    bool tooLong = false;  // the line held more than kBatchLineBound bytes
};

class BatchReader {
public:
    explicit BatchReader(ByteSource source);

    // The next line; nothing at the end of the input, or once reading it failed (Error).
    std::optional<BatchLine> Next();
    // Why the input could not be read to its end; none while it could.
    std::error_code Error() const { return m_error; }

private:
    // Reads the next piece of the input; false at its end or on a failure.
    bool Fill();

    ByteSource m_source;
    std::string m_piece;   // what was read and not yet taken
    std::size_t m_at = 0;  // where the untaken part of m_piece starts
    bool m_ended = false;
    std::error_code m_error;
    int m_number = 0;
};

}  // namespace quorvin::cli
