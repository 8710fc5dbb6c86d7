// A batch's lines as they come, one at a time, however long the input and its lines: the input
// is read in pieces, and of a line longer than its bound only the start is kept, so that a batch
// of any size takes little memory. Standard input, a file, a FIFO or a pipe's path read alike,
// in the encodings Windows editors save: UTF-8 with or without a byte order mark, UTF-16 (little
// or big endian) with its byte order mark, and GBK (code page 936, "ANSI" on a Chinese Windows).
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

// How the lines of an input without a byte order mark are read.
enum class BatchEncoding {
    Guess,  // UTF-8 while the lines are UTF-8; from the first that is not, every line as GBK
    Utf8,
    Gbk,
};

struct BatchLine {
    int number = 0;    // counted from 1
    std::string text;  // UTF-8, without its line end (LF or CR LF); of a line too long, its start
    bool tooLong = false;  // the line held more than kBatchLineBound bytes
};

class BatchReader {
public:
    // A byte order mark at the input's start says its encoding; without one, `unmarked` does.
    explicit BatchReader(ByteSource source, BatchEncoding unmarked = BatchEncoding::Guess);

    // The next line; nothing at the end of the input, or once reading it failed (Error).
    std::optional<BatchLine> Next();
    // Why the input could not be read to its end; none while it could.
    std::error_code Error() const { return m_error; }

private:
    enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be, Gbk };

    // Reads the next piece of the input, as UTF-8 for UTF-16; false at its end or on a failure.
    bool Fill();
    // Takes the byte order mark off the first piece, and the encoding it says.
    void TakeMark();
    // Decodes a line of an 8-bit encoding, whole or `cut` at the bound.
    std::string Decoded(std::string line, bool cut);

    ByteSource m_source;
    Encoding m_encoding = Encoding::Unknown;
    BatchEncoding m_unmarked;
    bool m_guessing = false;  // UTF-8 until a line is not
    std::string m_raw;        // what the last read gave
    std::string m_carry;      // UTF-16: the bytes of a character cut by the end of a piece
    std::string m_piece;      // what was read and not yet taken, as UTF-8 for UTF-16
    std::size_t m_at = 0;     // where the untaken part of m_piece starts
    bool m_ended = false;
    std::error_code m_error;
    int m_number = 0;
};

// How the lines of `source` (a file read once before its lines are) are to be read without a
// byte order mark: GBK when any is not UTF-8.
BatchEncoding UnmarkedEncodingOf(ByteSource source);

}  // namespace quorvin::cli
