// Code page 936 through Windows' own conversion, by way of UTF-16.
#include "base/platform/code_page.h"

#include <windows.h>

#include <algorithm>

#include "base/text.h"

namespace quorvin::platform {
namespace {

constexpr UINT kCp936 = 936;

// Texts are converted in pieces of about this many bytes, so that one character that does not
// convert costs a character-by-character pass over one piece only.
constexpr std::size_t kPiece = 4096;

// How many bytes the character that starts `bytes` takes: 1, 2, or 0 for a lead byte without
// its trail byte.
std::size_t Cp936CharLength(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (!::IsDBCSLeadByteEx(kCp936, lead)) {
        return 1;
    }
    if (bytes.size() < 2) {
        return 0;
    }
    const auto trail = static_cast<unsigned char>(bytes[1]);
    return trail >= 0x40 && trail != 0x7F && trail != 0xFF ? 2 : 0;
}

// The longest prefix of `text`, at most about kPiece bytes, made of whole characters as
// `charLength` sees them; `complete` is false when it ends before a malformed sequence.
template <typename CharLength>
std::size_t WholeCharacters(std::string_view text, CharLength charLength, bool& complete) {
    std::size_t at = 0;
    complete = true;
    while (at < text.size() && at < kPiece) {
        const std::size_t length = charLength(text.substr(at));
        if (length == 0) {
            complete = false;
            break;
        }
        at += length;
    }
    return at;
}

// Converts `bytes` of code page `from` to UTF-16; false when a character does not convert.
bool ToUtf16(UINT from, std::string_view bytes, std::wstring& wide) {
    wide.resize(bytes.size());
    const int n = ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), wide.data(),
                                        static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return n > 0 || bytes.empty();
}

// Converts UTF-16 to code page `to`, appending to `out`; false when a character has no
// counterpart there (nothing is appended then).
bool FromUtf16(UINT to, std::wstring_view wide, std::string& out) {
    if (wide.empty()) {
        return true;
    }
    std::string bytes(wide.size() * 4, '\0');
    BOOL usedDefault = FALSE;
    const bool exact = to != CP_UTF8;
    const int n = ::WideCharToMultiByte(
        to, exact ? WC_NO_BEST_FIT_CHARS : 0, wide.data(), static_cast<int>(wide.size()),
        bytes.data(), static_cast<int>(bytes.size()), nullptr, exact ? &usedDefault : nullptr);
    if (n <= 0 || usedDefault) {
        return false;
    }
    out.append(bytes.data(), static_cast<std::size_t>(n));
    return true;
}

// Converts one piece of whole characters from code page `from` to code page `to`, appending
// to `out`; false when some character in it does not convert.
bool ConvertPiece(UINT from, UINT to, std::string_view piece, std::string& out) {
    std::wstring wide;
    return ToUtf16(from, piece, wide) && FromUtf16(to, wide, out);
}

// Converts `text` up to its first character that does not convert; returns the bytes used.
template <typename CharLength>
std::size_t ConvertRun(UINT from, UINT to, std::string_view text, std::string& out,
                       CharLength charLength) {
    std::size_t done = 0;
    while (done < text.size()) {
        bool complete = true;
        const std::string_view rest = text.substr(done);
        const std::size_t length = WholeCharacters(rest, charLength, complete);
        if (ConvertPiece(from, to, rest.substr(0, length), out)) {
            done += length;
            if (!complete) {
                break;
            }
            continue;
        }
        // Some character in the piece does not convert: go one character at a time to it.
        for (std::size_t at = 0; at < length;) {
            const std::size_t one = charLength(rest.substr(at));
            if (!ConvertPiece(from, to, rest.substr(at, one), out)) {
                return done + at;
            }
            at += one;
        }
        done += length;
        if (!complete) {
            break;
        }
    }
    return done;
}

}  // namespace

std::size_t DecodeCp936Run(std::string_view bytes, std::string& out) {
    return ConvertRun(kCp936, CP_UTF8, bytes, out, Cp936CharLength);
}

std::size_t EncodeCp936Run(std::string_view utf8, std::string& out) {
    return ConvertRun(CP_UTF8, kCp936, utf8, out, Utf8SequenceLength);
}

}  // namespace quorvin::platform
