#include "base/text.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "base/platform/code_page.h"

namespace quorvin {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// The stand-in for an undecodable byte b is U+10FF00 + b; in UTF-8, F4 8F BC+(b >> 6)
// 80+(b & 0x3F).
constexpr char kStandInLead = '\xF4';

void AppendStandIn(unsigned char byte, std::string& out) {
    out.push_back(kStandInLead);
    out.push_back('\x8F');
    out.push_back(static_cast<char>(0xBC | (byte >> 6)));
    out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
}

// The byte that the stand-in at the start of `text` stands for; nothing when there is none.
std::optional<char> StandInAt(std::string_view text) {
    if (text.size() < 4 || text[0] != kStandInLead || text[1] != '\x8F') {
        return std::nullopt;
    }
    const auto third = static_cast<unsigned char>(text[2]);
    const auto fourth = static_cast<unsigned char>(text[3]);
    if (third < 0xBC || third > 0xBF || fourth < 0x80 || fourth > 0xBF) {
        return std::nullopt;
    }
    return static_cast<char>(((third & 0x03) << 6) | (fourth & 0x3F));
}

bool IsAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// Length of the UTF-8 sequence that `lead` starts; 1 for a byte that starts none.
size_t Utf8Length(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    if (b >= 0xE0)
        return b <= 0xEF ? 3 : 1;
    if (b >= 0xC2)
        return 2;
    return 1;
}

// Splits `text` into runs of ASCII, copied as they are, and runs of other bytes, handed to
// `convertRun`; both go at the end of `out`. Pages and requests are mostly ASCII markup, so
// iconv sees little of them.
template <typename RunEnd, typename ConvertRun>
void ConvertByRuns(std::string_view text, std::string& out, RunEnd runEnd, ConvertRun convertRun) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t ascii = std::find_if_not(text.begin() + i, text.end(), IsAscii) - text.begin();
        out.append(text.substr(i, ascii - i));
        if (ascii == text.size()) {
            break;
        }
        const size_t end = runEnd(text, ascii);
        convertRun(text.substr(ascii, end - ascii), out);
        i = end;
    }
}

// A run of double-byte characters ends at an ASCII byte that starts a character; the trail
// byte of a pair may itself be ASCII.
size_t Cp936RunEnd(std::string_view text, size_t at) {
    while (at < text.size() && !IsAscii(text[at])) {
        at += (IsCp936LeadByte(text[at]) && at + 1 < text.size()) ? 2 : 1;
    }
    return std::min(at, text.size());
}

void DecodeRun(std::string_view run, std::string& out) {
    while (!run.empty()) {
        const size_t used = platform::DecodeCp936Run(run, out);
        if (used == run.size()) {
            break;
        }
        AppendStandIn(static_cast<unsigned char>(run[used]), out);
        run.remove_prefix(used + 1);
    }
}

// The bytes decoded a slice at a time, so that a stop is seen between two slices.
constexpr size_t kDecodeSlice = 256 * 1024;

}  // namespace

std::string DecodeCp936(std::string_view bytes) {
    return *DecodeCp936(bytes, std::stop_token());
}

std::optional<std::string> DecodeCp936(std::string_view bytes, const std::stop_token& stop) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);  // the UTF-8 that most texts need
    while (!bytes.empty()) {
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        // A slice ends just after an ASCII byte: there a character ends, whether that byte
        // stands alone or trails a lead byte, so the slices decode as the whole would.
        size_t cut = std::min(kDecodeSlice, bytes.size());
        while (cut < bytes.size() && !IsAscii(bytes[cut - 1])) {
            ++cut;
        }
        ConvertByRuns(bytes.substr(0, cut), out, Cp936RunEnd, DecodeRun);
        bytes.remove_prefix(cut);
    }
    return out;
}

std::string EncodeCp936(std::string_view utf8) {
    auto runEnd = [](std::string_view text, size_t at) {
        return std::find_if(text.begin() + at, text.end(), IsAscii) - text.begin();
    };
    auto convertRun = [](std::string_view run, std::string& out) {
        while (!run.empty()) {
            const size_t used = platform::EncodeCp936Run(run, out);
            if (used == run.size()) {
                break;
            }
            run.remove_prefix(used);
            if (const auto byte = StandInAt(run)) {
                out.push_back(*byte);
                run.remove_prefix(4);
                continue;
            }
            out.push_back('?');
            run.remove_prefix(std::min(Utf8Length(run.front()), run.size()));
        }
    };
    std::string out;
    out.reserve(utf8.size());
    ConvertByRuns(utf8, out, runEnd, convertRun);
    return out;
}

std::string ShownText(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const size_t lead = utf8.find(kStandInLead, at);
        if (lead == std::string_view::npos) {
            shown.append(utf8.substr(at));
            break;
        }
        shown.append(utf8.substr(at, lead - at));
        const bool standIn = StandInAt(utf8.substr(lead)).has_value();
        shown.append(standIn ? kReplacementUtf8 : utf8.substr(lead, 1));
        at = lead + (standIn ? 4 : 1);
    }
    return shown;
}

std::string_view Trim(std::string_view text) {
    auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    text.remove_prefix(static_cast<size_t>(first - text.begin()));
    return TrimRight(text);
}

std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) {
        text.remove_suffix(1);
    }
    return text;
}

namespace {

struct FoldedEqual {
    bool operator()(char a, char b) const { return ToUpperAscii(a) == ToUpperAscii(b); }
};
struct FoldedHash {
    size_t operator()(char c) const { return std::hash<char>{}(ToUpperAscii(c)); }
};

// Calls `replace` with the two searchers ReplaceAllIgnoreCase uses for `from`: a plain one when
// `from` has no letters, one that folds ASCII case otherwise.
template <typename Replace>
void WithSearcher(std::string_view from, Replace&& replace) {
    const bool hasLetters = std::any_of(from.begin(), from.end(),
                                        [](char c) { return ToUpperAscii(c) != ToLowerAscii(c); });
    if (!hasLetters) {
        replace(std::boyer_moore_horspool_searcher(from.begin(), from.end()));
    } else {
        replace(std::boyer_moore_horspool_searcher(from.begin(), from.end(), FoldedHash{},
                                                   FoldedEqual{}));
    }
}

template <typename Searcher>
std::string ReplaceWith(std::string_view text, std::string_view to, const Searcher& searcher) {
    const std::string_view searchable = text.substr(0, text.find('\0'));
    std::string out;
    out.reserve(text.size());
    auto pos = searchable.begin();
    while (pos != searchable.end()) {
        const auto [first, last] = searcher(pos, searchable.end());
        if (first == last) {
            break;
        }
        out.append(pos, first);
        out.append(to);
        pos = last;
    }
    out.append(pos, text.end());
    return out;
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ToUpperAscii);
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ToLowerAscii);
    return out;
}

std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from,
                                 std::string_view to) {
    if (from.empty()) {
        return std::string(text);
    }
    std::string out;
    WithSearcher(from, [&](const auto& searcher) { out = ReplaceWith(text, to, searcher); });
    return out;
}

// What is kept moves down over what was replaced, from left to right: what is written never
// reaches what is still to be read.
void ReplaceAllIgnoreCaseInPlace(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty() || to.size() > from.size()) {
        text = ReplaceAllIgnoreCase(text, from, to);
        return;
    }
    WithSearcher(from, [&](const auto& searcher) {
        char* const begin = text.data();
        const char* const searchableEnd = begin + std::min(text.find('\0'), text.size());
        const char* read = begin;
        char* write = begin;
        while (read != searchableEnd) {
            const auto [first, last] = searcher(read, searchableEnd);
            if (first == last) {
                break;
            }
            std::char_traits<char>::move(write, read, static_cast<std::size_t>(first - read));
            write += first - read;
            std::char_traits<char>::copy(write, to.data(), to.size());
            write += to.size();
            read = last;
        }
        const auto rest = static_cast<std::size_t>(begin + text.size() - read);
        std::char_traits<char>::move(write, read, rest);
        text.resize(static_cast<std::size_t>(write - begin) + rest);
    });
}

std::string Elided(std::string_view utf8, std::size_t characters) {
    std::size_t counted = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const bool starts = (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80;
        if (starts && counted++ == characters) {
            return std::string(utf8.substr(0, at)).append("…");
        }
    }
    return std::string(utf8);
}

}  // namespace quorvin
