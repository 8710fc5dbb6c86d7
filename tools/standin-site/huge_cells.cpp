#include "tools/standin-site/huge_cells.h"

#include "base/text.h"

namespace quorvin::standin {

std::string Repeated(std::string_view text, std::size_t bytes) {
    const std::size_t once = EncodeCp936(text).size();
    std::string repeated;
    if (once == 0) {
        return repeated;
    }
    repeated.reserve(bytes / once * text.size());
    for (std::size_t copies = bytes / once; copies > 0; --copies) {
        repeated += text;
    }
    return repeated;
}

HugeCellVehicle::HugeCellVehicle(const Vehicle& vehicle, std::size_t cellBytes)
    : m_cellBytes(cellBytes), m_vehicle(vehicle) {
    m_vehicle.plateTypeName = Huge(vehicle.plateTypeName);
    m_vehicle.colour = Huge(vehicle.colour);
    for (Violation& violation : m_vehicle.violations) {
        violation.place = Huge(violation.place);
        violation.state = Huge(violation.state);
        violation.code = Huge(violation.code);
        violation.basis = Huge(violation.basis);
    }
}

std::string_view HugeCellVehicle::Huge(std::string_view text) {
    return m_texts.emplace_back(Repeated(text, m_cellBytes));
}

}  // namespace quorvin::standin
