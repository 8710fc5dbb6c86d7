/*
 * Turns text into a Vehicle or a message saying why it is not one, and a Vehicle back into text.
 * ParseBatchLine strips the comment, counts the fields and hands them to ParseJoinedVehicle or
 * ParseVehicle. The joined form splits the plate and ends in ParseVehicle too, so the checks on
 * all three texts live in one place.
 */
#include "cli/vehicle.h"

#include <vector>

#include "base/text.h"
#include "cli/messages.h"
#include "query/provinces.h"
#include "query/tables.h"

namespace quorvin::cli {
namespace {

// A province is matched by its exact bytes; -1 means it is not in the list.
int ProvinceIndexOf(std::string_view province) {
    for (std::size_t i = 0; i < kProvinces.size(); ++i) {
        if (kProvinces[i].character == province) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<std::string_view> BlankSeparatedFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        // The cast matters where char is signed: the bytes of a Chinese character are 128 or more
        // and would otherwise look negative, and so blank.
        while (at < line.size() && static_cast<unsigned char>(line[at]) <= 32) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && static_cast<unsigned char>(line[at]) > 32) {
            ++at;
        }
        // Trailing blanks end with at equal to start, which must not add an empty field.
        if (at > start) {
            fields.push_back(line.substr(start, at - start));
        }
    }
    return fields;
}

}  // namespace

ParsedVehicle ParseVehicle(std::string_view province, std::string_view plate,
                           std::string_view engine) {
    for (const std::string_view text : {province, plate, engine}) {
        if (!IsUtf8(text)) {
            return {std::nullopt, Message("'{1}' is not UTF-8 text.", {text})};
        }
    }
    if (!IsQueryInputValid(plate, engine)) {
        return {std::nullopt, Message("PLATE and ENGINE must not be blank.")};
    }
    const int index = ProvinceIndexOf(province);
    if (index < 0) {
        return {std::nullopt,
                Message("'{1}' is not a province character (京, 津, 冀 ... 台).", {province})};
    }
    // givenPlate starts as the plate alone; ParseJoinedVehicle replaces it with the whole plate.
    return {Vehicle{{std::string(province), index, std::string(plate), std::string(engine)},
                    std::string(plate)},
            {}};
}

ParsedVehicle ParseJoinedVehicle(std::string_view wholePlate, std::string_view engine) {
    if (!IsUtf8(wholePlate)) {
        return {std::nullopt, Message("'{1}' is not UTF-8 text.", {wholePlate})};
    }
    // For 京A12345 this is 3 bytes, so the split gives 京 and A12345.
    const std::size_t first = Utf8SequenceLength(wholePlate);
    if (ProvinceIndexOf(wholePlate.substr(0, first)) < 0) {
        return {std::nullopt,
                Message("'{1}' does not start with a province character (京, 津, 冀 ... 台).",
                        {wholePlate})};
    }
    ParsedVehicle parsed =
        ParseVehicle(wholePlate.substr(0, first), wholePlate.substr(first), engine);
    if (parsed.vehicle) {
        parsed.vehicle->givenPlate = std::string(wholePlate);
    }
    return parsed;
}

ParsedVehicle ParseBatchLine(std::string_view line) {
    // Without a # find gives npos, and substr then keeps the whole line.
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> fields = BlankSeparatedFields(line);
    if (fields.empty()) {
        // Neither a vehicle nor an error: BatchItems::Next takes this as a line to skip.
        return {};
    }
    if (fields.size() == 2) {
        return ParseJoinedVehicle(fields[0], fields[1]);
    }
    if (fields.size() == 1) {
        return {std::nullopt,
                Message("expected PROVINCE PLATE ENGINE or WHOLE-PLATE ENGINE, found 1 field.")};
    }
    if (fields.size() != 3) {
        return {std::nullopt,
                Message("expected PROVINCE PLATE ENGINE or WHOLE-PLATE ENGINE, found {1} fields.",
                        {std::to_string(fields.size())})};
    }
    return ParseVehicle(fields[0], fields[1], fields[2]);
}

std::string VehicleText(const Vehicle& vehicle) {
    const QueryInputs& query = vehicle.query;
    return query.provinceText + " " + query.plate + " " + query.engine;
}

std::string SitePlate(const Vehicle& vehicle) {
    // The query keeps the plate as typed, so it is tidied here: 京 with a12345 gives 京A12345.
    return vehicle.query.provinceText + AsciiUpper(Trim(vehicle.query.plate));
}

}  // namespace quorvin::cli
