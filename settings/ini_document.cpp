#include "settings/ini_document.h"

#include <algorithm>

#include "base/text.h"

namespace quorvin {
namespace {

constexpr std::string_view kDefaultEnding = "\r\n";  // of a new file, as the system writes them
constexpr auto npos = std::string_view::npos;

// Length of the character at `at`: 2 for a lead byte with a byte after it, else 1.
std::size_t CharLength(std::string_view text, std::size_t at) {
    return IsCp936LeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
}

// Position of the first character `c`, stepping over double-byte characters (whose second byte
// may look like '[' or ']').
std::size_t FindChar(std::string_view text, char c) {
    for (std::size_t at = 0; at < text.size(); at += CharLength(text, at)) {
        if (text[at] == c) {
            return at;
        }
    }
    return npos;
}

// Equal without regard to the case of ASCII letters that stand as characters of their own.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t at = 0; at < a.size();) {
        const std::size_t length = CharLength(a, at);
        const bool same = length == 2 ? a.substr(at, 2) == b.substr(at, 2)
                                      : ToUpperAscii(a[at]) == ToUpperAscii(b[at]);
        if (!same) {
            return false;
        }
        at += length;
    }
    return true;
}

struct Line {
    std::size_t begin = 0;    // first byte of the line
    std::size_t textEnd = 0;  // first byte of its ending (or the document's end)
    std::size_t end = 0;      // first byte after its ending
};

// The first CR or LF at or after `from`, or the end: two searches for one byte each, which run
// at the speed of memchr over a long file.
std::size_t LineBreak(std::string_view bytes, std::size_t from) {
    const std::size_t lf = std::min(bytes.find('\n', from), bytes.size());
    return std::min(bytes.substr(0, lf).find('\r', from), lf);
}

// The line starting at `begin`; it ends at CR LF, LF or a lone CR.
Line LineAt(std::string_view bytes, std::size_t begin) {
    const std::size_t textEnd = LineBreak(bytes, begin);
    std::size_t end = textEnd;
    if (end < bytes.size()) {
        const bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        end += crLf ? 2 : 1;
    }
    return {begin, textEnd, end};
}

enum class LineKind { Other, Header, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name{};
    std::size_t valueBegin = 0;  // key lines: the document offset just after '='
};

// A line's kind, name and value; outside the section looked for (`keys` false) a key line is
// not parsed, which a long file's other sections would cost.
ParsedLine Parse(std::string_view bytes, const Line& line, bool keys = true) {
    const std::string_view text = bytes.substr(line.begin, line.textEnd - line.begin);
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';') {
        return {};
    }
    if (trimmed.front() == '[') {
        const std::size_t close = FindChar(trimmed, ']');
        if (close == npos) {
            return {};
        }
        return {LineKind::Header, Trim(trimmed.substr(1, close - 1))};
    }
    if (!keys) {
        return {};
    }
    const std::size_t equals = FindChar(text, '=');
    if (equals == npos) {
        return {};
    }
    return {LineKind::Key, Trim(text.substr(0, equals)), line.begin + equals + 1};
}

struct KeySpan {
    std::size_t valueBegin = 0;  // just after '='
    std::size_t valueEnd = 0;    // the line's ending
};

struct Place {
    bool sectionFound = false;
    std::optional<KeySpan> key{};
    std::size_t insertAt = 0;  // where a new key line of the found section goes
};

// Where `key` of `section` is, or would go. Only the first matching section and the first
// matching key in it count.
Place Locate(std::string_view bytes, std::string_view section, std::string_view key) {
    Place place;
    for (std::size_t at = 0; at < bytes.size();) {
        const Line line = LineAt(bytes, at);
        at = line.end;
        const ParsedLine parsed = Parse(bytes, line, place.sectionFound);
        if (parsed.kind == LineKind::Header) {
            if (place.sectionFound) {
                break;
            }
            place.sectionFound = SameName(parsed.name, section);
            place.insertAt = line.end;
        } else if (parsed.kind == LineKind::Key && place.sectionFound) {
            if (SameName(parsed.name, key)) {
                place.key = KeySpan{parsed.valueBegin, line.textEnd};
                break;
            }
            place.insertAt = line.end;
        }
    }
    return place;
}

// The ending of the document's first line; LF for a document without any.
std::string_view FirstEnding(std::string_view bytes) {
    const Line first = LineAt(bytes, 0);
    return first.end > first.textEnd ? bytes.substr(first.textEnd, first.end - first.textEnd)
                                     : kDefaultEnding;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != npos;
}

}  // namespace

std::optional<std::string_view> IniDocument::Find(std::string_view section,
                                                  std::string_view key) const {
    const Place place = Locate(m_bytes, Trim(section), Trim(key));
    if (!place.key) {
        return std::nullopt;
    }
    const KeySpan span = *place.key;
    return Trim(m_bytes.substr(span.valueBegin, span.valueEnd - span.valueBegin));
}

std::vector<std::optional<std::string_view>> IniDocument::FindAll(
    std::string_view section, const std::vector<std::string_view>& keys) const {
    std::vector<std::optional<std::string_view>> values(keys.size());
    section = Trim(section);
    bool inSection = false;
    for (std::size_t at = 0; at < m_bytes.size();) {
        const Line line = LineAt(m_bytes, at);
        at = line.end;
        const ParsedLine parsed = Parse(m_bytes, line, inSection);
        if (parsed.kind == LineKind::Header) {
            if (inSection) {
                break;  // only the first matching section counts
            }
            inSection = SameName(parsed.name, section);
            continue;
        }
        if (parsed.kind != LineKind::Key) {
            continue;
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (!values[k] && SameName(parsed.name, Trim(keys[k]))) {
                values[k] =
                    Trim(m_bytes.substr(parsed.valueBegin, line.textEnd - parsed.valueBegin));
            }
        }
    }
    return values;
}

std::string IniDocument::WithValue(std::string_view section, std::string_view key,
                                   std::string_view value) const {
    section = Trim(section);
    key = Trim(key);
    const Place place = Locate(m_bytes, section, key);
    std::string out;
    out.reserve(m_bytes.size() + section.size() + key.size() + value.size() + 16);
    if (place.key) {
        out.append(m_bytes.substr(0, place.key->valueBegin)).append(value);
        out.append(m_bytes.substr(place.key->valueEnd));
        return out;
    }
    const std::string_view ending = FirstEnding(m_bytes);
    const std::size_t insertAt = place.sectionFound ? place.insertAt : m_bytes.size();
    out.append(m_bytes.substr(0, insertAt));
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') {
        out.append(ending);  // the last line had no ending
    }
    if (!place.sectionFound) {
        out.append("[").append(section).append("]").append(ending);
    }
    out.append(key).append("=").append(value).append(ending);
    out.append(m_bytes.substr(insertAt));
    return out;
}

bool IsStorableSection(std::string_view section) {
    return FindChar(section, ']') == npos && !HasLineBreak(section);
}

bool IsStorableKey(std::string_view key) {
    key = Trim(key);
    return !key.empty() && key.front() != '[' && key.front() != ';' && FindChar(key, '=') == npos &&
           !HasLineBreak(key);
}

std::string_view CutCp936(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) {
        return bytes;
    }
    std::size_t at = 0;
    while (at + CharLength(bytes, at) <= limit) {
        at += CharLength(bytes, at);
    }
    return bytes.substr(0, at);
}

}  // namespace quorvin
