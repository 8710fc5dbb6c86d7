/*
 * Checks that Trim drops the blanks at both ends.
 */
#include "text.h"

#include <gtest/gtest.h>

namespace quorvin {
namespace {

TEST(Text, Placeholder) { EXPECT_EQ(Trim("  a "), "a"); }

}  // namespace
}  // namespace quorvin
