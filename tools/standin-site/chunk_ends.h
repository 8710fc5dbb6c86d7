// Where a page sent chunked is cut into chunks.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvin::standin {

// The largest chunk a page is sent in.
inline constexpr size_t kChunkBytes = 64;

// The offsets, ascending and each inside `wire` (a page as sent), where its chunks end: every
// kChunkBytes bytes, and in the middle of each place where a marker or a scraped value the
// client looks for lies ("积 分 违 法 信 息", "document.form1.fdjh.value=\"", "违法未处理" ...),
// inside a double-byte character where the middle falls there. A client that searched the raw
// bytes would find none of them whole.
std::vector<size_t> ChunkEnds(std::string_view wire);

}  // namespace quorvin::standin
