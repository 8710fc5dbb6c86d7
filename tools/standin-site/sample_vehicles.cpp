/*
 * Holds a fixed table of vehicles with their violations and searches it by linear scan. The table
 * is built on first use and stays unchanged, so a pointer from a search remains valid while the
 * program runs, and two searches that find the same vehicle return equal pointers. Vehicle
 * searches compare region codes, which ProvinceCode derives from the character stored with the
 * vehicle.
 */
#include "tools/standin-site/sample_vehicles.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/text.h"

namespace quorvin::standin {
namespace {

// Province characters and their GB/T 2260 region codes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 32> kProvinces = {{
    {"京", "11"}, {"津", "12"}, {"冀", "13"}, {"晋", "14"}, {"蒙", "15"}, {"辽", "21"},
    {"吉", "22"}, {"黑", "23"}, {"沪", "31"}, {"苏", "32"}, {"浙", "33"}, {"皖", "34"},
    {"闽", "35"}, {"赣", "36"}, {"鲁", "37"}, {"豫", "41"}, {"鄂", "42"}, {"湘", "43"},
    {"粤", "44"}, {"桂", "45"}, {"琼", "46"}, {"渝", "50"}, {"川", "51"}, {"贵", "52"},
    {"云", "53"}, {"藏", "54"}, {"陕", "61"}, {"甘", "62"}, {"青", "63"}, {"宁", "64"},
    {"新", "65"}, {"台", "71"},
}};

// Texts shown in table cells carry no blanks, tabs or "、": the client removes the first two
// and splits at the last.
std::vector<Vehicle> MakeSampleVehicles() {
    constexpr DetailLayout kUsual = DetailLayout::Usual;
    constexpr DetailLayout kShuffled = DetailLayout::Shuffled;
    // The texts are views of string literals, so copying the vehicles into the vector leaves no
    // view dangling. A new vehicle's province must be in kProvinces, or its code is empty and a
    // request's region code cannot select it. Violation ids must stay unique across vehicles.
    return {
        Vehicle{"京",
                "A12345",
                "123456",
                "02",
                "小型汽车",
                "蓝色",
                "2027-06-30",
                kStatusUnprocessed,
                {
                    {"110001", "2026-11-02 08:15", "长安街与府右街交叉口", "违反禁令标志指示的",
                     "未处理", "13441", "《道路交通安全法》第90条", "3", "200", kUsual},
                }},
        Vehicle{
            "沪", "B67890", "654321", "02", "小型汽车", "白色", "2026-12-31", kStatusNormal, {}},
        Vehicle{"粤",
                "C24680",
                "135790",
                "02",
                "小型汽车",
                "黑色",
                "2028-03-31",
                kStatusUnprocessed,
                {
                    {"440001", "2026-10-21 14:32", "珠海大道与九洲大道交叉口",
                     "驾驶机动车违反道路交通信号灯通行的", "未处理", "16250",
                     "《道路交通安全法》第90条", "6", "200", kShuffled},
                    {"440002", "2026-08-05 09:10", "情侣中路海滨公园段",
                     "驾驶中型以上载客载货汽车以外的机动车超过规定时速未达20%的", "未处理", "13522",
                     "《道路交通安全法》第90条", "3", "200", kShuffled},
                }},
        // Five violations, their detail pages in both label orders.
        Vehicle{
            "苏",
            "E13579",
            "975310",
            "01",
            "大型汽车",
            "黄色",
            "2027-09-30",
            kStatusUnprocessed,
            {
                {"320001", "2026-11-28 07:50", "中山北路与湖南路交叉口", "机动车不按规定车道行驶的",
                 "未处理", "12080", "《道路交通安全法》第90条", "2", "100", kUsual},
                {"320002", "2026-11-03 18:22", "龙蟠中路玄武门段",
                 "驾驶机动车违反道路交通信号灯通行的", "未处理", "16250",
                 "《道路交通安全法》第90条", "6", "200", kShuffled},
                {"320003", "2026-10-15 12:05", "汉中路新街口东", "机动车违反禁止停车标志指示的",
                 "未处理", "10390", "《道路交通安全法》第93条", "0", "150", kUsual},
                {"320004", "2026-09-09 22:41", "宁杭高速公路K12+300",
                 "驾驶机动车超过规定时速50%以上的", "未处理", "17210", "《道路交通安全法》第99条",
                 "12", "2000", kShuffled},
                {"320005", "2026-08-17 06:30", "江东中路奥体大街口", "驾驶机动车不按规定使用灯光的",
                 "未处理", "10580", "《道路交通安全法》第90条", "1", "100", kUsual},
            }},
    };
}

// Both sides are folded, so "b67890" equals the stored "B67890".
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return AsciiUpper(a) == AsciiUpper(b);
}

}  // namespace

// Initialization of a local static is thread-safe, so worker threads may race to the first call.
// The vector is const, so its elements keep their addresses.
const std::vector<Vehicle>& SampleVehicles() {
    static const std::vector<Vehicle> vehicles = MakeSampleVehicles();
    return vehicles;
}

// Compares the whole text with an entry: "沪" gives "31", while "沪B" gives an empty view. The
// result points to a literal and needs no owner.
std::string_view ProvinceCode(std::string_view province) {
    const auto it = std::find_if(kProvinces.begin(), kProvinces.end(),
                                 [province](const auto& entry) { return entry.first == province; });
    return it == kProvinces.end() ? std::string_view{} : it->second;
}

// For example, " 31 ", "b67890" and "654321" find the vehicle "沪" B67890. The engine number must
// match exactly, case included. The result points into the shared table, so callers may keep it
// and compare it by address.
const Vehicle* FindVehicle(std::string_view provinceCode, std::string_view plate,
                           std::string_view engine) {
    const auto& vehicles = SampleVehicles();
    const auto it = std::find_if(vehicles.begin(), vehicles.end(), [&](const Vehicle& vehicle) {
        return ProvinceCode(vehicle.province) == Trim(provinceCode) &&
               SameIgnoringAsciiCase(vehicle.plate, Trim(plate)) && vehicle.engine == Trim(engine);
    });
    return it == vehicles.end() ? nullptr : &*it;
}

// Searches this vehicle alone: "320001" is found for the "苏" vehicle but gives null for the "粤"
// one. The id is compared as it stands, without trimming. The pointer refers into `vehicle` and is
// valid as long as its violations are.
const Violation* FindViolation(const Vehicle& vehicle, std::string_view id) {
    const auto it = std::find_if(vehicle.violations.begin(), vehicle.violations.end(),
                                 [id](const Violation& violation) { return violation.id == id; });
    return it == vehicle.violations.end() ? nullptr : &*it;
}

}  // namespace quorvin::standin
