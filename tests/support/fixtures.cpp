/*
 * Loads whole fixture files in binary mode, so that code page 936 bytes reach DecodeCp936
 * unchanged, and edits text for tests.
 */
#include "tests/support/fixtures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/text.h"

namespace quorvin::testing {

std::string ReadFixture(std::string_view relativePath) {
    const std::string path = std::string(QUORVIN_FIXTURES) + "/" + std::string(relativePath);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + path);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string FixturePage(std::string_view name) {
    return DecodeCp936(ReadFixture("pages/" + std::string(name)));
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // The search goes on after the inserted text, so a `to` that contains `from` is not replaced
    // again: "a" to "aa" turns "aba" into "aabaa".
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace quorvin::testing
