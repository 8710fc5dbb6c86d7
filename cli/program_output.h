// Where quorvin-query writes: the report on standard output, each piece whole; messages on
// standard error; and progress at a terminal, on one line of standard error rewritten in place.
// One writer at a time: the vehicles of a batch report from their own threads, and an
// interruption waits for the piece being written, so that the report never ends inside a line.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/platform/console.h"
#include "cli/progress_line.h"
#include "cli/report_text.h"

namespace quorvin::cli {

// The program's streams (UTF-8), as the system or a test gives them.
struct Console {
    // Writes to standard output; the system's error when it refuses.
    std::function<std::error_code(std::string_view)> out;
    std::function<void(std::string_view)> err;
    // Reads what standard input has next: at most `size` bytes, 0 at its end.
    std::function<platform::InputRead(char* buffer, std::size_t size)> readInput;
    bool errIsTerminal = false;  // progress is shown only then
    // Has the function called when the user interrupts the program, before it ends; none for a
    // console that is no process's own.
    std::function<void(std::function<void()>)> whenInterrupted;
};

class ProgramOutput {
public:
    explicit ProgramOutput(const Console& console);

    // Writes `text` (whole lines) to standard output, after clearing the progress line. False,
    // with nothing more written from then on, once a write has failed: Failure() says why.
    bool Report(std::string_view text);
    // The same for the report that `make` writes a piece at a time (whole lines in all): each
    // piece goes out as it comes, and nothing else comes between them.
    bool Report(const std::function<void(ReportText&)>& make);
    // Writes `text` (whole lines) to standard error, after clearing the progress line.
    void Tell(std::string_view text);
    void ShowProgress(std::string_view text);
    void ClearProgress();
    // The interruption's last words: waits a while for a piece being written to finish, clears
    // the progress line and writes nothing more.
    void Interrupted();

    // The system's words for the failed write of the report; nothing while none failed.
    std::optional<std::string> Failure() const;

private:
    const Console m_console;
    mutable std::timed_mutex m_mutex;
    ProgressLine m_progress;               // guarded by m_mutex
    std::optional<std::string> m_failure;  // guarded by m_mutex
    std::atomic<bool> m_ended = false;     // interrupted: nothing more is written
};

}  // namespace quorvin::cli
