#include "query/provinces.h"

#include <gtest/gtest.h>

#include <iterator>

#include "tests/support/gbt2260.h"

namespace quorvin {
namespace {

TEST(Provinces, EveryItemCarriesItsRegionCode) {
    ASSERT_EQ(kProvinces.size(), std::size(testing::kGbt2260Provinces));
    for (size_t i = 0; i < kProvinces.size(); ++i) {
        const auto& expected = testing::kGbt2260Provinces[i];
        EXPECT_EQ(kProvinces[i].character, expected.abbreviation) << expected.name;
        EXPECT_EQ(kProvinces[i].code, expected.code) << expected.name;
        EXPECT_EQ(ProvinceCodeOf(static_cast<int>(i)), expected.code) << expected.name;
    }
}

TEST(Provinces, AnIndexOutsideTheListHasNoCode) {
    for (const int index : {-1, 32, 1000}) {
        EXPECT_EQ(ProvinceCodeOf(index), "") << index;
    }
}

}  // namespace
}  // namespace quorvin
