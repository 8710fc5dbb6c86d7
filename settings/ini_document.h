// The profile (INI) format over the bytes of one file, in code page 936: finding a value and
// setting one while every other byte stays as it was. No file access here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

// A view of a profile file's bytes. Lines end in CR LF, LF or a lone CR; the last line may have
// no ending. A line whose first non-blank character is '[' and that holds a ']' heads the
// section named between them; a line holding '=' is a key line (key before, value after the
// first '='); lines starting with ';', blank lines and any other lines are kept but never match.
// Names match without regard to ASCII case; blanks (codes up to 32) around names and values are
// ignored. Keys before the first section belong to none. Where a section or a key is repeated,
// the first one counts and later ones are never seen.
class IniDocument {
public:
    explicit IniDocument(std::string_view bytes) : m_bytes(bytes) {}

    // The value of `key` in `section`, blanks around it removed; nothing when the section or
    // the key is not there. The view points into the document's bytes.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    // The values of `keys` in `section`, each as Find gives it, from one pass over the document.
    std::vector<std::optional<std::string_view>> FindAll(
        std::string_view section, const std::vector<std::string_view>& keys) const;

    // The document's bytes with `key` in `section` set to `value`. An existing key line keeps
    // everything up to its '=' and its line ending; a new key goes right after the last key
    // line of the section (or its header); a new section goes at the end. New lines end like
    // the document's first line; in a document without a line ending, CR LF. The value must be one
    // line; names must be storable (see IsStorableSection / IsStorableKey).
    std::string WithValue(std::string_view section, std::string_view key,
                          std::string_view value) const;

private:
    std::string_view m_bytes{};
};

// Whether a section name can be written and read back: no ']', CR or LF.
bool IsStorableSection(std::string_view section);
// Whether a key name can be written and read back: not empty after trimming, not starting with
// '[' or ';', no '=', CR or LF.
bool IsStorableKey(std::string_view key);

// `bytes` cut to at most `limit` bytes, never through the middle of a double-byte character.
std::string_view CutCp936(std::string_view bytes, std::size_t limit);

}  // namespace quorvin
