/*
 * Rejects the pair when either input trims to nothing; format goes unchecked.
 */
#include "input_check.h"

#include "text.h"

namespace quorvin::form {

bool IsQueryInputValid(std::string_view plate, std::string_view engine) {
    return !Trim(plate).empty() && !Trim(engine).empty();
}

}  // namespace quorvin::form
