// The lines of a batch: which are vehicles, which are nothing, which are malformed and why.
#include "cli/vehicle.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace quorvin::cli {
namespace {

// Runs single batch lines through the parser and compares both halves of its answer, the vehicle
// and the error. Each row of the table names a line and what must come of it. A vehicle comes with
// an empty error, a malformed line with an error and no vehicle, and a blank or comment line with
// neither. One further test checks the province's index, which the text form of a vehicle does not
// show.
struct LineCase {
    const char* name;
    std::string line;
    std::optional<std::string> vehicle;  // as VehicleText gives it
    std::string error;
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// `LineCase`.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(BatchLine, IsAVehicleNothingOrMalformed) {
    const ParsedVehicle parsed = ParseBatchLine(GetParam().line);
    // The vehicle is dereferenced only when there is one. Comparing optionals keeps a missing
    // vehicle distinct from one whose text is empty.
    EXPECT_EQ(parsed.vehicle ? std::optional(VehicleText(*parsed.vehicle)) : std::nullopt,
              GetParam().vehicle);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// Fields are split at blanks and tabs only, so 京A12345 counts as one field and that line has two.
// A # ends the line even inside a field: `135790#2` leaves 135790. Letters keep their case, as
// `b67890` shows. Bytes that are not UTF-8 get an error of their own before the province is looked
// up.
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
        LineCase{"two_fields", "京A12345 123456", std::nullopt,
                 "expected PROVINCE PLATE ENGINE, found 2 fields."},
        LineCase{"one_field", "京", std::nullopt, "expected PROVINCE PLATE ENGINE, found 1 field."},
        LineCase{"four_fields", "京 A12345 123456 extra", std::nullopt,
                 "expected PROVINCE PLATE ENGINE, found 4 fields."},
        LineCase{"unknown_province", "北京 A12345 123456", std::nullopt,
                 "'北京' is not a province character (京, 津, 冀 ... 台)."},
        // 京 in code page 936: a batch file saved in another encoding.
        LineCase{"not_utf8", "\xBE\xA9 A12345 123456", std::nullopt,
                 "'\xBE\xA9' is not UTF-8 text."}),
    testing::CaseName());

TEST(Vehicle, KeepsItsProvincesPlaceInTheList) {
    const ParsedVehicle parsed = ParseVehicle("台", "A1", "1");
    ASSERT_TRUE(parsed.vehicle);
    // The index counts from 0: 京 is at 0 and 台 at 31.
    EXPECT_EQ(parsed.vehicle->provinceIndex, 31);
    EXPECT_EQ(ParseVehicle("京", "A1", "1").vehicle->provinceIndex, 0);
}

}  // namespace
}  // namespace quorvin::cli
