#include "query/pending_exchange.h"

#include <atomic>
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
    std::atomic<bool> connected = false;
    std::mutex mutex;
    std::optional<PendingExchange::Outcome> result;  // guarded by mutex
    std::function<void()> arrived;                   // guarded by mutex; emptied on abandoning
};

PendingExchange::PendingExchange(TransferTarget target, std::string request, TransferBounds bounds,
                                 TakeApart takeApart, std::function<void()> arrived)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->arrived = std::move(arrived);
    std::thread([shared = m_shared, target = std::move(target), request = std::move(request),
                 bounds, takeApart = std::move(takeApart)] {
        const std::stop_token stop = shared->stop.get_token();
        Outcome outcome{
            Transfer(target, request, bounds, stop, [&shared] { shared->connected = true; }), {}};
        if (outcome.transfer.outcome == TransferResult::Outcome::Answered) {
            // Interim answers and chunk-size lines never reach the decoding, nor the markers and
            // header lines looked for in the text.
            std::optional<std::string> answer = DecodeCp936(
                DechunkAnswer(WithoutInterimAnswers(std::exchange(outcome.transfer.answer, {}))),
                stop);
            if (!answer || stop.stop_requested()) {
                return;  // abandoned: nobody waits for the outcome
            }
            outcome.answer = takeApart(std::move(*answer));
        }
        if (stop.stop_requested()) {
            return;
        }
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(outcome);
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

bool PendingExchange::Connected() const {
    return m_shared->connected;
}

std::optional<PendingExchange::Outcome> PendingExchange::TakeResult() {
    const std::lock_guard lock(m_shared->mutex);
    return std::exchange(m_shared->result, std::nullopt);
}

}  // namespace quorvin
