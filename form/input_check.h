// The check a query's inputs must pass before it starts.
#pragma once

#include <string_view>

namespace quorvin::form {

// Whether neither the plate nor the engine number is blank once trimmed; otherwise the window
// shows the input warning and starts nothing.
bool IsQueryInputValid(std::string_view plate, std::string_view engine);

}  // namespace quorvin::form
