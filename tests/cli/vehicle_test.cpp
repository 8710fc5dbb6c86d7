// The lines of a batch: which are vehicles, which are nothing, which are malformed and why.
#include "cli/vehicle.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace quorvin::cli {
namespace {

// The last two fields together tell the three outcomes apart: a vehicle with an empty error,
// neither of them for a line that holds nothing, and an error without a vehicle for a malformed
// line.
struct LineCase {
    const char* name;
    std::string line;
    std::optional<std::string> vehicle;  // as VehicleText gives it
    std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in LineCase's namespace; a
// failure then prints the case's name.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(BatchLine, IsAVehicleNothingOrMalformed) {
    const ParsedVehicle parsed = ParseBatchLine(GetParam().line);
    // The vehicle is turned back into text only if there is one, so a line without a vehicle
    // compares nullopt with nullopt and no empty optional is dereferenced.
    EXPECT_EQ(parsed.vehicle ? std::optional(VehicleText(*parsed.vehicle)) : std::nullopt,
              GetParam().vehicle);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// The number of fields left once the comment is cut decides the reading: three are province, plate
// and engine, two are a joined plate and engine, one or four are malformed. So "京 123456" is a
// joined plate with nothing after its province, hence the error about a blank PLATE.
INSTANTIATE_TEST_SUITE_P(
    Batch, BatchLine,
    ::testing::Values(
        LineCase{"vehicle", "京 A12345 123456", "京 A12345 123456", ""},
        LineCase{"tabs_and_many_blanks", "\t沪  b67890\t\t654321  ", "沪 b67890 654321", ""},
        LineCase{"comment_after_it", "粤 C24680 135790 # the second car", "粤 C24680 135790", ""},
        LineCase{"comment_without_a_blank", "粤 C24680 135790#2", "粤 C24680 135790", ""},
        LineCase{"empty", "", std::nullopt, ""}, LineCase{"blanks", " \t ", std::nullopt, ""},
        LineCase{"comment", "# the family's cars", std::nullopt, ""},
        LineCase{"indented_comment", "   # 京 A12345 123456", std::nullopt, ""},
        // The plate as people write it, its province character joined to it.
        LineCase{"whole_plate", "京A12345 123456", "京 A12345 123456", ""},
        LineCase{"whole_plate_in_lower_case", "\t粤c24680  135790 # 2", "粤 c24680 135790", ""},
        LineCase{"whole_plate_without_a_province", "A12345 123456", std::nullopt,
                 "'A12345' does not start with a province character (京, 津, 冀 ... 台)."},
        LineCase{"whole_plate_of_a_province_alone", "京 123456", std::nullopt,
                 "PLATE and ENGINE must not be blank."},
        LineCase{"one_field", "京", std::nullopt,
                 "expected PROVINCE PLATE ENGINE or WHOLE-PLATE ENGINE, found 1 field."},
        LineCase{"four_fields", "京 A12345 123456 extra", std::nullopt,
                 "expected PROVINCE PLATE ENGINE or WHOLE-PLATE ENGINE, found 4 fields."},
        LineCase{"unknown_province", "北京 A12345 123456", std::nullopt,
                 "'北京' is not a province character (京, 津, 冀 ... 台)."},
        // 京 in code page 936: a batch file saved in another encoding.
        LineCase{"not_utf8", "\xBE\xA9 A12345 123456", std::nullopt,
                 "'\xBE\xA9' is not UTF-8 text."}),
    testing::CaseName());

TEST(Vehicle, KeepsItsProvincesPlaceInTheList) {
    const ParsedVehicle parsed = ParseVehicle("台", "A1", "1");
    // ASSERT ends the test here, before the next line dereferences the optional.
    ASSERT_TRUE(parsed.vehicle);
    EXPECT_EQ(parsed.vehicle->query.provinceIndex, 31);
    EXPECT_EQ(ParseVehicle("京", "A1", "1").vehicle->query.provinceIndex, 0);
    // The joined form has to find the same place as the separate one.
    EXPECT_EQ(ParseJoinedVehicle("台A1", "1").vehicle->query.provinceIndex, 31);
}

// The plate as given, and as the site shows it: the province character, then the plate trimmed
// and upper-cased.
TEST(Vehicle, KeepsThePlateAsGivenBesideTheSitesForm) {
    const struct {
        ParsedVehicle parsed;
        const char* given;
        const char* site;
    } cases[] = {
        {ParseVehicle("粤", " c24680 ", "135790"), " c24680 ", "粤C24680"},
        {ParseJoinedVehicle("粤c24680", "135790"), "粤c24680", "粤C24680"},
    };
    // Both rows reach 粤C24680, but the given plate keeps its blanks in the first and its province
    // character in the second.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.parsed.vehicle) << c.parsed.error;
        EXPECT_EQ(c.parsed.vehicle->givenPlate, c.given);
        EXPECT_EQ(SitePlate(*c.parsed.vehicle), c.site);
        // 粤 takes three bytes in UTF-8, so splitting a joined plate must take the whole character.
        EXPECT_EQ(c.parsed.vehicle->query.provinceText, "粤");
    }
}

}  // namespace
}  // namespace quorvin::cli
