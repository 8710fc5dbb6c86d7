// The site's pages with huge cells, for the tests and benchmarks of what the windows and
// quorvin-query make of them: the fixtures' vehicle, list and detail pages, each with two of its
// cells filled with the same long text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvin::testing {

// Chinese characters and digits: six bytes in code page 936, eight in UTF-8.
inline constexpr std::string_view kChinesePiece = "路口12";

// A cell's text of `bytes` bytes in code page 936, `piece` (no blank or separator in it) repeated,
// as the program takes it: UTF-8.
std::string HugeCellText(std::size_t bytes, std::string_view piece = kChinesePiece);

// The answers (code page 936 bytes) to the vehicle, list and detail requests of 京 A12345: the
// vehicle's plate type and colour, the first violation's place and act, and the detail's act and
// legal basis are each HugeCellText(cellBytes, piece).
struct HugeCellPages {
    std::string vehicle;
    std::string list;
    std::string detail;
};
HugeCellPages MakeHugeCellPages(std::size_t cellBytes, std::string_view piece = kChinesePiece);

}  // namespace quorvin::testing
