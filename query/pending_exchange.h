// The exchange in flight: one transfer on a thread of its own, so that connecting, sending,
// reading, decoding and taking a long answer apart never hold the window's thread. The window's
// thread takes the outcome once it is there.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "query/http_exchange.h"
#include "query/scraping.h"

namespace quorvin {

class PendingExchange {
public:
    // Turns an answer (UTF-8, its own to drop as soon as it has what it needs) into what the
    // engine deals with.
    using TakeApart = std::function<ScrapedAnswer(std::string answer)>;

    // Starts carrying `request` (code page 936 bytes) to the target. Once an answer has arrived
    // it is decoded to UTF-8 and taken apart by `takeApart`, on the transfer's own thread; then
    // `arrived` is called there.
    PendingExchange(TransferTarget target, std::string request, TransferBounds bounds,
                    TakeApart takeApart, std::function<void()> arrived);
    // Abandons a transfer still under way: its thread closes the socket within milliseconds
    // and ends by itself; nobody waits for it, and `arrived` is not called after this returns.
    ~PendingExchange();
    PendingExchange(const PendingExchange&) = delete;
    PendingExchange& operator=(const PendingExchange&) = delete;

    // The outcome once it is there, the answer taken apart (the transfer's own answer is
    // dropped once it has been); nothing while the transfer goes on.
    struct Outcome {
        TransferResult transfer;
        ScrapedAnswer answer;
    };
    std::optional<Outcome> TakeResult();
    // Whether the transfer has made its connection (see Transfer).
    bool Connected() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace quorvin
