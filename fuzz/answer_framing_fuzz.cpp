// Whether an answer has all come, read as it grows in pieces of any size: once whole it stays
// whole, and fed at once it says the same as fed in pieces. The first byte sets the pieces'
// size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "query/http_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t piece = data[0] % 16 + 1;
    const std::string_view answer(reinterpret_cast<const char*>(data) + 1, size - 1);
    quorvin::AnswerFraming framing;
    bool whole = false;
    for (size_t arrived = 0; arrived < answer.size();) {
        arrived = std::min(answer.size(), arrived + piece);
        const bool now = framing.Whole(answer.substr(0, arrived));
        if (whole && !now) {
            std::abort();
        }
        whole = now;
    }
    // Fed at once, a line longer than framing reads may still end within the bytes given.
    if (answer.size() <= 64 * 1024 && quorvin::AnswerFraming().Whole(answer) != whole) {
        std::abort();
    }
    return 0;
}
