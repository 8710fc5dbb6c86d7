/*
 * Pins what ReadSetting gives for an absent file: empty text, no exception.
 */
#include "settings_file.h"

#include <gtest/gtest.h>

namespace quorvin {
namespace {

TEST(SettingsFile, MissingFileReadsEmpty) {
    EXPECT_EQ(ReadSetting("/nonexistent/config.ini", "car", "CarCode"), "");
}

}  // namespace
}  // namespace quorvin
