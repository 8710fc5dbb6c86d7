#include "tools/standin-site/chunk_ends.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/text.h"
#include "tools/standin-site/sample_vehicles.h"

namespace quorvin::standin {
namespace {

// What the client looks for, in UTF-8: the phrases that recognise the list and detail pages,
// the start of a list row, a hidden form value's script and the status of a vehicle.
constexpr std::array<std::string_view, 5> kSplitTexts = {
    "积 分 违 法 信 息",
    "违 法 行 为 详 细 信 息",
    R"(onmouseout="this.style.backgroundColor=)",
    "document.form1.fdjh.value=\"",
    kStatusUnprocessed,
};

}  // namespace

std::vector<size_t> ChunkEnds(std::string_view wire) {
    std::vector<size_t> ends;
    for (size_t end = kChunkBytes; end < wire.size(); end += kChunkBytes) {
        ends.push_back(end);
    }
    for (const std::string_view text : kSplitTexts) {
        const std::string bytes = EncodeCp936(text);
        for (size_t at = wire.find(bytes); at != std::string_view::npos;
             at = wire.find(bytes, at + bytes.size())) {
            ends.push_back(at + bytes.size() / 2);
        }
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}

}  // namespace quorvin::standin
