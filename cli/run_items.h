// Where a run's items come from: the command line's one vehicle, or the lines of a batch, from
// standard input or from a file read as it comes (a file that can be read twice is looked
// through first, so that its encoding is the whole file's).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/batch_reader.h"
#include "cli/batch_run.h"
#include "cli/command_line.h"

namespace quorvin::cli {

struct RunItems {
    // The next item; nothing at the input's end. Empty when the batch file cannot be opened:
    // `error` then says why, for the user.
    std::function<std::optional<RunItem>()> next;
    std::string error;
};

// The items of `line`'s vehicle or batch; a batch of "-" is read from `standardInput`.
RunItems ItemsOf(const CommandLine& line, const ByteSource& standardInput);

}  // namespace quorvin::cli
