/*
 * Checks how a request's form body and Cookie header are taken apart. Two tables feed ParseForm
 * and SessionIdFromCookie one input per row, and a plain test covers HasCookie. Form bodies go in
 * as code page 936 bytes and come out as UTF-8 fields, while the cookie helpers get the header's
 * value without its name.
 */
#include "tools/standin-site/request_fields.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace quorvin::standin {
namespace {

struct FormCase {
    const char* name;
    std::string body;  // code page 936 bytes
    FormFields fields;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseFormCases : public ::testing::TestWithParam<FormCase> {};

TEST_P(ParseFormCases, SplitsAndDecodes) {
    EXPECT_EQ(ParseForm(GetParam().body), GetParam().fields);
}

// Empty pieces between ampersands are dropped: sf=&&carno=x& gives just sf and carno. The code
// page 936 literal is split before 123 because the hex escape would otherwise take those digits
// in.
INSTANTIATE_TEST_SUITE_P(
    RequestFields, ParseFormCases,
    ::testing::Values(
        FormCase{"vehicle_lookup",
                 "sf=11&carno=A12345&fdjh=123456",
                 {{"sf", "11"}, {"carno", "A12345"}, {"fdjh", "123456"}}},
        FormCase{"empty_body", "", {}},
        FormCase{"empty_value_and_empty_pairs", "sf=&&carno=x&", {{"sf", ""}, {"carno", "x"}}},
        FormCase{"pair_without_equals", "sf", {{"sf", ""}}},
        FormCase{"split_at_first_equals", "fdjh=a=b", {{"fdjh", "a=b"}}},
        FormCase{"no_percent_decoding", "fdjh=12%2B3+4", {{"fdjh", "12%2B3+4"}}},
        FormCase{"code_page_936_value",
                 "fdjh=\xBE\xA9"
                 "123",
                 {{"fdjh", "京123"}}},
        FormCase{"later_pair_wins", "sf=11&sf=31", {{"sf", "31"}}}),
    quorvin::testing::CaseName());

struct CookieCase {
    const char* name;
    const char* header;
    // Empty when the header holds no session id.
    const char* id;
};

void PrintTo(const CookieCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionIdCases : public ::testing::TestWithParam<CookieCase> {};

TEST_P(SessionIdCases, FindsTheSessionId) {
    EXPECT_EQ(SessionIdFromCookie(GetParam().header), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    RequestFields, SessionIdCases,
    ::testing::Values(CookieCase{"plain", "JSESSIONID=AB12", "AB12"},
                      CookieCase{"leading_blanks", "  JSESSIONID=AB12 ", "AB12"},
                      CookieCase{"with_attributes", "JSESSIONID=AB12; Path=/", "AB12"},
                      CookieCase{"after_another_cookie", "lang=zh; JSESSIONID=AB12", "AB12"},
                      CookieCase{"other_cookie_only", "lang=zh", ""},
                      CookieCase{"name_only", "JSESSIONID=", ""}, CookieCase{"empty", "", ""}),
    quorvin::testing::CaseName());

TEST(RequestFields, HasCookieFindsAWholePairAmongTheParts) {
    EXPECT_TRUE(HasCookie("LBROUTE=node1", "LBROUTE=node1"));
    // Blanks around a part don't count, whether before the first one or after the last.
    EXPECT_TRUE(HasCookie(" LBROUTE=node1; JSESSIONID=AB12", "LBROUTE=node1"));
    EXPECT_TRUE(HasCookie("JSESSIONID=AB12;LBROUTE=node1 ", "LBROUTE=node1"));
    EXPECT_FALSE(HasCookie("LBROUTE=node2; JSESSIONID=AB12", "LBROUTE=node1"));
    // The wanted text is inside this header, but the part's name is longer, so a plain substring
    // search would wrongly match.
    EXPECT_FALSE(HasCookie("XLBROUTE=node1", "LBROUTE=node1"));
    EXPECT_FALSE(HasCookie("", "LBROUTE=node1"));
}

}  // namespace
}  // namespace quorvin::standin
