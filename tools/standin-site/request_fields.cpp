/*
 * Cuts form bodies and Cookie headers into parts with one shared splitter; its callers differ in
 * the separator and in what they keep of a part. Results own their text, so they outlive the
 * request.
 */
#include "tools/standin-site/request_fields.h"

#include "base/text.h"

namespace quorvin::standin {
namespace {

constexpr std::string_view kSessionName = "JSESSIONID=";

// Calls `visit` with each part of `text` between separators, empty parts included.
template <typename Visit>
void ForEachPart(std::string_view text, char separator, Visit visit) {
    // An empty text still gives one empty part, and "a&" gives "a" and then "".
    while (true) {
        const size_t end = text.find(separator);
        visit(text.substr(0, end));
        if (end == std::string_view::npos) {
            return;
        }
        text.remove_prefix(end + 1);
    }
}

}  // namespace

FormFields ParseForm(std::string_view body) {
    FormFields fields;
    // Splitting before decoding is sound: trail bytes in code page 936 start at 0x40, above "&"
    // (0x26) and "=" (0x3D).
    ForEachPart(body, '&', [&fields](std::string_view pair) {
        if (pair.empty()) {
            return;
        }
        const size_t equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        // Without this test, npos + 1 would wrap to 0 and the name would become its own value.
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
        fields.insert_or_assign(DecodeCp936(name), DecodeCp936(value));
    });
    return fields;
}

std::string FormValue(const FormFields& fields, std::string_view name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string{} : it->second;
}

std::string SessionIdFromCookie(std::string_view cookieHeader) {
    std::string id;
    ForEachPart(cookieHeader, ';', [&id](std::string_view part) {
        part = Trim(part);
        // The first non-empty value wins: "JSESSIONID=; JSESSIONID=abc" gives "abc".
        if (id.empty() && part.starts_with(kSessionName)) {
            id = Trim(part.substr(kSessionName.size()));
        }
    });
    return id;
}

bool HasCookie(std::string_view cookieHeader, std::string_view pair) {
    bool found = false;
    ForEachPart(cookieHeader, ';',
                [&found, pair](std::string_view part) { found = found || Trim(part) == pair; });
    return found;
}

}  // namespace quorvin::standin
