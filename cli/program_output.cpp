#include "cli/program_output.h"

#include "base/platform/messages.h"

namespace quorvin::cli {
namespace {

using namespace std::chrono_literals;

// How long an interruption waits for a piece of the report that is being written: a stream
// that takes nothing (a pipe nobody reads) must not keep the program from ending.
constexpr auto kLastPieceWait = 2s;

}  // namespace

ProgramOutput::ProgramOutput(const Console& console)
    : m_console(console), m_progress(console.err, console.errIsTerminal) {}

bool ProgramOutput::Report(std::string_view text) {
    return Report([text](ReportText& report) { report.append(text); });
}

bool ProgramOutput::Report(const std::function<void(ReportText&)>& make) {
    const std::lock_guard lock(m_mutex);
    if (m_failure || m_ended) {
        return false;
    }
    m_progress.Clear();
    {
        ReportText report([this](std::string_view piece) {
            if (m_failure) {
                return;
            }
            if (const std::error_code error = m_console.out(piece)) {
                m_failure = platform::ErrorText(error);
            }
        });
        make(report);
    }
    return !m_failure;
}

void ProgramOutput::Tell(std::string_view text) {
    const std::lock_guard lock(m_mutex);
    if (!m_ended) {
        m_progress.Clear();
        m_console.err(text);
    }
}

void ProgramOutput::ShowProgress(std::string_view text) {
    const std::lock_guard lock(m_mutex);
    if (!m_ended) {
        m_progress.Show(text);
    }
}

void ProgramOutput::ClearProgress() {
    const std::lock_guard lock(m_mutex);
    m_progress.Clear();
}

void ProgramOutput::Interrupted() {
    const bool locked = m_mutex.try_lock_for(kLastPieceWait);
    m_progress.Clear();
    m_ended = true;
    if (locked) {
        m_mutex.unlock();
    }
}

std::optional<std::string> ProgramOutput::Failure() const {
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

}  // namespace quorvin::cli
