// quorvin-query's own query view: the engine reads one vehicle's texts from it and leaves its
// rows and log lines there, and it carries the engine's wish for a tick from the exchange's
// thread to the loop that ticks.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "cli/vehicle.h"
#include "query/query_view.h"

namespace quorvin::cli {

using Row = std::vector<std::string>;  // the caption, then the sub-items as far as filled

// What a query left in its view: the rows of the three tables and the log.
struct QueryRecord {
    std::array<std::vector<Row>, 3> tables;  // vehicle, violation, violation detail
    std::deque<std::string> log;             // its last lines, as the window keeps them

    const std::vector<Row>& Rows(ResultTable table) const {
        return tables[static_cast<std::size_t>(table) - 1];
    }
};

class VehicleView : public QueryView {
public:
    explicit VehicleView(Vehicle vehicle) : m_vehicle(std::move(vehicle)) {}

    std::string ProvinceText() const override { return m_vehicle.province; }
    int ProvinceIndex() const override { return m_vehicle.provinceIndex; }
    std::string PlateText() const override { return m_vehicle.plate; }
    std::string EngineText() const override { return m_vehicle.engine; }
    void AppendLogLine(const std::string& line) override;
    int AddRow(ResultTable table) override;
    void SetCaption(ResultTable table, int row, const std::string& text) override;
    void AppendSubItem(ResultTable table, int row, const std::string& text) override;
    void StopQueryTick() override { m_ticking = false; }
    void RequestQueryTick() override;

    // False once the engine has stopped the tick: the query can go no further.
    bool Ticking() const { return m_ticking; }
    // Waits until a tick is asked for or `until`, whichever comes first, and takes the ask.
    void WaitForTick(std::chrono::steady_clock::time_point until);

    const QueryRecord& Record() const { return m_record; }

private:
    Row& RowAt(ResultTable table, int row);

    const Vehicle m_vehicle;
    QueryRecord m_record;
    bool m_ticking = true;
    std::mutex m_mutex;
    std::condition_variable m_asked;
    bool m_tickAsked = false;  // guarded by m_mutex
};

}  // namespace quorvin::cli
