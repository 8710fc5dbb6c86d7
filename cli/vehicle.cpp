#include "cli/vehicle.h"

#include <vector>

#include "base/text.h"
#include "query/provinces.h"
#include "query/tables.h"

namespace quorvin::cli {
namespace {

// How many bytes the UTF-8 sequence at the start of `text` takes; 0 when it is not well formed
// (overlong, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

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
        while (at < line.size() && static_cast<unsigned char>(line[at]) <= 32) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && static_cast<unsigned char>(line[at]) > 32) {
            ++at;
        }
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
            return {std::nullopt, "'" + std::string(text) + "' is not UTF-8 text."};
        }
    }
    if (!IsQueryInputValid(plate, engine)) {
        return {std::nullopt, "PLATE and ENGINE must not be blank."};
    }
    const int index = ProvinceIndexOf(province);
    if (index < 0) {
        return {std::nullopt,
                "'" + std::string(province) + "' is not a province character (京, 津, 冀 ... 台)."};
    }
    return {Vehicle{std::string(province), index, std::string(plate), std::string(engine)}, {}};
}

ParsedVehicle ParseBatchLine(std::string_view line) {
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> fields = BlankSeparatedFields(line);
    if (fields.empty()) {
        return {};
    }
    if (fields.size() != 3) {
        return {std::nullopt, "expected PROVINCE PLATE ENGINE, found " +
                                  std::to_string(fields.size()) + " field" +
                                  (fields.size() == 1 ? "." : "s.")};
    }
    return ParseVehicle(fields[0], fields[1], fields[2]);
}

std::string VehicleText(const Vehicle& vehicle) {
    return vehicle.provinceText + " " + vehicle.plate + " " + vehicle.engine;
}

}  // namespace quorvin::cli
