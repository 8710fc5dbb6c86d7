// How the stand-in site answers, beside its pages: the ways real servers differ from the
// authority's site. The default answers as that site does.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace quorvin::standin {

// The certificate (PEM, its chain after it) and private key of a site served over https; plain
// http when both are empty.
struct TlsFiles {
    std::string certificate;
    std::string key;
    bool operator==(const TlsFiles&) const = default;
};

struct SiteOptions {
    // Pages go out with "Transfer-Encoding: chunked" in small chunks, one ending inside each
    // marker and scraped value the client looks for (see ChunkEnds).
    bool chunked = false;
    // The vehicle page sets a balancer's cookie, "LBROUTE=node1; Path=/", before the session's;
    // the list and detail pages then answer only a request that sends both back, as a balancer
    // that routes by its cookie to the one node that holds the session.
    bool routeCookie = false;
    // Every header name goes out in lower case ("set-cookie", "content-type").
    bool lowerCaseHeaders = false;
    // Each answer waits this long after its request has been read, as a busy site's would: for
    // measuring clients that ask for several pages at once.
    std::chrono::milliseconds answerDelay{0};
    // When not 0, the vehicle's plate type and colour, each violation's place and handling state,
    // and its detail's code and legal basis are each their own text repeated up to this many
    // bytes on the page (HugeCellVehicle).
    std::size_t cellBytes = 0;
};

}  // namespace quorvin::standin
