// Names each case of a parameterised test after the `name` field of its parameter: letters and
// digits kept, everything else "_".
#pragma once

#include <cctype>
#include <string>

namespace quorvin::testing {

struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    }
};

}  // namespace quorvin::testing
