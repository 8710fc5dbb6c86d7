// Scraping the site's pages: text between markers and the cleaning of each page's cut.
#pragma once

#include <string>
#include <string_view>

namespace quorvin {

// The text after the first `start` up to the first `end` that follows it, right-trimmed.
// Empty when either marker is missing.
std::string ExtractBetween(std::string_view start, std::string_view end, std::string_view text);

// The cleaning of each page's cut: its replacements in order, matched without regard to case.
std::string CleanVehicle(std::string_view text);
std::string CleanViolationRow(std::string_view text);
std::string CleanViolationTail(std::string_view text);
std::string CleanViolationDetail(std::string_view text);

}  // namespace quorvin
