#include "cli/batch_run.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvin::cli {
namespace {

// One item of the run, in the input's order, and its result once it is there.
struct Slot {
    RunItem item;
    std::optional<VehicleResult> result;
    bool ready = false;
    std::thread query;
};

// What the reading thread, the queries' threads and the run's share; it lives as long as any
// of them holds it, as a reading thread still waiting for its input does after a deadline.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<RunItem> pending;  // read, not yet started
    bool inputEnded = false;
    bool stopReading = false;
    int lastLineRead = 0;
    // Connections taken by the site so far, counted once for each vehicle, and the count when
    // a vehicle's time limit came with none of its own: while the two are equal, the site is
    // taken to be down.
    long reached = 0;
    std::optional<long> downAt;
    int running = 0;  // queries under way
};

class Run {
public:
    Run(std::function<std::optional<RunItem>()> next, const RunSettings& settings,
        const RunReports& reports)
        : m_settings(settings), m_reports(reports), m_shared(std::make_shared<Shared>()) {
        m_reader = std::thread([shared = m_shared, next = std::move(next),
                                readAhead = ReadAhead()] { Read(*shared, next, readAhead); });
    }

    RunEnd Finish() {
        RunEnd end = Loop();
        std::unique_lock lock(m_shared->mutex);
        m_shared->stopReading = true;
        m_shared->changed.notify_all();
        if (end.stopped || m_deadlineCame) {
            const bool left = !m_shared->pending.empty() || !m_shared->inputEnded;
            if (m_deadlineCame && left) {
                end.notQueriedFrom = m_shared->pending.empty() ? m_shared->lastLineRead + 1
                                                               : m_shared->pending.front().line;
            }
            lock.unlock();
            m_reader.detach();  // it may be waiting for its input: it ends with the program
        } else {
            lock.unlock();
            m_reader.join();
        }
        return end;
    }

private:
    std::size_t ReadAhead() const { return 2 * static_cast<std::size_t>(m_settings.jobs); }

    static void Read(Shared& shared, const std::function<std::optional<RunItem>()>& next,
                     std::size_t readAhead) {
        while (true) {
            std::optional<RunItem> item = next();
            std::unique_lock lock(shared.mutex);
            if (!item) {
                shared.inputEnded = true;
                shared.changed.notify_all();
                return;
            }
            shared.changed.wait(
                lock, [&] { return shared.pending.size() < readAhead || shared.stopReading; });
            if (shared.stopReading) {
                return;
            }
            shared.lastLineRead = item->line;
            shared.pending.push_back(std::move(*item));
            shared.changed.notify_all();
        }
    }

    // Starts the query of `slot`'s vehicle on a thread of its own, which holds what it uses: a
    // run stopped early leaves it to end by itself.
    void Start(const std::shared_ptr<Slot>& slot) {
        ++m_shared->running;
        slot->query = std::thread([shared = m_shared, slot, options = m_settings.options,
                                   limits = m_settings.limits, progress = m_reports.progress,
                                   reachedAtStart = m_shared->reached] {
            bool counted = false;
            QueryEvents events;
            events.stage = [&](std::string_view stage) {
                if (progress) {
                    progress(slot->item, stage);
                }
            };
            events.reached = [&] {
                const std::lock_guard lock(shared->mutex);
                ++shared->reached;
                counted = true;
            };
            VehicleResult result = RunVehicleQuery(*slot->item.vehicle, options, limits, events);
            const std::lock_guard lock(shared->mutex);
            // Not one connection taken, by this vehicle or any other, over its whole time limit.
            if (result.siteUnreachable && !counted && shared->reached == reachedAtStart) {
                shared->downAt = shared->reached;
            }
            slot->result = std::move(result);
            slot->ready = true;
            --shared->running;
            shared->changed.notify_all();
        });
    }

    bool SiteDown() const {
        return !m_settings.keepTrying && m_shared->downAt && *m_shared->downAt == m_shared->reached;
    }

    // Takes the next item read into the window: it runs, or is ready at once.
    void Take(RunItem item, Clock::time_point now) {
        auto slot = std::make_shared<Slot>();
        slot->item = std::move(item);
        m_window.push_back(slot);
        if (!slot->item.vehicle) {
            slot->ready = true;
        } else if (SiteDown()) {
            slot->result = NotTried(*slot->item.vehicle, m_settings.limits.everyViolation);
            slot->ready = true;
        } else {
            Start(slot);
            m_nextStart = now + m_settings.delay;
        }
    }

    // Hands the ready items at the window's front over; false once one could not be.
    bool HandOver(std::unique_lock<std::mutex>& lock) {
        while (!m_window.empty() && m_window.front()->ready) {
            const std::shared_ptr<Slot> slot = m_window.front();
            m_window.pop_front();
            lock.unlock();
            if (slot->query.joinable()) {
                slot->query.join();
            }
            bool handed = true;
            if (slot->result) {
                handed = m_reports.result(slot->item, *slot->result);
            } else {
                m_reports.other(slot->item);
            }
            lock.lock();
            if (!handed) {
                return false;
            }
        }
        return true;
    }

    RunEnd Loop() {
        std::unique_lock lock(m_shared->mutex);
        const std::optional<Clock::time_point> deadline = m_settings.limits.deadline;
        while (true) {
            if (!HandOver(lock)) {
                LeaveTheQueries();
                return {std::nullopt, true};
            }
            const Clock::time_point now = Clock::now();
            m_deadlineCame = m_deadlineCame || (deadline && now >= *deadline);
            const bool inputLeft = !m_shared->pending.empty() || !m_shared->inputEnded;
            if (m_window.empty() && (m_deadlineCame || !inputLeft)) {
                return {};
            }
            while (!m_deadlineCame && !m_shared->pending.empty() &&
                   m_shared->running < m_settings.jobs && m_window.size() < ReadAhead() &&
                   now >= m_nextStart) {
                Take(std::move(m_shared->pending.front()), now);
                m_shared->pending.pop_front();
                m_shared->changed.notify_all();
            }
            if (m_window.empty() || !m_window.front()->ready) {
                Wait(lock, deadline);
            }
        }
    }

    // Until something changes, the next start's time comes or the deadline.
    void Wait(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> deadline) {
        std::optional<Clock::time_point> until = deadline;
        if (!m_shared->pending.empty() && m_shared->running < m_settings.jobs &&
            m_nextStart > Clock::now()) {
            until = until ? std::min(*until, m_nextStart) : m_nextStart;
        }
        if (m_deadlineCame || !until) {
            m_shared->changed.wait(lock);
        } else {
            m_shared->changed.wait_until(lock, *until);
        }
    }

    // The queries under way are left to end by themselves; their results are not handed over.
    void LeaveTheQueries() {
        for (const std::shared_ptr<Slot>& slot : m_window) {
            if (slot->query.joinable()) {
                slot->query.detach();
            }
        }
    }

    const RunSettings& m_settings;
    const RunReports& m_reports;
    std::shared_ptr<Shared> m_shared;
    std::thread m_reader;
    std::deque<std::shared_ptr<Slot>> m_window;  // taken, not yet handed over; the run's alone
    Clock::time_point m_nextStart{};
    bool m_deadlineCame = false;
};

}  // namespace

RunEnd RunVehicles(std::function<std::optional<RunItem>()> next, const RunSettings& settings,
                   const RunReports& reports) {
    Run run(std::move(next), settings, reports);
    return run.Finish();
}

}  // namespace quorvin::cli
