/*
 * Builds the huge-cell pages by taking each fixture page in UTF-8, swapping the old content of two
 * cells for one long text, and encoding the result back to code page 936.
 */
#include "tests/support/huge_cells.h"

#include <string_view>

#include "base/text.h"
#include "tests/support/fixtures.h"

namespace quorvin::testing {
namespace {

// `page` with its first `from` replaced by `to`.
std::string ReplacedOnce(std::string page, std::string_view from, std::string_view to) {
    // A page that lacks `from` comes back unchanged, without an error.
    if (const std::size_t at = page.find(from); at != std::string::npos) {
        page.replace(at, from.size(), to);
    }
    return page;
}

}  // namespace

std::string HugeCellText(std::size_t bytes, std::string_view piece) {
    // Whole copies only, so the size rounds down: 20 bytes of the six-byte default piece give 3
    // copies, 18 bytes in code page 936 and 24 in UTF-8. `piece` must not be empty, as its encoded
    // size is the divisor.
    const std::size_t pieceBytes = EncodeCp936(piece).size();
    std::string text;
    text.reserve(bytes / pieceBytes * piece.size());
    for (std::size_t copies = bytes / pieceBytes; copies > 0; --copies) {
        text += piece;
    }
    return text;
}

HugeCellPages MakeHugeCellPages(std::size_t cellBytes, std::string_view piece) {
    const std::string cell = HugeCellText(cellBytes, piece);
    std::string vehicle = FixturePage("vehicle_unprocessed.http");
    vehicle = ReplacedOnce(std::move(vehicle), ">小型汽车<", ">" + cell + "<");
    vehicle = ReplacedOnce(std::move(vehicle), ">蓝色<", ">" + cell + "<");
    std::string list = FixturePage("violation_list.http");
    list = ReplacedOnce(std::move(list), ">南站停车场Ⅱ区<", ">" + cell + "<");
    list = ReplacedOnce(std::move(list), ">违反禁令标志指示的</a>", ">" + cell + "</a>");
    std::string detail = FixturePage("violation_detail.http");
    detail = ReplacedOnce(std::move(detail), "&nbsp;违反禁令标志指示的", "&nbsp;" + cell);
    detail = ReplacedOnce(std::move(detail), "&nbsp;《道路交通安全法》第90条", "&nbsp;" + cell);
    return {EncodeCp936(vehicle), EncodeCp936(list), EncodeCp936(detail)};
}

}  // namespace quorvin::testing
