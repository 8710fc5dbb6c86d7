// The province-level divisions of GB/T 2260 as a plate abbreviates them, written from the
// standard for the tests to check the program's own tables against.
#pragma once

#include <string_view>

namespace quorvin::testing {

struct Gbt2260Province {
    std::string_view abbreviation;
    std::string_view name;
    std::string_view code;
};

inline constexpr Gbt2260Province kGbt2260Provinces[] = {
    {"京", "北京市", "11"},           {"津", "天津市", "12"},
    {"冀", "河北省", "13"},           {"晋", "山西省", "14"},
    {"蒙", "内蒙古自治区", "15"},     {"辽", "辽宁省", "21"},
    {"吉", "吉林省", "22"},           {"黑", "黑龙江省", "23"},
    {"沪", "上海市", "31"},           {"苏", "江苏省", "32"},
    {"浙", "浙江省", "33"},           {"皖", "安徽省", "34"},
    {"闽", "福建省", "35"},           {"赣", "江西省", "36"},
    {"鲁", "山东省", "37"},           {"豫", "河南省", "41"},
    {"鄂", "湖北省", "42"},           {"湘", "湖南省", "43"},
    {"粤", "广东省", "44"},           {"桂", "广西壮族自治区", "45"},
    {"琼", "海南省", "46"},           {"渝", "重庆市", "50"},
    {"川", "四川省", "51"},           {"贵", "贵州省", "52"},
    {"云", "云南省", "53"},           {"藏", "西藏自治区", "54"},
    {"陕", "陕西省", "61"},           {"甘", "甘肃省", "62"},
    {"青", "青海省", "63"},           {"宁", "宁夏回族自治区", "64"},
    {"新", "新疆维吾尔自治区", "65"}, {"台", "台湾省", "71"},
};

}  // namespace quorvin::testing
