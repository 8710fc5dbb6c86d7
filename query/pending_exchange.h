// The exchange in flight: one transfer on a thread of its own, so that connecting, sending and
// reading never hold the window's thread. The window's thread takes the outcome once it is there.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "query/http_exchange.h"

namespace quorvin {

class PendingExchange {
public:
    // Starts carrying `request` (code page 936 bytes) to host:port. Once the outcome is there,
    // with the answer decoded to UTF-8, `arrived` is called on the transfer's own thread.
    PendingExchange(TransferTarget target, std::string request, TransferBounds bounds,
                    std::function<void()> arrived);
    // Abandons a transfer still under way: its thread closes the socket within milliseconds
    // and ends by itself; nobody waits for it, and `arrived` is not called after this returns.
    ~PendingExchange();
    PendingExchange(const PendingExchange&) = delete;
    PendingExchange& operator=(const PendingExchange&) = delete;

    // The outcome once it is there, its answer in UTF-8; nothing while the transfer goes on.
    std::optional<TransferResult> TakeResult();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace quorvin
