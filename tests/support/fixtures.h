// Test fixtures under tests/fixtures.
#pragma once

#include <string>
#include <string_view>

namespace quorvin::testing {

// The bytes of a fixture file, by its path under tests/fixtures. Throws when it is missing.
std::string ReadFixture(std::string_view relativePath);

// A code page 936 answer page decoded to the program's UTF-8.
std::string FixturePage(std::string_view name);

// Replaces every `from` by `to`.
std::string Replaced(std::string text, std::string_view from, std::string_view to);

}  // namespace quorvin::testing
