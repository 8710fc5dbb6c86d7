/*
 * Stores the rows and log lines an engine writes, and passes its wish for a tick to the waiting
 * thread. Only the tick flag is locked; the record is not.
 */
#include "cli/vehicle_view.h"

#include "form/form_layout.h"

namespace quorvin::cli {

void VehicleView::AppendLogLine(const std::string& line) {
    m_record.log.push_back(line);
    if (m_record.log.size() > static_cast<std::size_t>(form::kLogLineLimit)) {
        // Dropping the oldest line keeps the log at its limit.
        m_record.log.pop_front();
    }
}

int VehicleView::AddRow(ResultTable table) {
    // The tables' enumerators count from 1, the array from 0.
    auto& rows = m_record.tables[static_cast<std::size_t>(table) - 1];
    // The row starts with one empty text, so SetCaption's front() is valid and sub-items follow
    // it.
    rows.emplace_back(1);
    return static_cast<int>(rows.size()) - 1;
}

Row& VehicleView::RowAt(ResultTable table, int row) {
    // at() throws std::out_of_range for a row never added.
    return m_record.tables[static_cast<std::size_t>(table) - 1].at(static_cast<std::size_t>(row));
}

void VehicleView::SetCaption(ResultTable table, int row, const std::string& text) {
    RowAt(table, row).front() = text;
}

void VehicleView::AppendSubItem(ResultTable table, int row, const std::string& text) {
    RowAt(table, row).push_back(text);
}

void VehicleView::RequestQueryTick() {
    {
        const std::lock_guard lock(m_mutex);
        m_tickAsked = true;
    }
    m_asked.notify_one();
}

void VehicleView::WaitForTick(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(m_mutex);
    m_asked.wait_until(lock, until, [this] { return m_tickAsked; });
    m_tickAsked = false;
}

}  // namespace quorvin::cli
