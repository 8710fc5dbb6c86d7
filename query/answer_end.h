// How the reading of an answer ended, which says why a page that did not come whole is not the
// page its request asked for.
#pragma once

namespace quorvin {

enum class AnswerEnd {
    Whole,     // whole by its own framing, or closed by the server where it has none
    CutShort,  // the server closed, or the connection failed, before its framing's end
    TimedOut,  // the reading bound came first: the server stopped answering, or was too slow
    TooLong,   // the answer reached its bound before its end
};

}  // namespace quorvin
