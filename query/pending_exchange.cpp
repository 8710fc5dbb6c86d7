#include "query/pending_exchange.h"

#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "base/text.h"
#include "query/http_answer.h"

namespace quorvin {

// What the transfer's thread and the window's thread share; it lives as long as either holds it.
struct PendingExchange::Shared {
    std::stop_source stop;
    std::mutex mutex;
    std::optional<TransferResult> result;  // guarded by mutex
    std::function<void()> arrived;         // guarded by mutex; emptied on abandoning
};

PendingExchange::PendingExchange(TransferTarget target, std::string request, TransferBounds bounds,
                                 std::function<void()> arrived)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->arrived = std::move(arrived);
    std::thread([shared = m_shared, target = std::move(target), request = std::move(request),
                 bounds] {
        const std::stop_token stop = shared->stop.get_token();
        TransferResult result = Transfer(target, request, bounds, stop);
        // Chunk-size lines never reach the decoding, nor the markers looked for in the text.
        result.answer = DechunkAnswer(std::move(result.answer));
        std::optional<std::string> answer = DecodeCp936(result.answer, stop);
        if (!answer || stop.stop_requested()) {
            return;  // abandoned: nobody waits for the outcome
        }
        result.answer = std::move(*answer);
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        if (shared->arrived) {
            shared->arrived();
        }
    }).detach();
}

PendingExchange::~PendingExchange() {
    m_shared->stop.request_stop();
    const std::lock_guard lock(m_shared->mutex);
    m_shared->arrived = nullptr;
}

std::optional<TransferResult> PendingExchange::TakeResult() {
    const std::lock_guard lock(m_shared->mutex);
    return std::exchange(m_shared->result, std::nullopt);
}

}  // namespace quorvin
