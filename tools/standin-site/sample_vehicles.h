// The vehicles the stand-in site knows, their violations, and the province codes it accepts.
#pragma once

#include <string_view>
#include <vector>

namespace quorvin::standin {

// How a detail page lists its five labelled cells.
enum class DetailLayout {
    Usual,     // code, act, basis, points, fine; one value-cell markup throughout
    Shuffled,  // act before code, and every variant of the value-cell markup
};

struct Violation {
    std::string_view id;  // the detail page's "id" parameter, unique across the site
    std::string_view time;
    std::string_view place;
    std::string_view act;
    std::string_view state;
    std::string_view code;
    std::string_view basis;
    std::string_view points;
    std::string_view fine;
    DetailLayout detailLayout = DetailLayout::Usual;
};

struct Vehicle {
    std::string_view province;  // one character, as on the plate
    std::string_view plate;     // without the province character, upper case
    std::string_view engine;
    std::string_view plateType;      // code sent back as "hpzl"
    std::string_view plateTypeName;  // shown in the vehicle table
    std::string_view colour;
    std::string_view validUntil;
    std::string_view status;
    std::vector<Violation> violations;
};

inline constexpr std::string_view kStatusUnprocessed = "违法未处理";
inline constexpr std::string_view kStatusNormal = "正常";

// Every vehicle the site knows, in a fixed order.
const std::vector<Vehicle>& SampleVehicles();

// The two-digit region code of a province character; empty for an unknown one.
std::string_view ProvinceCode(std::string_view province);

// The vehicle whose province code, plate (ASCII case ignored) and engine number all match;
// each value is trimmed first. Null when there is none.
const Vehicle* FindVehicle(std::string_view provinceCode, std::string_view plate,
                           std::string_view engine);

// The violation of `vehicle` with that detail id; null when it has none.
const Violation* FindViolation(const Vehicle& vehicle, std::string_view id);

}  // namespace quorvin::standin
