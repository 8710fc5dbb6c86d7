// The provinces of a plate: the 32 abbreviations in the order of the province list, each with
// its province-level region code of GB/T 2260, which the site takes as "sf".
#pragma once

#include <array>
#include <string_view>

namespace quorvin {

struct Province {
    std::string_view character;
    std::string_view code;
};

inline constexpr std::array<Province, 32> kProvinces = {{
    {"京", "11"}, {"津", "12"}, {"冀", "13"}, {"晋", "14"}, {"蒙", "15"}, {"辽", "21"},
    {"吉", "22"}, {"黑", "23"}, {"沪", "31"}, {"苏", "32"}, {"浙", "33"}, {"皖", "34"},
    {"闽", "35"}, {"赣", "36"}, {"鲁", "37"}, {"豫", "41"}, {"鄂", "42"}, {"湘", "43"},
    {"粤", "44"}, {"桂", "45"}, {"琼", "46"}, {"渝", "50"}, {"川", "51"}, {"贵", "52"},
    {"云", "53"}, {"藏", "54"}, {"陕", "61"}, {"甘", "62"}, {"青", "63"}, {"宁", "64"},
    {"新", "65"}, {"台", "71"},
}};

// The region code of the province at `index` of the list; empty outside 0 to 31.
constexpr std::string_view ProvinceCodeOf(int index) {
    if (index < 0 || index >= static_cast<int>(kProvinces.size())) {
        return {};
    }
    return kProvinces[static_cast<std::size_t>(index)].code;
}

}  // namespace quorvin
