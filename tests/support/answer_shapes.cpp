/*
 * Reshapes a plain HTTP answer as text, without a server. Chunked finds the body with BodyOf,
 * keeps the header lines as they are and frames each piece with Chunk, at offsets that EveryNBytes
 * can supply. LowerCaseHeaderNames changes names alone and leaves values and body untouched.
 */
#include "tests/support/answer_shapes.h"

#include <algorithm>
#include <cstdio>

#include "base/text.h"

namespace quorvin::testing {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";

std::string Chunk(std::string_view data) {
    // Room for 16 hexadecimal digits, CR LF and the closing zero, 19 bytes in all.
    char size[24];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + std::string(data) + "\r\n";
}

}  // namespace

std::string Chunked(std::string_view answer, const std::vector<size_t>& cuts) {
    const size_t statusEnd = answer.find("\r\n") + 2;
    const std::string_view body = BodyOf(answer);
    std::string chunked(answer.substr(0, statusEnd));
    chunked.append("Transfer-Encoding: chunked\r\n");
    chunked.append(answer.substr(statusEnd, answer.size() - body.size() - statusEnd));
    size_t from = 0;
    for (const size_t cut : cuts) {
        if (cut > from) {  // an empty chunk would be the last one
            chunked += Chunk(body.substr(from, cut - from));
            from = cut;
        }
    }
    if (from < body.size()) {
        chunked += Chunk(body.substr(from));
    }
    return chunked + "0\r\n\r\n";
}

std::vector<size_t> EveryNBytes(size_t size, size_t step) {
    std::vector<size_t> cuts;
    // The end itself is left out, as Chunked adds it: size 10 and step 4 give 4 and 8. A step of 0
    // would never finish.
    for (size_t cut = step; cut < size; cut += step) {
        cuts.push_back(cut);
    }
    return cuts;
}

std::string LowerCaseHeaderNames(std::string_view answer) {
    const size_t headEnd = answer.find(kHeadEnd);
    std::string lower(answer);
    for (size_t line = answer.find("\r\n"); line < headEnd;) {
        const size_t next = answer.find("\r\n", line + 2);
        // Without a colon the whole line is lowered, but never the line after it.
        const size_t colon = std::min(answer.find(':', line + 2), next);
        for (size_t i = line + 2; i < colon; ++i) {
            lower[i] = ToLowerAscii(lower[i]);
        }
        line = next;
    }
    return lower;
}

std::string_view BodyOf(std::string_view answer) {
    const size_t headEnd = answer.find(kHeadEnd);
    return headEnd == std::string_view::npos ? std::string_view{}
                                             : answer.substr(headEnd + kHeadEnd.size());
}

}  // namespace quorvin::testing
