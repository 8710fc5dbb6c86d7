// A report made a piece at a time: what is appended goes to `write` in pieces of about 64 KiB,
// a long text in a piece of its own, so that a report of cells of megabytes is never held whole
// beside the query's record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvin::cli {

class ReportText {
public:
    using Write = std::function<void(std::string_view)>;

    explicit ReportText(Write write) : m_write(std::move(write)) {}
    // What is left goes out.
    ~ReportText() { Flush(); }
    ReportText(const ReportText&) = delete;
    ReportText& operator=(const ReportText&) = delete;

    ReportText& append(std::string_view text) {
        if (text.size() >= kPiece) {
            Flush();
            m_write(text);
        } else if (m_buffer.append(text).size() >= kPiece) {
            Flush();
        }
        return *this;
    }

    // Appends `convert` of `text` (a conversion that goes a character at a time) a part of
    // about 64 KiB at a time, each part whole characters: a long text is never converted whole.
    template <typename Convert>
    ReportText& AppendConverted(std::string_view text, Convert&& convert) {
        while (!text.empty()) {
            std::size_t part = std::min(text.size(), kPiece);
            while (part < text.size() && (static_cast<unsigned char>(text[part]) & 0xC0) == 0x80) {
                ++part;  // to where the next UTF-8 sequence begins
            }
            append(convert(text.substr(0, part)));
            text.remove_prefix(part);
        }
        return *this;
    }

    void Flush() {
        if (!m_buffer.empty()) {
            m_write(m_buffer);
            m_buffer.clear();
        }
    }

private:
    static constexpr std::size_t kPiece = 64 << 10;

    Write m_write;
    std::string m_buffer;
};

// A report made by `make` into one string, for a caller that wants it whole.
template <typename Make>
std::string WholeReport(Make&& make) {
    std::string whole;
    {
        ReportText text([&whole](std::string_view piece) { whole.append(piece); });
        std::forward<Make>(make)(text);
    }
    return whole;
}

}  // namespace quorvin::cli
