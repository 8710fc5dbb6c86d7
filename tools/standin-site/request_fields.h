// Values from a request as the client sends them: form bodies of raw code page 936 bytes, and
// the session cookie.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quorvin::standin {

// Form fields, UTF-8, by name.
using FormFields = std::map<std::string, std::string, std::less<>>;

// Splits a form body at every "&" and each pair at its first "="; no percent-decoding (the
// client sends values byte for byte). Values are decoded from code page 936; a pair without
// "=" has an empty value; a later pair of the same name wins.
FormFields ParseForm(std::string_view body);

// The named field, or an empty text.
std::string FormValue(const FormFields& fields, std::string_view name);

// The JSESSIONID value of a Cookie header's text ("JSESSIONID=abc; other=x"), blanks around
// each part removed; empty when there is none.
std::string SessionIdFromCookie(std::string_view cookieHeader);

// Whether a Cookie header's text holds `pair` ("name=value") as one of its parts, blanks
// around each part removed.
bool HasCookie(std::string_view cookieHeader, std::string_view pair);

}  // namespace quorvin::standin
