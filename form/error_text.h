// The text of the application's error box.
#pragma once

#include <string>

namespace quorvin::form {

// The message as the error box shows it (UTF-8): a full stop is added when its last character
// sorts after "."; an empty message stays empty. Every byte of a multi-byte character sorts
// after ".", so a message ending in one gets its full stop too.
inline std::string ErrorText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        message += '.';
    }
    return message;
}

}  // namespace quorvin::form
