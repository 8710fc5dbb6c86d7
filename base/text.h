// Text helpers. Inside the program every text is UTF-8; the site's pages, the requests and
// config.ini are code page 936 (GBK), converted only at those edges.
#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace quorvin {

// Code page 936 bytes to UTF-8. A byte that does not decode (one that maps to no character, or
// a lead byte without its trail byte) becomes a private stand-in character, U+10FF00 plus the
// byte's value, so that EncodeCp936 gives the very byte back: whatever the site or config.ini
// gave goes back to it unchanged. NUL bytes are kept.
std::string DecodeCp936(std::string_view bytes);
// The same, a slice of the bytes at a time, looking at `stop` between two slices: nothing once
// a stop is asked for, so that decoding a large answer that nobody waits for any more ends at
// once.
std::optional<std::string> DecodeCp936(std::string_view bytes, const std::stop_token& stop);
// UTF-8 to code page 936. Stand-ins become their bytes again; characters that code page 936
// lacks, and bytes that are not UTF-8, become "?".
std::string EncodeCp936(std::string_view utf8);
// The text as a window shows it: every stand-in for a byte that did not decode becomes U+FFFD.
std::string ShownText(std::string_view utf8);

// Whether `byte` begins a double-byte character of code page 936 (0x81 to 0xFE).
constexpr bool IsCp936LeadByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 0x81 && b <= 0xFE;
}

// Removes leading and trailing characters whose code is 32 or less (blanks and controls).
std::string_view Trim(std::string_view text);
// Removes trailing characters whose code is 32 or less.
std::string_view TrimRight(std::string_view text);
// The text up to its first line break (CR or LF): a value that must stay on one line.
std::string_view FirstLine(std::string_view text);

// How many bytes the UTF-8 sequence at the start of `text` takes, 1 to 4; 0 when none is well
// formed there (overlong, a surrogate, beyond U+10FFFF, cut short, or no text at all).
std::size_t Utf8SequenceLength(std::string_view text);
// Whether the whole of `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// Upper- or lower-cases one ASCII letter; every other byte is returned as it is.
constexpr char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// Upper- or lower-cases the ASCII letters; every other character is left as it is.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// Replaces every occurrence of `from` by `to`, left to right, without rescanning what was
// inserted. ASCII letters match without regard to case. The search ends at the first NUL:
// what follows it is copied unchanged. An empty `from` changes nothing.
std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to);
// The same in `text` itself, for a `to` no longer than `from` (what is written never overtakes
// what is read): a long text is cleaned without a second copy of it.
void ReplaceAllIgnoreCaseInPlace(std::string& text, std::string_view from, std::string_view to);

// `utf8` when it has at most `characters` characters; otherwise its first `characters`
// characters (never cut inside one) and "…".
std::string Elided(std::string_view utf8, std::size_t characters);

}  // namespace quorvin
