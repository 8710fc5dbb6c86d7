// Huge cells (--cell-bytes), for what a client makes of them: a vehicle whose plate type and
// colour, each of whose violations' place and handling state, and each of whose details' code
// and legal basis, are each their own text repeated as often as fits in a given number of bytes
// of code page 936: two such cells on each page. (The act stays as it is: the list shows it
// twice.)
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "tools/standin-site/sample_vehicles.h"

namespace quorvin::standin {

// `text` (UTF-8) repeated as often as it fits in `bytes` bytes of code page 936.
std::string Repeated(std::string_view text, std::size_t bytes);

class HugeCellVehicle {
public:
    HugeCellVehicle(const Vehicle& vehicle, std::size_t cellBytes);
    HugeCellVehicle(const HugeCellVehicle&) = delete;
    HugeCellVehicle& operator=(const HugeCellVehicle&) = delete;

    // The vehicle with its huge cells; its texts are this object's.
    const Vehicle& Get() const { return m_vehicle; }

private:
    std::string_view Huge(std::string_view text);

    std::size_t m_cellBytes;
    std::deque<std::string> m_texts;  // what the huge cells' views show
    Vehicle m_vehicle;
};

}  // namespace quorvin::standin
