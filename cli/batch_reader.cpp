#include "cli/batch_reader.h"

#include <algorithm>

namespace quorvin::cli {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";  // an editor's byte order mark

}  // namespace

BatchReader::BatchReader(ByteSource source) : m_source(std::move(source)) {}

bool BatchReader::Fill() {
    if (m_ended) {
        return false;
    }
    m_piece.resize(kPieceSize);
    const platform::InputRead read = m_source(m_piece.data(), m_piece.size());
    m_piece.resize(read.bytes);
    m_at = 0;
    if (read.error) {
        m_error = read.error;
    }
    m_ended = read.bytes == 0;
    return !m_ended;
}

std::optional<BatchLine> BatchReader::Next() {
    BatchLine line;
    bool any = false;
    while (true) {
        if (m_at == m_piece.size() && !Fill()) {
            if (!any || m_error) {
                return std::nullopt;
            }
            break;  // the last line, without a line end
        }
        any = true;
        const std::size_t end = m_piece.find('\n', m_at);
        const std::size_t stop = end == std::string::npos ? m_piece.size() : end;
        // One byte beyond the bound is kept: a CR, or the sign that the line is too long.
        const std::size_t room = kBatchLineBound + 1 - line.text.size();
        line.text.append(m_piece, m_at, std::min(stop - m_at, room));
        m_at = end == std::string::npos ? stop : end + 1;
        if (end != std::string::npos) {
            break;
        }
    }
    line.number = ++m_number;
    if (line.number == 1 && line.text.starts_with(kUtf8Mark)) {
        line.text.erase(0, kUtf8Mark.size());
    }
    if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
    }
    if (line.text.size() > kBatchLineBound) {
        line.tooLong = true;
        line.text.resize(kBatchLineBound);
    }
    return line;
}

}  // namespace quorvin::cli
