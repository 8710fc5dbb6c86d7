// What the log says when a query halts without an error box, so that a halted query can be told
// from one still under way and the user reads why: the stamp, "，查询中止：" and the reason.
#pragma once

#include <string>
#include <string_view>

#include "query/query_record.h"

namespace quorvin {

inline constexpr std::string_view kHaltMark = "，查询中止：";

// The reason in Chinese: which page was not recognised, with the answer's status line (and,
// for a redirect, where the site says it moved to), which name could not be looked up, or why
// no TLS session could be made with the host (its certificate not trusted, not for its name,
// expired, or the handshake failed, in the TLS library's words).
// Empty for a halt that the error box reports (an error while a page was taken apart).
std::string HaltReasonText(const QueryHalt& halt, std::string_view host);

// A text from the site shown on one line of the log: cut before its first line break, and
// after `limit` characters, where "…" marks the cut.
std::string OneShortLine(std::string_view text, std::size_t limit = 160);

}  // namespace quorvin
