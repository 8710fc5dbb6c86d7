// A vehicle to look up: the plate's province character, the rest of the plate, and the engine
// number (or the site's confirmation code); from the command line or from a line of a batch,
// as three texts or with the province character joined to the plate (京A12345 123456).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "query/query_record.h"

namespace quorvin::cli {

struct Vehicle {
    // What its query takes: the province character and its place in the province list (which
    // gives the region code), the plate without its province character, the engine number.
    QueryInputs query;
    // The plate as it was given: PLATE, or the whole plate with its province character.
    std::string givenPlate;
};

// A vehicle, or why the texts are not one (one line, for the user); neither for a line of a
// batch that holds nothing but blanks and a comment.
struct ParsedVehicle {
    std::optional<Vehicle> vehicle;
    std::string error;
};

// The vehicle of these three texts: the province must be one of the 32 characters, and every
// text UTF-8.
ParsedVehicle ParseVehicle(std::string_view province, std::string_view plate,
                           std::string_view engine);
// The vehicle of a whole plate, which starts with its province character, and the engine number.
ParsedVehicle ParseJoinedVehicle(std::string_view wholePlate, std::string_view engine);

// A line of a batch: PROVINCE PLATE ENGINE, or the whole plate and ENGINE, separated by blanks
// (characters up to code 32); "#" starts a comment that runs to the line's end.
ParsedVehicle ParseBatchLine(std::string_view line);

// The vehicle as a batch line gives it: "京 A12345 123456".
std::string VehicleText(const Vehicle& vehicle);

// The plate as the site shows it: the province character, then the plate trimmed and upper-cased.
std::string SitePlate(const Vehicle& vehicle);

}  // namespace quorvin::cli
