#include "cli/batch_reader.h"

#include <algorithm>

#include "base/text.h"

namespace quorvin::cli {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (c >> 18)));
        text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16 bytes as UTF-8, as far as whole characters go; what is left of a character cut short
// stays in `bytes`. A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string& bytes, bool bigEndian) {
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string text;
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t c = unit(at);
        if (c >= 0xD800 && c < 0xDC00) {
            if (at + 3 >= bytes.size()) {
                break;  // its low surrogate comes with the next piece
            }
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(text, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        if (c >= 0xD800 && c < 0xE000) {
            text.append(kReplacement);
        } else {
            AppendUtf8(text, c);
        }
    }
    bytes.erase(0, at);
    return text;
}

}  // namespace

BatchReader::BatchReader(ByteSource source, BatchEncoding unmarked)
    : m_source(std::move(source)), m_unmarked(unmarked) {}

bool BatchReader::Fill() {
    // One buffer for every read: a long input makes no garbage.
    m_raw.resize(kPieceSize);
    while (!m_ended) {
        const platform::InputRead read = m_source(m_raw.data(), m_raw.size());
        const std::string_view piece(m_raw.data(), read.bytes);
        m_error = read.error;
        m_ended = read.bytes == 0;
        if (m_encoding == Encoding::Utf16Le || m_encoding == Encoding::Utf16Be) {
            m_carry.append(piece);
            m_piece = Utf16ToUtf8(m_carry, m_encoding == Encoding::Utf16Be);
        } else {
            m_piece.assign(piece);
        }
        m_at = 0;
        if (m_encoding == Encoding::Unknown) {
            TakeMark();
        }
        if (!m_piece.empty()) {
            return true;
        }
    }
    return false;
}

void BatchReader::TakeMark() {
    // A mark is read whole before anything else is taken: it is at most three bytes.
    while (!m_ended && m_piece.size() < kUtf8Mark.size() &&
           (kUtf8Mark.starts_with(m_piece) || kUtf16LeMark.starts_with(m_piece) ||
            kUtf16BeMark.starts_with(m_piece))) {
        char byte = 0;
        const platform::InputRead read = m_source(&byte, 1);
        m_error = read.error;
        m_ended = read.bytes == 0;
        m_piece.append(&byte, read.bytes);
    }
    if (m_piece.starts_with(kUtf8Mark)) {
        m_encoding = Encoding::Utf8;
        m_piece.erase(0, kUtf8Mark.size());
    } else if (m_piece.starts_with(kUtf16LeMark) || m_piece.starts_with(kUtf16BeMark)) {
        m_encoding = m_piece.starts_with(kUtf16LeMark) ? Encoding::Utf16Le : Encoding::Utf16Be;
        m_carry = m_piece.substr(kUtf16LeMark.size());
        m_piece = Utf16ToUtf8(m_carry, m_encoding == Encoding::Utf16Be);
    } else if (m_unmarked != BatchEncoding::Guess) {
        m_encoding = m_unmarked == BatchEncoding::Gbk ? Encoding::Gbk : Encoding::Utf8;
    } else if (!m_piece.empty()) {
        m_encoding = Encoding::Utf8;
        m_guessing = true;
    }
}

std::string BatchReader::Decoded(std::string line, bool cut) {
    // A line cut at the bound may end inside a character: it says nothing of the encoding.
    if (m_guessing && !cut && !IsUtf8(line)) {
        m_encoding = Encoding::Gbk;  // this line, and every one after it
        m_guessing = false;
    }
    return m_encoding == Encoding::Gbk ? DecodeCp936(line) : line;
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
    if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
    }
    if (line.text.size() > kBatchLineBound) {
        line.tooLong = true;
        line.text.resize(kBatchLineBound);
    }
    line.text = Decoded(std::move(line.text), line.tooLong);
    return line;
}

BatchEncoding UnmarkedEncodingOf(ByteSource source) {
    BatchReader reader(std::move(source), BatchEncoding::Utf8);
    while (const std::optional<BatchLine> line = reader.Next()) {
        if (!line->tooLong && !IsUtf8(line->text)) {
            return BatchEncoding::Gbk;
        }
    }
    return BatchEncoding::Utf8;
}

}  // namespace quorvin::cli
