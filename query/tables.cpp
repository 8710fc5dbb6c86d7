/*
 * Refuses a query when either input trims down to nothing.
 */
#include "query/tables.h"

#include "base/text.h"

namespace quorvin {

bool IsQueryInputValid(std::string_view plate, std::string_view engine) {
    return !Trim(plate).empty() && !Trim(engine).empty();
}

}  // namespace quorvin
